/*
 * Gives each ad test its own engine and scripted network, and moves game time by fixed frames.
 * SetUp puts process-wide state back to a known start before it builds the kept object, and
 * TearDown destroys the engine before it checks that the singletons went with it. Cases call
 * StartAds themselves, so behaviour before the service starts can be tested too.
 */
#include "ads_support.hpp"

#include "ads/keep_alive.hpp"
#include "platform/core/log.hpp"
#include "platform/device/automation.hpp"
#include "platform/net/reachability.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

namespace ads_test {

void AdsTest::SetUp() {
  log::SetSink([](log::Level, std::string_view, std::string_view) {});
  Resources::SetRoot(std::string(CRASHGAME_TEST_FIXTURES) + "/ads");
  engine = std::make_unique<Engine>();
  engine->SetBuildList({"AdManager", "Theme1"});
  engine->NewEmptyScene("AdManager");
  PlayerPrefs::DeleteAll();
  AutomationRegistry::Reset();
  PopUpPages::Clear();
  Reachability::Set(NetworkReachability::Lan);
  RewardVideoBridge::watchdideocallbackevent = nullptr;
  auto scripted = std::make_unique<ScriptedAdNetwork>();
  // The raw pointer is taken before ownership moves to the service, so that cases can still steer
  // the network.
  network = scripted.get();
  engine->System<AdService>().Use(std::move(scripted));

  GameObject* kept = Objects::Create("AdManager");
  // Held inactive until the components are on it, so none wakes while its siblings are still
  // absent.
  kept->SetActive(false);
  kept->AddComponent<KeepAlive>();
  manager = kept->AddComponent<AdManager>();
  adapter = kept->AddComponent<AdController>();
  bridge = kept->AddComponent<Watchvideocallback>();
  kept->AddComponent<CallbacksController>();
  kept->SetActive(true);
  Make<ToastHandler>("Toast", [](ToastHandler&) {});
}

void AdsTest::TearDown() {
  engine.reset();
  Resources::Clear();
  PopUpPages::Clear();
  RewardVideoBridge::watchdideocallbackevent = nullptr;
  log::SetEnabled(true);
  log::SetSink(nullptr);
  EXPECT_FALSE(AdManager::instance) << "the orchestrator outlived its engine";
  EXPECT_EQ(PageReports::instance(), nullptr);
  EXPECT_EQ(RewardVideoBridge::Instance(), nullptr);
}

void AdsTest::Frames(int n) {
  for (int i = 0; i < n; ++i) engine->Tick(1.0f / 60.0f);
}

// Rounds to the nearest frame: 0.45 s is 27 frames and 0.1 s is 6.
void AdsTest::Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

void AdsTest::StartAds() {
  adapter->InitId();
  // By the end of these frames the first loads have filled or failed, which the cases rely on.
  Frames(2);
}

std::vector<std::string> AdsTest::AdCalls() const {
  std::vector<std::string> out;
  for (auto& call : AutomationRegistry::adCalls())
    out.push_back(call["kind"].get<std::string>() + " " + call["operation"].get<std::string>());
  return out;
}

std::vector<std::string> AdsTest::Toasts() const {
  std::vector<std::string> out;
  for (auto& t : AutomationRegistry::toasts()) out.push_back(t.get<std::string>());
  return out;
}

}  // namespace ads_test
