#pragma once
// The crashgame program: command line, settings, paths, the host, the boot of the engine, and the
// script, the demo or free play. main.cpp only calls Main.

#include <iostream>

namespace crashgame::app {

/// Runs the game; returns the exit status (see app/runner.hpp). Scripts from standard input read
/// `in`; `print` and `dump` write `out`; paths and failures go to `err`.
int Main(int argc, const char* const* argv, std::istream& in = std::cin, std::ostream& out = std::cout,
         std::ostream& err = std::cerr);

}  // namespace crashgame::app
