#pragma once
// The keys the reminder module reads, one line each (platform/device/settings_table.hpp says how).

#include <string>

#include "platform/device/settings_table.hpp"

namespace platform::notification_settings {
// clang-format off
inline const Setting<std::string> openedFromReminder{"openedFromReminder", "", "callback data of the reminder that opened the app (simulates a launch from a reminder); empty: none"};
// clang-format on
}  // namespace platform::notification_settings
