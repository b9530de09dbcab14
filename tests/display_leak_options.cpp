// Linked into the test programs that open windows. Mesa's drivers and D-Bus keep a few allocations
// until the process ends; the leak checker would report them as ours. Every other test program keeps
// leak checking on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
