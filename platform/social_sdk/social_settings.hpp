#pragma once
// The keys the social-login module reads, one line each (platform/device/settings_table.hpp says how).

#include <string>

#include "platform/device/settings_table.hpp"

namespace platform::social_settings {
// clang-format off
inline const Setting<std::string> socialLogin{"socialLogin", "consent", "the local social login: `consent` (asks in the window), `allow`, `cancel`, `initfail`", {.choices = {"consent", "allow", "cancel", "initfail"}}};
// clang-format on
}  // namespace platform::social_settings
