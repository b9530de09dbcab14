// Store links on the desktop: the store app's scheme has no handler here, so they open the store's
// web page of the same app; other addresses open as they are.

#include <gtest/gtest.h>

#include "platform/device/device.hpp"
#include "platform/device/settings_table.hpp"

using platform::Device;

TEST(DesktopAddress, StoreLinksBecomeTheStoresWebPage) {
  platform::SettingsTable::Install(platform::SettingsTable{});
  struct Case {
    const char* given;
    const char* opened;
  } cases[] = {
      {"market://details?id=com.crashgame.stuntcrash",
       "https://play.google.com/store/apps/details?id=com.crashgame.stuntcrash"},
      {"https://www.facebook.com/quillmoorgames", "https://www.facebook.com/quillmoorgames"},
      {"market://search?q=crash", "market://search?q=crash"},
      {"MARKET://details?id=x", "MARKET://details?id=x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Device::DesktopAddress(c.given), c.opened) << c.given;

  platform::SettingsTable table;
  std::string error;
  ASSERT_TRUE(table.Set("storeWebPage", "https://store.example/app/", error)) << error;
  platform::SettingsTable::Install(table);
  EXPECT_EQ(Device::DesktopAddress("market://details?id=a.b"), "https://store.example/app/a.b");
  platform::SettingsTable::Install(platform::SettingsTable{});
}
