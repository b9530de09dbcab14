// The two ad networks as the adapter sees them: every event raised in a later frame, in the order
// the adapter relies on (a reward before its close), timed by unscaled time; the house network
// holds the game while it shows a full-screen ad and gives it back after.

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads_sdk/house_ad_network.hpp"
#include "platform/ads_sdk/scripted_ad_network.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/core/log.hpp"
#include "platform/device/automation.hpp"
#include "platform/scene/scene.hpp"

using namespace platform;
using ::testing::ElementsAre;

namespace {

/// Records every event of a network as one word each.
struct Recorder {
  // In the order they arrived, with i, v and b for interstitial, video and banner. Tests compare
  // the whole list, so an extra or misplaced event fails as well.
  std::vector<std::string> events;
  void Ready() { events.push_back("i.ready"); }
  void LoadFailed(const AdError&) { events.push_back("i.loadFailed"); }
  void Opened() { events.push_back("i.opened"); }
  void ShowFailed(const AdError&) { events.push_back("i.showFailed"); }
  void Closed() { events.push_back("i.closed"); }
  void VideoOpened() { events.push_back("v.opened"); }
  void Rewarded(const std::string&) { events.push_back("v.rewarded"); }
  void VideoShowFailed(const AdError&) { events.push_back("v.showFailed"); }
  void VideoClosed() { events.push_back("v.closed"); }
  void BannerLoaded() { events.push_back("b.loaded"); }
  void BannerFailed(const AdError&) { events.push_back("b.loadFailed"); }
  // The network keeps pointers to this recorder, so the recorder must stay in place until the
  // network is gone.
  void Watch(AdMediation& n) {
    using R = Recorder;
    n.onInterstitialAdReady.Add(this, &R::Ready);
    n.onInterstitialAdLoadFailed.Add(this, &R::LoadFailed);
    n.onInterstitialAdOpened.Add(this, &R::Opened);
    n.onInterstitialAdShowFailed.Add(this, &R::ShowFailed);
    n.onInterstitialAdClosed.Add(this, &R::Closed);
    n.onRewardedVideoAdOpened.Add(this, &R::VideoOpened);
    n.onRewardedVideoAdRewarded.Add(this, &R::Rewarded);
    n.onRewardedVideoAdShowFailed.Add(this, &R::VideoShowFailed);
    n.onRewardedVideoAdClosed.Add(this, &R::VideoClosed);
    n.onBannerAdLoaded.Add(this, &R::BannerLoaded);
    n.onBannerAdLoadFailed.Add(this, &R::BannerFailed);
  }
  // Hands over the list and leaves it empty, so each check sees only what came since the one
  // before.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

class AdNetworks : public ::testing::Test {
 protected:
  void SetUp() override {
    log::SetSink([](log::Level, std::string_view, std::string_view) {});
    AutomationRegistry::Reset();
    engine = std::make_unique<Engine>();
    engine->NewEmptyScene();
  }
  void TearDown() override {
    // Done by hand because members are destroyed in reverse order: the recorder would otherwise go
    // before the engine, whose network still points to it.
    engine.reset();
    // A full-screen house ad sets both of these static values. A test that stops early would leave
    // the next one with a halted, silent game.
    Time::setTimeScale(1.0f);
    AudioListener::setPause(false);
    log::SetSink(nullptr);
  }
  template <class N>
  N& Use() {
    auto network = std::make_unique<N>();
    // Taken before the move, which leaves the pointer empty while the network lives on in the
    // service.
    N& n = *network;
    engine->System<AdService>().Use(std::move(network));
    // Connected before Init(), so that no event raised from then on is missed.
    recorder.Watch(n);
    n.Init("key");
    return n;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(1.0f / 60.0f);
  }
  // Adding 0.5 rounds to the nearest frame: a product of 17.999 gives 18 frames, where plain
  // truncation would give 17.
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  std::unique_ptr<Engine> engine;
  Recorder recorder;
};

TEST_F(AdNetworks, TheScriptedNetworkAnswersInTheNextFrameNeverInsideTheCall) {
  auto& n = Use<ScriptedAdNetwork>();
  n.LoadInterstitial();
  n.LoadBanner();
  // Both calls have returned, yet nothing may have been raised so far.
  EXPECT_THAT(recorder.Take(), ElementsAre());
  Frames(1);
  EXPECT_THAT(recorder.Take(), ElementsAre("i.ready", "b.loaded"));

  n.ShowRewardedVideo();
  Frames(1);
  EXPECT_THAT(recorder.Take(), ElementsAre("v.opened", "v.rewarded", "v.closed"));
  n.Simulate("video", "close");
  n.ShowRewardedVideo();
  Frames(1);
  EXPECT_THAT(recorder.Take(), ElementsAre("v.opened", "v.closed"));
  n.Simulate("video", "unavailable");
  EXPECT_FALSE(n.IsRewardedVideoAvailable());
  // Showing without a video still gets an answer, a failure in the next frame, so a caller is not
  // left waiting.
  n.ShowRewardedVideo();
  Frames(1);
  EXPECT_THAT(recorder.Take(), ElementsAre("v.showFailed"));
}

TEST_F(AdNetworks, TheAppsPauseReachesOnlyAStartedService) {
  // Built by hand, since Use() would call Init() and the first pause must come before it.
  auto network = std::make_unique<ScriptedAdNetwork>();
  ScriptedAdNetwork& n = *network;
  engine->System<AdService>().Use(std::move(network));
  AdService::ApplicationPaused(true);
  EXPECT_TRUE(AutomationRegistry::adCalls().empty());
  n.Init("key");
  AdService::ApplicationPaused(true);
  AdService::ApplicationPaused(false);
  // Init() accounts for the first entry, the pause and the resume for the other two. The pause
  // sent before Init() left none.
  ASSERT_EQ(AutomationRegistry::adCalls().size(), 3u);
  EXPECT_EQ(AutomationRegistry::adCalls()[1]["operation"], "pause");
  EXPECT_EQ(AutomationRegistry::adCalls()[2]["operation"], "resume");
}

TEST_F(AdNetworks, AScriptedInterstitialClosesItselfAndLeavesGameTimeRunning) {
  auto& n = Use<ScriptedAdNetwork>();
  n.LoadInterstitial();
  Frames(1);
  recorder.Take();
  // Game time, which would stand still if the ad stopped the game. The check below expects it to
  // have run for the ad's length plus 0.1 s.
  const float start = Time::time();
  n.ShowInterstitial();
  // Stops 0.1 s before the end, and the next wait goes 0.1 s past it, so the ad must close between
  // the two.
  Seconds(ScriptedAdNetwork::kInterstitialSeconds - 0.1);
  EXPECT_THAT(recorder.Take(), ElementsAre("i.opened"));
  Seconds(0.2);
  EXPECT_THAT(recorder.Take(), ElementsAre("i.closed"));
  EXPECT_NEAR(Time::time() - start, ScriptedAdNetwork::kInterstitialSeconds + 0.1, 0.05);

  n.Simulate("interstitial", "nofill");
  n.LoadInterstitial();
  // The ad loaded earlier has been shown and the new load finds none. Both failures arrive in the
  // same frame, in the order of the calls.
  n.ShowInterstitial();  // nothing loaded any more
  Frames(1);
  EXPECT_THAT(recorder.Take(), ElementsAre("i.loadFailed", "i.showFailed"));
  EXPECT_THAT(AutomationRegistry::adCalls().back()["operation"], "show");
}

TEST_F(AdNetworks, TheHouseInterstitialHoldsTheGameAndItsCloseButtonComesAfterTwoSeconds) {
  auto& n = Use<HouseAdNetwork>();
  n.LoadInterstitial();
  Seconds(0.5);  // the configured latency
  EXPECT_THAT(recorder.Take(), ElementsAre("i.ready"));
  n.ShowInterstitial();
  Frames(1);
  EXPECT_EQ(n.showing(), "interstitial");
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(AudioListener::pause());
  GameObject* close = Objects::Find("/HouseAds/Page/Close");
  ASSERT_NE(close, nullptr);
  // Time scale is 0 during the ad, so this countdown moves only if it uses unscaled time.
  Seconds(HouseAdNetwork::kCloseAfterSeconds - 0.2);
  EXPECT_FALSE(close->activeSelf());
  // The call does not go through the hidden button, so the network has to check for itself that
  // closing is allowed yet.
  n.PressClose();  // a press before the button shows does nothing
  EXPECT_EQ(n.showing(), "interstitial");
  Seconds(0.3);
  EXPECT_TRUE(close->activeSelf());
  n.PressClose();
  // The game runs again within the press itself, while the closed event follows one frame later.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(AudioListener::pause());
  Frames(1);
  EXPECT_THAT(recorder.Take(), ElementsAre("i.opened", "i.closed"));
}

TEST_F(AdNetworks, AHouseVideoRewardsOnlyWhenWatchedToItsEndAndTheRewardComesFirst) {
  auto& n = Use<HouseAdNetwork>();
  n.ShowRewardedVideo();
  Seconds(3);
  n.PressSkip();
  Frames(1);
  EXPECT_THAT(recorder.Take(), ElementsAre("v.opened", "v.closed"));

  n.ShowRewardedVideo();
  // Reaching the end does not close the video. The same PressSkip() that gave no reward after 3 s
  // now ends a fully watched one.
  Seconds(HouseAdNetwork::kVideoSeconds + 0.1);
  EXPECT_EQ(n.showing(), "video") << "the player closes it";
  n.PressSkip();
  Frames(1);
  // The reward must come before the close, since the adapter has to know at the close whether the
  // video was earned.
  EXPECT_THAT(recorder.Take(), ElementsAre("v.opened", "v.rewarded", "v.closed"));
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
