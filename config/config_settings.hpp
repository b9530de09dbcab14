#pragma once
// The keys the configuration loader reads, one line each (platform/device/settings_table.hpp).

#include <string>

#include "platform/device/settings_table.hpp"

namespace config::settings {

using Text = platform::Setting<std::string>;

// clang-format off
inline const Text perAppServer{"perAppServer", "file:remote/perapp/", "base address of the per-app documents", {.fileAddress = true}};
inline const Text geoIpService{"geoIpService", "file:remote/geoip/json", "address of the IP-geolocation answer", {.fileAddress = true}};
// clang-format on

}  // namespace config::settings
