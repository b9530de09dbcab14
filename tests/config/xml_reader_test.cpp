// The configuration reader on the start-up object: what the documents do to the ad layer, the
// promotion picture, the other games' pictures, and what happens when the documents fail.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "platform/core/time.hpp"
#include "platform/net/http.hpp"
#include "platform/ui/texture.hpp"
#include "tests/config/start_up_fixture.hpp"
#include "tests/net/loopback_server.hpp"

using config_test::StartUp;

namespace {

// Every byte is 90, alpha included: the tests tell pictures apart by width or identity, not by
// content. The encoder hands its bytes to the callback, which appends them, so it makes no
// difference whether they come in one piece or several.
std::string PngOf(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 90);
  std::string out;
  stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
                         &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

const char* kMainPath = "remote/config/ads2018/allcomman.xml";

// The argument goes in as the last child of the root; an empty string leaves the element out.
// GiftInLvls 5_10 becomes the list {5, 10}.
std::string MainWithMoreGames(const std::string& moregames) {
  return std::string(R"(<GameData><PopUpLvls RateInLvls="3" ShareInLvls="4" GiftInLvls="5_10" GiftCoins="500"/>
    <Addelay Addelay="45"/><AdIn pages="1_0_0_0_1_1_0_0" BannerAdPages="1_0_0_0_0_0_0_0_0_0" AdsOn="1" MenuAdOn="1"/>
    <Debug IsOn="0"/>)") + moregames + "</GameData>";
}

TEST_F(StartUp, TheMainDocumentSwitchesTheAdLayerAndStartsTheAds) {
  Write(kMainPath, MainWithMoreGames(""));
  Write("remote/perapp/com.example.racer.xml", R"(<GameData><Ironsource ID="app-key"/></GameData>)");
  Launch();
  ASSERT_TRUE(RunUntil([&] { return reader->IsConfigApplied; }));
  EXPECT_EQ(ads->GiftPopInLevels, (std::vector<int>{5, 10}));
  ASSERT_EQ(ads->GiftBoxCoinsList.size(), 20u);
  // Nine values are possible, 600 to 1400 in hundreds, so twenty entries must repeat some. Only
  // range and step are pinned, not which amount sits where.
  for (int amount : ads->GiftBoxCoinsList) EXPECT_TRUE(amount >= 600 && amount <= 1400 && amount % 100 == 0) << amount;
  EXPECT_EQ(ads->AdDelay, 45);
  // Minus the 45 s delay: counted from game time 0, the whole delay has already passed, so the
  // first ad need not wait for it.
  EXPECT_FLOAT_EQ(ads->LastAdShownTime, -45.0f);
  // pages 1_0_0_0_1_1_0_0: the launch, a won and a lost level, nothing else.
  EXPECT_TRUE(ads->Interstitial_Launch_Ad);
  EXPECT_TRUE(ads->Interstitial_Lvl_Win);
  EXPECT_TRUE(ads->Interstitial_Lvl_Fail);
  for (bool off : {ads->Interstitial_Menu_Play, ads->Interstitial_LvlSelection_Play, ads->Interstitial_Upgrade_Play,
                   ads->Interstitial_Pause_Home, ads->Interstitial_Pause_Click})
    EXPECT_FALSE(off);
  EXPECT_TRUE(ads->BannerAd_Menu);
  EXPECT_FALSE(ads->BannerAd_InGame);
  EXPECT_EQ(controller->IronSourceID, "app-key");
  EXPECT_TRUE(controller->started());
}

TEST_F(StartUp, MenuPromotionOffOpensTheMenuAtOnce) {
  Write(kMainPath, R"(<GameData><AdIn pages="0" BannerAdPages="0" AdsOn="1" MenuAdOn="0"/></GameData>)");
  Launch();
  ASSERT_TRUE(RunUntil([&] { return reader->IsConfigApplied; }));
  // The start-up waits 3 s for a promotion picture; with the promotion off the menu loads now.
  ASSERT_TRUE(RunUntil([&] { return platform::SceneManager::ActiveSceneName() == "Menu"; }, 60));
  // The two waits above may take 660 frames together, 11 s, so their limits alone do not rule out
  // the 3 s wait; the game clock does.
  EXPECT_LT(platform::Time::time(), 3.0f);
}

// Picture addresses are relative to the document that names them: from remote/config/ads2018/,
// ../../pics/a.png is remote/pics/a.png.
TEST_F(StartUp, OtherGamesPicturesArriveOneByOneAndEqualAddressesOnce) {
  Write("remote/pics/a.png", PngOf(8, 8));
  Write("remote/pics/b.png", PngOf(4, 4));
  Write("remote/pics/page.png", "<html>not a picture</html>");
  struct Case {
    const char* what;
    const char* moregames;
    // Counts addresses asked for, not pictures received: in the last case page.png does not decode
    // and none.png is not there, yet the count is 3.
    int downloads;
    // One entry per slot expected in MgImgList, so its length is checked too. In the first case
    // image 3 has no link and its slot stays empty although a.png is loaded for slot 1; image 11
    // adds no slot.
    std::vector<bool> arrived;
  };
  const Case cases[] = {
      {"images 1-3, links 1-2",
       R"(<moregames IsMgOn="1" mgImgLink1="../../pics/a.png" mgImgLink2="../../pics/b.png" mgImgLink3="../../pics/a.png"
          mgImgLink11="../../pics/b.png" mgLinkto1="https://store/a" mgLinkto2="https://store/b"/>)",
       2, {true, true, false}},
      {"equal addresses",
       R"(<moregames IsMgOn="1" mgImgLink1="../../pics/a.png" mgImgLink2="../../pics/a.png"
          mgLinkto1="https://store/a" mgLinkto2="https://store/b"/>)",
       1, {true, true}},
      {"an error page as a picture",
       R"(<moregames IsMgOn="1" mgImgLink1="../../pics/page.png" mgImgLink2="../../pics/b.png" mgImgLink3="../../pics/none.png"
          mgLinkto1="1" mgLinkto2="2" mgLinkto3="3"/>)",
       3, {false, true, false}},
  };
  for (const Case& c : cases) {
    Write(kMainPath, MainWithMoreGames(c.moregames));
    // A new launch per case gives a new reader and ad manager, so counts and pictures of the case
    // before do not carry over. The document has to be written first.
    Launch();
    ASSERT_TRUE(RunUntil([&] { return reader->IsConfigApplied; })) << c.what;
    Frames(30);
    EXPECT_EQ(reader->MgDownloadCount, c.downloads) << c.what;
    ASSERT_EQ(ads->MgImgList.size(), c.arrived.size()) << c.what;
    for (std::size_t i = 0; i < c.arrived.size(); ++i) EXPECT_EQ(ads->MgImgList[i] != nullptr, c.arrived[i]) << c.what << " " << i;
    if (std::string(c.what) == "equal addresses") {
      EXPECT_EQ(ads->MgImgList[0], ads->MgImgList[1]);
    }
  }
}

// Widths 16, 9 and 20 all differ, so the width alone tells which picture was taken. The racer
// package has an element of its own and the orientation picks its _L or _P pair; the other package
// has none and falls back to common.
TEST_F(StartUp, ThePromotionPictureOfTheAppsOwnElementOrCommon) {
  Write("remote/promotion/pictures/mine_l.png", PngOf(16, 9));
  Write("remote/promotion/pictures/mine_p.png", PngOf(9, 16));
  Write("remote/promotion/pictures/common_l.png", PngOf(20, 10));
  struct Case {
    const char* package;
    bool landscape;
    int width;
    const char* link;
  };
  const Case cases[] = {
      {"com.example.racer", true, 16, "https://store/mine_l"},
      {"com.example.racer", false, 9, "https://store/mine_p"},
      {"com.example.other", true, 20, "https://store/common_l"},
  };
  for (const Case& c : cases) {
    platform::Device::SetIdentity(c.package, "Racer");
    Write("remote/promotion/PromotionXmls/Driving.xml", R"(<games>
      <com.example.racer mimg_L="../pictures/mine_l.png" linkto_L="https://store/mine_l"
                         mimg_P="../pictures/mine_p.png" linkto_P="https://store/mine_p"/>
      <common mimg_L="../pictures/common_l.png" linkto_L="https://store/common_l"/></games>)");
    Launch(c.landscape);
    ASSERT_TRUE(RunUntil([&] { return ads->MenuAdTexture != nullptr; }, 60)) << c.package;
    EXPECT_EQ(ads->MenuAdTexture->width(), c.width) << c.package;
    EXPECT_EQ(ads->MenuAdLinkTo, c.link) << c.package;
  }
}

TEST_F(StartUp, FailedDocumentsLeaveTheDefaultsAndStillStartTheAds) {
  struct Case {
    const char* what;
    const char* main;  // null: not there
  };
  // The last document is well-formed and carries Addelay 5, but under games instead of GameData;
  // the value must not get through.
  const Case cases[] = {
      {"no documents", nullptr},
      {"not XML", "this is not xml"},
      {"another root", R"(<games><Addelay Addelay="5"/></games>)"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(root / kMainPath);
    if (c.main) Write(kMainPath, c.main);
    Launch();
    // Read after Launch but before any frame: the reader starts with the first frame, so these are
    // still the defaults to compare with.
    const int delay = ads->AdDelay;
    const auto pages = ads->AdInPages;
    ASSERT_TRUE(RunUntil([&] { return reader->IsConfigApplied; })) << c.what;
    EXPECT_EQ(ads->AdDelay, delay) << c.what;
    EXPECT_EQ(ads->AdInPages, pages) << c.what;
    EXPECT_TRUE(controller->started()) << c.what;
    EXPECT_FALSE(ads->MenuAdTexture) << c.what;
  }
}

TEST_F(StartUp, OfflineAtLaunchNothingIsReadAndTheAdsWaitForTheNextLaunch) {
  Write(kMainPath, MainWithMoreGames(""));
  platform::Reachability::Set(platform::NetworkReachability::None);
  Launch();
  Frames(240);
  EXPECT_FALSE(reader->IsConfigApplied);
  EXPECT_FALSE(controller->started());
  // The document is there and says 45, so any other value shows it was not applied.
  EXPECT_NE(ads->AdDelay, 45);
  EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "Menu");  // the game goes on after its 3 s
}

}  // namespace

namespace {

TEST_F(StartUp, ASilentServerNeitherHoldsTheMenuBackNorTheAds) {
  net_test::LoopbackServer server;
  platform::SettingsTable settings = platform::SettingsTable::Current();
  std::string error;
  for (const char* key : {"configServer", "promotionServer", "perAppServer"})
    ASSERT_TRUE(settings.Set(key, server.Url("/silent/"), error)) << error;
  ASSERT_TRUE(settings.Set("geoIpService", server.Url("/silent/json"), error)) << error;
  platform::SettingsTable::Install(settings);
  platform::HttpOptions options;
  // Real milliseconds, unlike the frames, which advance game time as fast as the loop runs.
  options.totalTimeoutMs = 300;
  platform::Http::SetOptions(options);

  Launch();
  // Game time runs on whatever the server does: the menu comes after the start-up's 3 s.
  ASSERT_TRUE(RunUntil([&] { return platform::SceneManager::ActiveSceneName() == "Menu"; }, 400));
  EXPECT_LT(platform::Time::time(), 3.2f);
  EXPECT_FALSE(reader->IsConfigApplied);
  // Each of the loader's requests ends at its time-out; then the ads start all the same.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!reader->IsConfigApplied && std::chrono::steady_clock::now() < give_up) {
    Frames(1);
    // Time-outs run on the real clock. The pause lets that clock move on without burning thousands
    // of frames, and the minute bounds the loop if the configuration is never applied.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The options are shared by the whole process. They go back before the next ASSERT, which leaves
  // the test at once when it fails.
  platform::Http::SetOptions(platform::HttpOptions{});
  ASSERT_TRUE(reader->IsConfigApplied);
  EXPECT_TRUE(controller->started());
  EXPECT_FALSE(ads->MenuAdTexture);
}

}  // namespace
