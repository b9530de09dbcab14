/*
 * Stores bools as ints in PlayerPrefs, which both GetBool overloads read back by comparing with 1.
 */
#include "economy/c_player_prefs_x.hpp"

#include "platform/prefs/player_prefs.hpp"
#include "platform/scene/reflect.hpp"

using platform::PlayerPrefs;

bool C_PlayerPrefsX::SetBool(const std::string& name, bool value) {
  PlayerPrefs::SetInt(name, value ? 1 : 0);
  return true;
}

bool C_PlayerPrefsX::GetBool(const std::string& name) { return PlayerPrefs::GetInt(name, 0) == 1; }

bool C_PlayerPrefsX::GetBool(const std::string& name, bool defaultValue) {
  // The default takes the same 1/0 form but applies only when the key is absent: a stored 2 reads
  // false even with default true.
  return PlayerPrefs::GetInt(name, defaultValue ? 1 : 0) == 1;
}

void C_PlayerPrefsX::Reflect(platform::TypeBuilder<C_PlayerPrefsX>& t) {
  t.StaticOperation("GetBool", +[](std::string name) { return C_PlayerPrefsX::GetBool(name); });
}
PLATFORM_REGISTER_TYPE(C_PlayerPrefsX);
