#pragma once
// The settings table: keys that the folders of the program declare, each with a default, read by
// the host from the settings file and the command line, then installed for the whole run.
//
// A folder declares each key it reads in one line of its own settings header, e.g.
//   inline const platform::Setting<int> windowWidth{"windowWidth", 1280, "window width, pixels", {.minimum = 1}};
// and reads it with windowWidth.Get(). The engine knows no key of its own.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Json = nlohmann::json;

/// How the value of a key is checked and shown.
struct SettingRules {
  /// A text key: the allowed texts; empty: any text.
  std::vector<std::string> choices = {};
  /// An integer key: the allowed range.
  int minimum = 0;
  int maximum = 100000;
  /// Shown as "(hidden)" wherever settings are listed; its value is never printed or logged.
  bool secret = false;
  /// A "file:RELATIVE" value names a file or folder under the game's assets (see ResolveFileAddresses).
  bool fileAddress = false;
};

class SettingsTable {
 public:
  enum class Type { Text, Integer, Flag };
  struct Key {
    std::string name;
    Type type;
    Json defaultValue;
    /// One line for the README's table.
    std::string meaning;
    SettingRules rules;
  };

  /// Every key declared by the folders linked into this program, by name.
  static const std::map<std::string, Key, std::less<>>& Keys();
  /// Adds a key (Setting's constructor calls this). A name declared twice is a programming error:
  /// the program stops with a message naming it.
  static void Declare(Key key);

  /// The table in force (every key at its default until a host installs another).
  static const SettingsTable& Current();
  static void Install(SettingsTable table);

  /// Takes the keys present in `document` (an object); `source` names it in errors. False with one
  /// line "source: /key: what is wrong" in `error` on an unknown key or a bad value; then nothing is taken.
  bool Apply(const Json& document, const std::string& source, std::string& error);
  /// One override "key=value"; the value is read as JSON when it parses, else as a text.
  bool ApplyOverride(std::string_view keyEqualsValue, std::string& error);
  /// Sets one key; false with the reason in `error` for an unknown key or a bad value.
  bool Set(std::string_view name, const Json& value, std::string& error);
  /// Turns the "file:RELATIVE" values of file-address keys into "file://" + assetsRoot + "/RELATIVE".
  void ResolveFileAddresses(const std::string& assetsRoot);

  /// The value of `name`: the one set, else the key's default; null for an undeclared name.
  const Json& Value(std::string_view name) const;
  /// Every key with its value; a secret's value reads "(hidden)".
  Json Listing() const;

 private:
  Json values_ = Json::object();
};

/// One declared key of type T (std::string, int or bool).
template <class T>
class Setting {
 public:
  Setting(const char* name, T defaultValue, const char* meaning, SettingRules rules = {}) : name_(name) {
    SettingsTable::Declare({name, TypeOf(), Json(std::move(defaultValue)), meaning, std::move(rules)});
  }
  /// The value in force.
  T Get() const { return SettingsTable::Current().Value(name_).template get<T>(); }
  const char* name() const { return name_; }

 private:
  static constexpr SettingsTable::Type TypeOf() {
    if constexpr (std::is_same_v<T, bool>)
      return SettingsTable::Type::Flag;
    else if constexpr (std::is_same_v<T, int>)
      return SettingsTable::Type::Integer;
    else {
      static_assert(std::is_same_v<T, std::string>, "a setting is a text, an integer or a flag");
      return SettingsTable::Type::Text;
    }
  }
  const char* name_;
};

}  // namespace platform
