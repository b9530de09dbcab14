#pragma once
// The keys the host reads, one line each: the game's identity, where it keeps its data, the window,
// and the outside services it sets up. platform/device/settings_table.hpp says how a key is declared.

#include <string>

#include "platform/device/settings_table.hpp"

namespace crashgame::app::settings {

using platform::Setting;
using Text = Setting<std::string>;

// clang-format off
inline const Text packageIdentifier{"packageIdentifier", "com.crashgame.stuntcrash", "the app's package identifier"};
inline const Text productName{"productName", "Crash Game", "the app's product name"};
inline const Text dataDir{"dataDir", "", "save folder; empty means the XDG data folder"};
inline const Setting<int> windowWidth{"windowWidth", 1280, "window width, pixels", {.minimum = 1}};
inline const Setting<int> windowHeight{"windowHeight", 720, "window height, pixels", {.minimum = 1}};
inline const Setting<bool> fullscreen{"fullscreen", false, "desktop full screen"};
inline const Setting<bool> vsync{"vsync", true, "wait for the display"};
inline const Setting<int> frameCap{"frameCap", 0, "frames per second at most; 0 = none (60 when vsync is unavailable)"};

inline const Text configServer{"configServer", "file:remote/config/", "base address of the main configuration document", {.fileAddress = true}};
inline const Text promotionServer{"promotionServer", "file:remote/promotion/", "base address of the promotion documents", {.fileAddress = true}};
inline const Text network{"network", "lan", "reachability at launch: `lan`, `carrier` or `none` (start offline)", {.choices = {"lan", "carrier", "none"}}};
inline const Setting<int> httpConnectTimeoutMs{"httpConnectTimeoutMs", 5000, "time-out of every HTTP request to connect, ms", {.minimum = 1, .maximum = 600000}};
inline const Setting<int> httpTimeoutMs{"httpTimeoutMs", 15000, "time-out of every HTTP request as a whole, ms", {.minimum = 1, .maximum = 600000}};
// clang-format on

}  // namespace crashgame::app::settings
