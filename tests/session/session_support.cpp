/*
 * Builds the fixture that the session tests run on. SetUp silences the log, creates an engine and
 * puts the process-wide statics back to their start values before the two doubles are installed. A
 * test then calls BuildLevel, which stores the session pointer that PlayRun and car() work
 * through, so it has to come before them. Time moves when Frames ticks the engine, with the video
 * double acting after each tick.
 */
#include "session_support.hpp"

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

namespace session_test {

void SessionTest::SetUp() {
  log::SetSink([](log::Level, std::string_view, std::string_view) {});
  Resources::SetRoot(std::string(CRASHGAME_TEST_FIXTURES) + "/session");
  engine = std::make_unique<Engine>();
  std::vector<std::string> build = {"AdManager"};
  // AdManager takes index 0, so ThemeN stands at build index N: Theme1 at 1, Theme10 at 10.
  for (int n = 1; n <= 10; ++n) build.push_back("Theme" + std::to_string(n));
  engine->SetBuildList(build);
  PlayerPrefs::DeleteAll();
  Input::Reset();
  AutomationRegistry::Reset();
  C_PlayerVehicles::Reset();
  C_Settings::Reset();
  C_GameManager::Currenthemenumber = -1;
  C_GameManager::Lastunlockedindexvalue = 0;
  C_GameManager::Previouscarindex.clear();
  C_GameManager::Tryfreecarindex = -1;
  Selecttheme::Temporaryunlockedtheme = -1;
  LoadingPage::Levelname = "Theme1";
  RewardVideoBridge::watchdideocallbackevent = nullptr;
  PageReports::Install(&orchestrator);
  RewardVideoBridge::Install(&video);
}

void SessionTest::TearDown() {
  // The engine goes first so that the scene's objects are destroyed, and have unsubscribed, before
  // the counts below are read.
  engine.reset();
  PageReports::Install(nullptr);
  RewardVideoBridge::Install(nullptr);
  RewardVideoBridge::watchdideocallbackevent = nullptr;
  Resources::Clear();
  C_PlayerVehicles::Reset();
  C_Settings::Reset();
  log::SetSink(nullptr);
  // Nothing of a destroyed scene may stay subscribed to the session's static events.
  EXPECT_EQ(C_API::OnPlayerCoinsChanged.count(), 0u);
  EXPECT_EQ(C_GameManager::_checkflipnowevent.count(), 0u);
  EXPECT_EQ(C_GameManager::_checkdragowevent.count(), 0u);
  EXPECT_EQ(selectcar::_checkbuttonclickevent.count(), 0u);
}

void SessionTest::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) {
    engine->Tick(dt);
    video.Frame();
  }
}

// Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not lose
// one: 0.3 s at 1/60 s gives 18 frames.
void SessionTest::Seconds(float s, float dt) { Frames(static_cast<int>(s / dt + 0.5f), dt); }

C_GameManager* SessionTest::BuildLevel(const std::string& sceneName) {
  EXPECT_TRUE(engine->LoadSceneNow(sceneName)) << engine->lastLoadError();
  session = Objects::FindObjectOfType<C_GameManager>();
  EXPECT_NE(session, nullptr);
  Frames(1);
  return session;
}

void SessionTest::PlayRun(float metres, int crash, bool completed) {
  session->StartGame();
  Seconds(0.3f);
  C_CarController* c = car();
  c->transform().setPosition(session->launchPosition + Vector3(0, 0, metres));
  c->Islaunched = true;
  c->speed = 80;
  session->Launch();
  Frames(1);
  // The crash is written only after one frame in flight; the 2.2 s that follow (132 frames) give
  // the session time to react to the vehicle at rest.
  c->crashScore = crash;
  c->isCrashed = true;
  c->speed = 0;
  session->gameCompleted = completed;
  Seconds(2.2f);
}

GameObject* SessionTest::Obj(const std::string& path) const {
  GameObject* o = Objects::Find("/Level/" + path);
  EXPECT_NE(o, nullptr) << "no object /Level/" << path;
  return o;
}

bool SessionTest::Shown(const std::string& path) const {
  GameObject* o = Obj("UI/" + path);
  return o && o->activeSelf();
}

std::string SessionTest::TextOf(const std::string& path) const {
  GameObject* o = Objects::Find("/Level/UI/" + path);
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  // A missing object or text yields a message with its path, which then shows up in the failed
  // comparison.
  return t ? t->text : std::string("<no text at ") + path + ">";
}

}  // namespace session_test
