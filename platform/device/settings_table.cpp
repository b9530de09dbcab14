/*
 * Keeps a program-wide registry of declared keys and, apart from it, tables that hold just the
 * values set explicitly. Declarations fill the registry as Setting objects are constructed, and
 * each value is checked against its key's type and rules in Set, through which Apply and
 * ApplyOverride both go. A lookup falls back from the table to the declared default. The host
 * builds a table, resolves its file addresses last and installs it, after which Setting::Get reads
 * from it.
 */
#include "platform/device/settings_table.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Setting objects at namespace scope declare themselves during static initialisation, in no fixed
// order between source files. A static inside the function exists from its first use, so the
// earliest of them already finds the map. The transparent std::less<> allows a lookup by
// string_view without building a string.
std::map<std::string, SettingsTable::Key, std::less<>>& DeclaredKeys() {
  static std::map<std::string, SettingsTable::Key, std::less<>> keys;
  return keys;
}

SettingsTable& CurrentTable() {
  static SettingsTable table;
  return table;
}

std::string KeyList() {
  std::string out;
  for (auto& [name, key] : DeclaredKeys()) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// Bytes that are not UTF-8 are replaced instead of making dump throw, so an error text can be
// built for such a value too.
std::string Shown(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) out += (i ? (i + 1 == words.size() ? " or " : ", ") : "") + words[i];
  return out;
}

/// The reason `value` does not fit `key`; empty when it fits.
std::string Misfit(const SettingsTable::Key& key, const Json& value) {
  switch (key.type) {
    case SettingsTable::Type::Text: {
      if (!value.is_string()) return "expected a string, found " + Shown(value);
      // dump is called here just for its strict UTF-8 check, which throws on bad bytes. Refusing
      // them now keeps a later dump of the stored text from throwing.
      try {
        (void)value.dump();
      } catch (const Json::type_error&) {
        return "expected UTF-8 text, found " + Shown(value);
      }
      const auto& choices = key.rules.choices;
      const std::string text = value.get<std::string>();
      if (!choices.empty() && std::find(choices.begin(), choices.end(), text) == choices.end())
        return "expected " + Join(choices) + ", found " + Shown(value);
      return {};
    }
    case SettingsTable::Type::Integer: {
      if (!value.is_number_integer()) return "expected an integer, found " + Shown(value);
      const auto v = value.get<long long>();
      // Both ends are allowed; a key declared without a range takes 0 to 100000.
      if (v < key.rules.minimum || v > key.rules.maximum)
        return "expected an integer from " + std::to_string(key.rules.minimum) + " to " +
               std::to_string(key.rules.maximum) + ", found " + Shown(value);
      return {};
    }
    case SettingsTable::Type::Flag:
      if (!value.is_boolean()) return "expected true or false, found " + Shown(value);
      return {};
  }
  return {};
}

}  // namespace

const std::map<std::string, SettingsTable::Key, std::less<>>& SettingsTable::Keys() { return DeclaredKeys(); }

void SettingsTable::Declare(Key key) {
  // The name is copied first because `key` is moved from in the next statement, and the message
  // still needs it.
  std::string name = key.name;
  // emplace keeps the first entry and reports the clash. An inline Setting in a header is one
  // object for the whole program, so including that header from many files declares its key once.
  if (!DeclaredKeys().emplace(name, std::move(key)).second) {
    std::fprintf(stderr, "settings: the key %s is declared twice\n", name.c_str());
    std::abort();
  }
}

const SettingsTable& SettingsTable::Current() { return CurrentTable(); }
// Replaces the values in place: references obtained earlier from Current().Value() must not be
// used afterwards. Setting::Get returns a copy and is not affected.
void SettingsTable::Install(SettingsTable table) { CurrentTable() = std::move(table); }

bool SettingsTable::Set(std::string_view name, const Json& value, std::string& error) {
  auto key = DeclaredKeys().find(name);
  if (key == DeclaredKeys().end()) {
    error = "unknown setting (the settings are " + KeyList() + ")";
    return false;
  }
  // On success this leaves `error` empty, wiping what the caller had in it.
  error = Misfit(key->second, value);
  if (!error.empty()) return false;
  values_[key->first] = value;
  return true;
}

bool SettingsTable::Apply(const Json& document, const std::string& source, std::string& error) {
  if (!document.is_object()) {
    error = source + ": expected a JSON object of settings";
    return false;
  }
  // Works on a copy, so the keys accepted before a bad one are dropped with it.
  SettingsTable result = *this;
  for (auto it = document.begin(); it != document.end(); ++it) {
    std::string why;
    if (result.Set(it.key(), it.value(), why)) continue;
    error = source + ": /" + it.key() + ": " + why;
    return false;
  }
  *this = std::move(result);
  return true;
}

bool SettingsTable::ApplyOverride(std::string_view keyEqualsValue, std::string& error) {
  auto eq = keyEqualsValue.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    error = "--set " + std::string(keyEqualsValue) + ": expected KEY=VALUE";
    return false;
  }
  std::string name(keyEqualsValue.substr(0, eq));
  std::string text(keyEqualsValue.substr(eq + 1));
  // Looked up only to learn whether the key is a text; an unknown name goes on to Set, which words
  // the error.
  auto key = DeclaredKeys().find(name);
  // Texts may be written bare (--set productName=My Game); anything else is JSON.
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded() || (key != DeclaredKeys().end() && key->second.type == Type::Text && !value.is_string()))
    value = text;
  std::string why;
  if (!Set(name, value, why)) {
    error = "--set " + name + ": " + why;
    return false;
  }
  return true;
}

void SettingsTable::ResolveFileAddresses(const std::string& assetsRoot) {
  for (auto& [name, key] : DeclaredKeys()) {
    // The rule belongs on text keys only, since get<std::string> throws on a value of another
    // type.
    if (!key.rules.fileAddress) continue;
    // Value also yields defaults, so a relative default is resolved too and from then on counts as
    // set in this table; the declared default stays as it was.
    std::string address = Value(name).get<std::string>();
    if (address.rfind("file:", 0) != 0) continue;
    std::string path = address.substr(5);
    if (path.empty() || path.front() == '/') continue;
    values_[name] = "file://" + assetsRoot + (assetsRoot.empty() || assetsRoot.back() == '/' ? "" : "/") + path;
  }
}

const Json& SettingsTable::Value(std::string_view name) const {
  // Static, so that the reference returned for an undeclared name outlives the call.
  static const Json none;
  if (auto it = values_.find(name); it != values_.end()) return *it;
  auto key = DeclaredKeys().find(name);
  return key == DeclaredKeys().end() ? none : key->second.defaultValue;
}

Json SettingsTable::Listing() const {
  Json out = Json::object();
  // A secret is masked whether set or default, so a listing applied back would store the text
  // "(hidden)" for a text key.
  for (auto& [name, key] : DeclaredKeys()) out[name] = key.rules.secret ? Json("(hidden)") : Value(name);
  return out;
}

}  // namespace platform
