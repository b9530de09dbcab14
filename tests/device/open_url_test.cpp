// Addresses handed to the system come from remote documents: only web and store links open.
#include <gtest/gtest.h>

#include "platform/device/automation.hpp"
#include "platform/device/device.hpp"

using platform::Device;

TEST(OpenUrl, OnlyWebAndStoreLinksAreHandedToTheSystem) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://play.example.com/store/apps/details?id=com.example.game", true},
      {"http://example.com/page", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"market://details?id=com.example.game", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"; rm -rf ~", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"http://", false},
      {"https:///etc/passwd", false},
      {"http://--version", false},
      {"intent://scan#Intent;scheme=zxing;end", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Device::IsOpenableURL(c.url), c.opens) << c.url;
}

TEST(OpenUrl, ARefusedLinkIsNotRecordedAsOpened) {
  // The registry is static, so earlier tests in the same process may have added entries. Counting
  // from this size keeps the checks independent of test order.
  const auto before = platform::AutomationRegistry::openedUrls().size();
  Device::OpenURL("javascript:alert(1)");
  Device::OpenURL("file:///etc/passwd");
  EXPECT_EQ(platform::AutomationRegistry::openedUrls().size(), before);
  Device::OpenURL("https://example.com/game");
  ASSERT_EQ(platform::AutomationRegistry::openedUrls().size(), before + 1);
  EXPECT_EQ(platform::AutomationRegistry::openedUrls().back(), "https://example.com/game");
}
