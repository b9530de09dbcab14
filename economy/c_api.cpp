/*
 * Works out coin changes and level unlocks directly on the saved settings. Both balance operations
 * store the new amount before raising the event, so a handler that calls GetCurrency sees the
 * updated balance.
 */
#include "economy/c_api.hpp"

#include <string>

#include "economy/c_player_prefs_x.hpp"
#include "platform/core/math.hpp"
#include "platform/prefs/player_prefs.hpp"
#include "platform/scene/scene.hpp"

using platform::PlayerPrefs;

platform::Event<int> C_API::OnPlayerCoinsChanged;

namespace {
constexpr const char* kCurrencyKey = "Currency";
constexpr int kStartingCoins = 1000;
// "Theme3" is both the saved flag's key and the scene's name, so a changed prefix would lose
// unlocked levels and break NextLevel.
std::string LevelKey(int n) { return "Theme" + std::to_string(n); }
}  // namespace

int C_API::GetCurrency() { return PlayerPrefs::GetInt(kCurrencyKey, kStartingCoins); }

// Spending 1300 from 1000 stores -300 and reports -1300; the subtraction stops at the int limits
// instead of wrapping.
void C_API::ConsumeCurrency(int consume) {
  PlayerPrefs::SetInt(kCurrencyKey, platform::mathf::SaturatingSubtract(GetCurrency(), consume));
  OnPlayerCoinsChanged.Raise(-consume);
}

void C_API::AddCurrency(int add) {
  PlayerPrefs::SetInt(kCurrencyKey, platform::mathf::SaturatingAdd(GetCurrency(), add));
  OnPlayerCoinsChanged.Raise(add);
}

bool C_API::CheckLevel(int themeindex) { return C_PlayerPrefsX::GetBool(LevelKey(themeindex), false); }

void C_API::UnlockLevel(int themeindex) {
  // With 10 scenes in the build, 9 is the highest index unlocked; higher ones are ignored
  // silently.
  if (themeindex < platform::SceneManager::sceneCountInBuildSettings()) C_PlayerPrefsX::SetBool(LevelKey(themeindex), true);
}

void C_API::NextLevel(int sceneIndex) {
  if (sceneIndex > 9) return;
  // Stored before the load, so the new scene can read it.
  PlayerPrefs::SetInt("SelectedScene", sceneIndex);
  platform::SceneManager::LoadScene(LevelKey(sceneIndex));
}

int C_API::Gethighestthemeunlocked() {
  int result = 1;
  // Gaps do not stop the scan: flags 1, 2 and 5 give 5.
  for (int n = 1; n <= 10; ++n)
    if (CheckLevel(n)) result = n;
  return result;
}

void C_API::Reflect(platform::TypeBuilder<C_API>& t) {
  t.StaticOperation("GetCurrency", &C_API::GetCurrency)
      .StaticOperation("ConsumeCurrency", &C_API::ConsumeCurrency)
      .StaticOperation("AddCurrency", &C_API::AddCurrency)
      .StaticOperation("CheckLevel", &C_API::CheckLevel)
      .StaticOperation("UnlockLevel", &C_API::UnlockLevel)
      .StaticOperation("NextLevel", &C_API::NextLevel)
      .StaticProperty("Gethighestthemeunlocked", [] { return C_API::Gethighestthemeunlocked(); });
}
PLATFORM_REGISTER_TYPE(C_API);
