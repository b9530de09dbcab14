/*
 * Registers a component that adds no fields or behaviour to its base.
 */
#include "vehicle/c_launcher.hpp"

PLATFORM_REGISTER_TYPE(C_Launcher);
