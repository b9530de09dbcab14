#pragma once
// The keys the device services read, one line each (platform/device/settings_table.hpp says how).

#include <string>

#include "platform/device/settings_table.hpp"

namespace platform::device_settings {
// clang-format off
inline const Setting<std::string> storeWebPage{"storeWebPage", "https://play.google.com/store/apps/details?id=", "the store's web page of an app (+ package identifier): where store links (`market://details?id=`) open on the desktop"};
// clang-format on
}  // namespace platform::device_settings
