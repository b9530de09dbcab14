/*
 * Marks its object as persistent in Awake; it reflects no fields.
 */
#include "ads/keep_alive.hpp"

using namespace platform;

void KeepAlive::Awake() { Objects::DontDestroyOnLoad(&gameObject()); }

void KeepAlive::Reflect(TypeBuilder<KeepAlive>&) {}
PLATFORM_REGISTER_TYPE(KeepAlive);
