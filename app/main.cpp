/*
 * Hands the process arguments to Main and exits with its result.
 */
#include "app/game.hpp"

int main(int argc, char** argv) { return crashgame::app::Main(argc, argv); }
