/*
 * Checks JSON values against one fixed list of keys and writes them into the fields of a Settings
 * object. A key ties a name to a pointer to a member, so loading, listing and overriding share the
 * same list and the same check in Store. A host starts from a Settings with its defaults, calls
 * Apply for a document and ApplyOverride for single keys, then ResolveFileAddresses, and hands the
 * result to Install. Readers see it through Get. Addresses applied after ResolveFileAddresses stay
 * relative until it runs again.
 */
#include "platform/device/settings.hpp"

#include <algorithm>
#include <array>
#include <variant>

namespace platform {
namespace {

// Get hands out a reference to this one object and Install assigns over it, so a reference kept
// from before sees the new values. No lock guards it: Install must not run while another thread
// reads.
Settings g_settings;

using Member = std::variant<std::string Settings::*, int Settings::*, bool Settings::*>;

// The alternative held in `member` decides the type a value must have. `choices` counts only for
// string members and `minimum` only for int members.
struct Key {
  const char* name;
  Member member;
  /// Allowed texts of a string key; empty: any text.
  std::vector<std::string> choices = {};
  /// Smallest allowed value of an int key.
  int minimum = 0;
};

// A new field of Settings needs a line here too. Without one, Apply refuses its name as unknown
// and ToJson leaves it out.
const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = {
      {"configServer", &Settings::configServer},
      {"promotionServer", &Settings::promotionServer},
      {"perAppServer", &Settings::perAppServer},
      {"geoIpService", &Settings::geoIpService},
      {"packageIdentifier", &Settings::packageIdentifier},
      {"productName", &Settings::productName},
      {"dataDir", &Settings::dataDir},
      {"windowWidth", &Settings::windowWidth, {}, 1},
      {"windowHeight", &Settings::windowHeight, {}, 1},
      {"fullscreen", &Settings::fullscreen},
      {"vsync", &Settings::vsync},
      {"frameCap", &Settings::frameCap, {}, 0},
      {"adVideo", &Settings::adVideo, {"watch", "close", "unavailable"}},
      {"adInterstitial", &Settings::adInterstitial, {"fill", "nofill"}},
      // retention: links, reminders and the social login
      {"storePage", &Settings::storePage},
      {"storeWebPage", &Settings::storeWebPage},
      {"developerPageQuillmoor", &Settings::developerPageQuillmoor},
      {"developerPageBrindlecap", &Settings::developerPageBrindlecap},
      {"privacyPolicyQuillmoor", &Settings::privacyPolicyQuillmoor},
      {"privacyPolicyBrindlecap", &Settings::privacyPolicyBrindlecap},
      {"facebookPage", &Settings::facebookPage},
      {"youtubePage", &Settings::youtubePage},
      {"twitterPage", &Settings::twitterPage},
      {"instagramPage", &Settings::instagramPage},
      {"openedFromReminder", &Settings::openedFromReminder},
      {"socialLogin", &Settings::socialLogin, {"consent", "allow", "cancel", "initfail"}},
  };
  return keys;
}

// The pointer leads into the static list, which never changes, so it stays valid after the call.
// Null means an unknown name; names match exactly, case included.
const Key* FindKey(std::string_view name) {
  for (auto& k : Keys())
    if (name == k.name) return &k;
  return nullptr;
}

std::string KeyList() {
  std::string out;
  for (auto& k : Keys()) out += (out.empty() ? "" : ", ") + std::string(k.name);
  return out;
}

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  // The last word is joined with " or ", the others with commas: watch, close, unavailable gives
  // "watch, close or unavailable".
  for (std::size_t i = 0; i < words.size(); ++i) out += (i ? (i + 1 == words.size() ? " or " : ", ") : "") + words[i];
  return out;
}

/// Stores `value` under `key`; the error text (without the source) on a bad value.
bool Store(Settings& s, const Key& key, const Json& value, std::string* error) {
  // Callers may pass a null `error`; they still get the false result.
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  // Each branch checks fully before it assigns, so a refused value leaves `s` as it was.
  // ApplyOverride relies on this, as it stores straight into the live object.
  if (auto* m = std::get_if<std::string Settings::*>(&key.member)) {
    if (!value.is_string()) return fail("expected a string, found " + value.dump());
    std::string text = value.get<std::string>();
    if (!key.choices.empty() && std::find(key.choices.begin(), key.choices.end(), text) == key.choices.end())
      return fail("expected " + Join(key.choices) + ", found \"" + text + "\"");
    s.*(*m) = std::move(text);
  } else if (auto* m = std::get_if<int Settings::*>(&key.member)) {
    // A number written with a fraction is refused even when whole: 60.0 is a float in JSON, 60 an
    // integer.
    if (!value.is_number_integer()) return fail("expected an integer, found " + value.dump());
    auto v = value.get<long long>();
    // The comparison is made in long long, so 3000000000 is refused here rather than cut down by
    // the cast below. Both ends are allowed: frameCap takes 0, while windowWidth starts at 1.
    if (v < key.minimum || v > 100000)
      return fail("expected an integer from " + std::to_string(key.minimum) + " to 100000, found " + value.dump());
    s.*(*m) = static_cast<int>(v);
  } else if (auto* m = std::get_if<bool Settings::*>(&key.member)) {
    if (!value.is_boolean()) return fail("expected true or false, found " + value.dump());
    s.*(*m) = value.get<bool>();
  }
  return true;
}

}  // namespace

const Settings& Settings::Get() { return g_settings; }
void Settings::Install(Settings settings) { g_settings = std::move(settings); }

Json Settings::ToJson() const {
  Json out = Json::object();
  for (auto& k : Keys()) {
    // The lambda is instantiated once per member type, so a bool comes out as a JSON bool and an
    // int as a number, the types Store asks for.
    std::visit([&](auto member) { out[k.name] = this->*member; }, k.member);
  }
  return out;
}

bool Settings::Apply(const Json& document, const std::string& source, std::string* error) {
  if (!document.is_object()) {
    if (error) *error = source + ": expected a JSON object of settings";
    return false;
  }
  // All keys go into a copy that replaces this object only at the end, so a document with one bad
  // key changes nothing, even if earlier keys were good.
  Settings result = *this;
  for (auto it = document.begin(); it != document.end(); ++it) {
    const Key* key = FindKey(it.key());
    std::string why;
    if (!key)
      why = "unknown setting (the settings are " + KeyList() + ")";
    else if (Store(result, *key, it.value(), &why))
      continue;
    if (error) *error = source + ": /" + it.key() + ": " + why;
    return false;
  }
  *this = std::move(result);
  return true;
}

bool Settings::ApplyOverride(std::string_view keyEqualsValue, std::string* error) {
  auto eq = keyEqualsValue.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    if (error) *error = "--set " + std::string(keyEqualsValue) + ": expected KEY=VALUE";
    return false;
  }
  std::string name(keyEqualsValue.substr(0, eq));
  std::string text(keyEqualsValue.substr(eq + 1));
  const Key* key = FindKey(name);
  if (!key) {
    if (error) *error = "--set " + name + ": unknown setting (the settings are " + KeyList() + ")";
    return false;
  }
  // Strings may be written bare (--set productName=My Game); anything else is JSON.
  Json value = Json::parse(text, nullptr, false);
  // productName=123 parses as a number but the key is a string, so the raw text "123" is taken.
  // fullscreen=yes does not parse, becomes a text and is then refused by Store.
  if (value.is_discarded() || (std::holds_alternative<std::string Settings::*>(key->member) && !value.is_string()))
    value = text;
  std::string why;
  if (!Store(*this, *key, value, &why)) {
    if (error) *error = "--set " + name + ": " + why;
    return false;
  }
  return true;
}

void Settings::ResolveFileAddresses(const std::string& assetsRoot) {
  for (std::string* address : {&configServer, &promotionServer, &perAppServer, &geoIpService}) {
    if (address->rfind("file:", 0) != 0) continue;
    std::string path = address->substr(5);
    if (path.empty() || path.front() == '/') continue;
    *address = "file://" + assetsRoot + (assetsRoot.empty() || assetsRoot.back() == '/' ? "" : "/") + path;
  }
}

}  // namespace platform
