#pragma once
// The keys the ad layer reads, one line each: which ad network serves the game, how its simulated
// videos and loads behave, and the ad-mediation service's app key (a secret: listed as "(hidden)",
// never logged, dumped or shown). platform/device/settings_table.hpp says how a key is declared.

#include <string>

#include "platform/device/settings_table.hpp"

namespace ads_settings {

using platform::Setting;
using Text = Setting<std::string>;

// clang-format off
inline const Text adNetwork{"adNetwork", "auto", "the ad network: `scripted` (deterministic, for tests), `desktop` (house ads drawn over the game), `auto` (desktop in a window, scripted headless)", {.choices = {"auto", "scripted", "desktop"}}};
inline const Text adVideo{"adVideo", "watch", "rewarded videos: `watch`, `close`, `unavailable` (in the window the player watches or skips)", {.choices = {"watch", "close", "unavailable"}}};
inline const Text adInterstitial{"adInterstitial", "fill", "interstitial and banner loads: `fill`, `nofill`", {.choices = {"fill", "nofill"}}};
inline const Setting<int> adLatencyMs{"adLatencyMs", 300, "how long the desktop network takes to load an ad, milliseconds", {.minimum = 0, .maximum = 60000}};
inline const Text adAppKey{"adAppKey", "", "the ad-mediation service's app key (secret)", {.secret = true}};
// clang-format on

/// A text key another folder declares (the server addresses of the host), or "" when none does.
std::string HostText(const char* name);

}  // namespace ads_settings
