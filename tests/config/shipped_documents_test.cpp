// The real game against a plain static file server on loopback that serves the shipped remote
// documents and pictures: the same configuration, promotion and more-games pictures as offline.
#include <gtest/gtest.h>

#include "tests/app/game_process.hpp"
#include "tests/net/loopback_server.hpp"

namespace {

// The waits come first because documents and pictures arrive while the game runs; printing earlier
// would give values that depend on timing. Both runs use this same text, so their outputs can be
// compared directly.
std::string Script() {
  return "until @XMLReader.IsConfigApplied == true timeout 600\n"
         "until @XMLReader.MgDownloadCount == 4 timeout 600\n"
         "until @AdManager.MenuAdTexture == true timeout 600\n"
         "until scene Theme1 timeout 600\n"
         "print @AdManager.AdDelay\n"
         "print @AdManager.GiftPopInLevels\n"
         "print @AdManager.MgLinkToList.count\n"
         "print @AdController.IronSourceID\n"
         "print @AdManager.MenuAdLinkTo\n";
}

// Runs the game twice, once with all four addresses set to the loopback server and once with its
// default settings, and expects identical output.
TEST(ShippedDocuments, AStaticWebServerGivesTheSameGameAsTheAssets) {
  net_test::LoopbackServer server;
  std::vector<std::string> paths;
  std::mutex mutex;
  server.server.set_logger([&](const httplib::Request& req, const httplib::Response&) {
    // Requests are logged on the server's worker threads.
    std::lock_guard lock(mutex);
    paths.push_back(req.path);
  });
  ASSERT_TRUE(server.server.set_mount_point("/", std::string(CRASHGAME_SOURCE_ASSETS) + "/remote"));

  // Separate homes keep data saved by the first run from changing the second.
  apptest::TempDir served, offline;
  const auto run = [&](const apptest::TempDir& home, const std::vector<std::string>& extra) {
    // Both runs get the same seed, so random choices cannot make their outputs differ.
    std::vector<std::string> args = {"--headless", "--script", "-", "--data-dir", home.path() + "/data", "--seed", "3"};
    args.insert(args.end(), extra.begin(), extra.end());
    return apptest::RunGame(args, home, Script());
  };
  const std::string base = server.Url("/");
  const apptest::GameRun fromServer = run(served, {"--set", "configServer=" + base + "config/", "--set",
                                                   "promotionServer=" + base + "promotion/", "--set",
                                                   "perAppServer=" + base + "perapp/", "--set",
                                                   "geoIpService=" + base + "geoip/json"});
  const apptest::GameRun fromAssets = run(offline, {});
  ASSERT_EQ(fromServer.status, 0) << fromServer.err;
  ASSERT_EQ(fromAssets.status, 0) << fromAssets.err;
  // The script prints the values that came from the documents, so a difference here points to a
  // document that was read differently.
  EXPECT_EQ(fromServer.out, fromAssets.out);
  EXPECT_NE(fromServer.out.find("@AdManager.AdDelay = 90"), std::string::npos) << fromServer.out;

  std::lock_guard lock(mutex);
  // Equal output could also come from a run that never used the server; the recorded paths show
  // that each kind of document and a picture were really requested.
  for (const char* path : {"/geoip/json", "/perapp/com.crashgame.stuntcrash.xml", "/config/ads2018/allcomman.xml",
                           "/promotion/PromotionXmls/Driving.xml", "/promotion/pictures/skyrally_icon.png"})
    EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end()) << path;
}

}  // namespace

namespace {

// With the network off, the game must still reach its first scene and the main menu. The full
// output is compared, which also pins the state without a configuration: not applied, ads off, no
// promotion picture.
TEST(ShippedDocuments, OfflineAtLaunchTheGameGoesOnWithoutItsConfiguration) {
  apptest::TempDir home;
  const apptest::GameRun run = apptest::RunGame(
      {"--headless", "--script", "-", "--data-dir", home.path() + "/data", "--set", "network=none"}, home,
      "until scene Theme1 timeout 60\nuntil visible @C_GameManager.mainMenu timeout 60\n"
      "print @XMLReader.IsConfigApplied\nprint @AdManager.IsAdsOn\nprint @AdManager.MenuAdTexture\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "@XMLReader.IsConfigApplied = false\n@AdManager.IsAdsOn = 0\n@AdManager.MenuAdTexture = false\n");
}

}  // namespace
