#pragma once
// The game's door to the saved-settings store: static calls on one process-wide `PrefsStore`.
//
// The host opens the store file and installs it at start-up; until then (and in unit tests of game
// logic) the calls go to a built-in store in memory, so nothing needs a file.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prefs/prefs_store.hpp"

namespace platform {

class PlayerPrefs {
 public:
  /// Routes every call to `store` (owned by the caller, who must install nullptr before destroying it);
  /// nullptr goes back to the built-in in-memory store.
  static void Install(PrefsStore* store);
  /// The store the calls go to now.
  static PrefsStore& Store();

  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) {
    return Store().GetInt(key, defaultValue);
  }
  static void SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) { return Store().GetFloat(key, defaultValue); }
  static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
  static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
    return Store().GetString(key, defaultValue);
  }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
};

}  // namespace platform
