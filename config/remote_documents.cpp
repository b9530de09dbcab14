/*
 * Converts parsed XML into plain C++ values without touching the scene. ReadMainConfig wraps the
 * caller's MainConfig in an ItemReader and walks the elements in a fixed order; the reader's
 * helpers fetch an attribute, convert it through ParseInt or ParseUnderscoreList and count
 * failures in the same struct. The read... flags tell the caller which groups to act on
 * afterwards. ParseDocument, ReadMenuPromotion and NamesIndia stand apart from that path and share
 * no state with it.
 */
#include "config/remote_documents.hpp"

#include <cctype>
#include <charconv>
#include <limits>

#include "platform/core/log.hpp"
#include "platform/core/random.hpp"

namespace config {
namespace {
constexpr const char* kTag = "config";

using platform::XmlNode;

/// Reads the items of the document one by one; every skipped item is one error line.
class ItemReader {
 public:
  // Keeps a reference, so the config must outlive the reader; the error count goes straight into
  // the caller's struct.
  explicit ItemReader(MainConfig& config) : config_(config) {}

  // Only counts and logs. Keeping the previous value is up to the caller, which must store nothing
  // when a helper returns an empty result.
  void Skip(const char* element, const char* attribute, const std::string& why) {
    ++config_.errors;
    platform::log::Error(kTag, std::string(element) + " " + attribute + ": " + why + "; the previous value is kept");
  }

  /// The attribute's text; nothing (and, when required, one error line) when it is absent.
  std::optional<std::string_view> Text(const XmlNode& node, const char* element, const char* attribute,
                                       bool required) {
    // The node itself may be empty when its element is absent; the message below then says
    // "element missing" instead of "missing".
    auto a = node.attribute(attribute);
    if (!a) {
      if (required) Skip(element, attribute, node ? "missing" : "element missing");
      return std::nullopt;
    }
    // The view owns no characters, so callers convert or copy the text while the document is
    // alive.
    return std::string_view(a.value());
  }

  // Text reports an absent attribute and this method a malformed one, so a failure never gives two
  // lines. With required false, absence is silent but bad text is still reported.
  std::optional<int> Int(const XmlNode& node, const char* element, const char* attribute, bool required = true) {
    auto text = Text(node, element, attribute, required);
    if (!text) return std::nullopt;
    auto value = ParseInt(*text);
    if (!value) Skip(element, attribute, "\"" + Clip(*text) + "\" is not an integer");
    return value;
  }

  // All or nothing: "1_x_3" gives no list at all, not a list holding 1.
  std::optional<std::vector<int>> List(const XmlNode& node, const char* element, const char* attribute,
                                       bool required = true) {
    auto text = Text(node, element, attribute, required);
    if (!text) return std::nullopt;
    auto items = ParseUnderscoreList(*text);
    if (!items) Skip(element, attribute, "\"" + Clip(*text) + "\" is not a list of integers joined by _");
    return items;
  }

  /// Stores a flag list from index 0; items beyond the array are ignored with one line.
  template <std::size_t N>
  bool Flags(const XmlNode& node, const char* element, const char* attribute, std::array<int, N>& flags) {
    // A list shorter than the array leaves the tail alone: "1_0" for 8 flags sets flags 0 and 1
    // and keeps 2 to 7.
    auto items = List(node, element, attribute);
    if (!items) return false;
    if (items->size() > N)
      platform::log::Error(kTag, std::string(element) + " " + attribute + ": " + std::to_string(items->size()) +
                                     " items for " + std::to_string(N) + " flags; the extra ones are ignored");
    for (std::size_t i = 0; i < items->size() && i < N; ++i) flags[i] = (*items)[i];
    return true;
  }

 private:
  static std::string Clip(std::string_view text) {
    return std::string(text.substr(0, 40)) + (text.size() > 40 ? "…" : "");
  }
  MainConfig& config_;
};

// The two vectors must be different objects, because inserting a vector's own range into itself is
// undefined.
void Append(std::vector<int>& to, const std::vector<int>& items) { to.insert(to.end(), items.begin(), items.end()); }

// A missing IsMgOn counts as 0 and empties both lists. A malformed one returns before anything is
// touched, so the lists stay and readMoreGames remains false.
void ReadMoreGames(const XmlNode& node, ItemReader& read, MainConfig& config) {
  int isOn = 0;
  if (node.attribute("IsMgOn")) {
    auto value = read.Int(node, "moregames", "IsMgOn");
    if (!value) return;
    isOn = *value;
  }
  // Set before the test of isOn, so that a switched-off panel also reaches the caller as a change
  // to empty lists.
  config.readMoreGames = true;
  config.MgImgLinkList.clear();
  config.MgLinkToList.clear();
  if (isOn != 1) return;
  for (std::size_t k = 1; k <= MainConfig::kMoreGames; ++k)
    if (auto a = node.attribute(("mgImgLink" + std::to_string(k)).c_str())) config.MgImgLinkList.emplace_back(a.value());
  for (std::size_t k = 1; k <= config.MgImgLinkList.size(); ++k)
    if (auto a = node.attribute(("mgLinkto" + std::to_string(k)).c_str())) config.MgLinkToList.emplace_back(a.value());
  // This pass stores nothing; it only reports numbers out of range. "mgImgLink12" gives 12, above
  // 10, and is logged, while a suffix that is not an integer is passed over silently.
  for (const auto& a : node.attributes()) {
    const std::string_view name = a.name();
    for (std::string_view prefix : {"mgImgLink", "mgLinkto"}) {
      if (name.substr(0, prefix.size()) != prefix) continue;
      auto k = ParseInt(name.substr(prefix.size()));
      if (k && (*k < 1 || *k > static_cast<int>(MainConfig::kMoreGames)))
        platform::log::Error(kTag, "moregames " + std::string(name) + ": at most " +
                                       std::to_string(MainConfig::kMoreGames) + " games are listed; ignored");
    }
  }
}

}  // namespace

// std::from_chars takes a minus but no plus, so a leading plus is removed by hand. The second sign
// check keeps "+-5" from being read as -5.
std::optional<int> ParseInt(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A lone "+" is empty by now, "12a" stops before the end, and "2147483648" is out of range; each
  // gives nothing.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// "3_7_12" is cut into 3, then 7, then the rest. Empty text, "3_" and "3__7" each contain an empty
// item, which ParseInt refuses, so the whole list is refused.
std::optional<std::vector<int>> ParseUnderscoreList(std::string_view text) {
  std::vector<int> items;
  for (;;) {
    const auto cut = text.find('_');
    auto item = ParseInt(text.substr(0, cut));
    if (!item) return std::nullopt;
    items.push_back(*item);
    if (cut == std::string_view::npos) return items;
    text.remove_prefix(cut + 1);
  }
}

void ReadMainConfig(const XmlNode& gameData, MainConfig& config) {
  ItemReader read(config);

  // The rating and sharing lists are expected and replace the old ones. The gift and unlock lists
  // are optional and are appended to what is there.
  const XmlNode popUps = gameData.child("PopUpLvls");
  if (auto rate = read.List(popUps, "PopUpLvls", "RateInLvls")) config.RatingPopInLevels = *rate;
  if (auto share = read.List(popUps, "PopUpLvls", "ShareInLvls")) config.SharingPopInLevels = *share;
  if (popUps.attribute("GiftInLvls")) {
    // Levels and amounts go together: a gift level without valid amounts would open an empty gift box.
    auto levels = read.List(popUps, "PopUpLvls", "GiftInLvls");
    auto coins = read.Int(popUps, "PopUpLvls", "GiftCoins");
    // The largest addition is 100 × 9 = 900, so the highest base accepted is 2147482747; anything
    // above it could overflow the sums below.
    if (coins && *coins > std::numeric_limits<int>::max() - 900) {
      read.Skip("PopUpLvls", "GiftCoins", std::to_string(*coins) + " leaves no room for the gift's 100 to 900");
      coins.reset();
    }
    if (levels && coins) {
      Append(config.GiftPopInLevels, *levels);
      // The upper bound 10 is exclusive. With GiftCoins 500, the amounts run from 600 to 1400 in
      // steps of 100.
      for (int i = 0; i < 20; ++i) config.GiftBoxCoinsList.push_back(*coins + 100 * platform::Random::Range(1, 10));
    }
  }

  if (const XmlNode unlock = gameData.child("WatchToUnlockPop")) {
    if (auto lc = read.List(unlock, "WatchToUnlockPop", "LCCount")) Append(config.WatchToUnlockPopList_LC, *lc);
    if (auto lf = read.List(unlock, "WatchToUnlockPop", "LFCount")) Append(config.WatchToUnlockPopList_LF, *lf);
  }

  if (auto delay = read.Int(gameData.child("Addelay"), "Addelay", "Addelay")) {
    config.AdDelay = *delay;
    // Time 0 then lies exactly one delay after the last ad: a delay of 60 stores -60.
    config.LastAdShownTime = -static_cast<float>(*delay);
  }

  const XmlNode adIn = gameData.child("AdIn");
  config.readAdInPages = read.Flags(adIn, "AdIn", "pages", config.AdInPages);
  config.readBannerAdInPages = read.Flags(adIn, "AdIn", "BannerAdPages", config.BannerAdInPages);
  if (auto on = read.Int(adIn, "AdIn", "AdsOn")) config.IsAdsOn = *on;
  if (auto on = read.Int(adIn, "AdIn", "MenuAdOn")) config.IsMenuAdOn = *on;

  if (auto on = read.Int(gameData.child("Debug"), "Debug", "IsOn")) {
    config.IsDebugOn = *on;
    config.readDebug = true;
  }

  if (const XmlNode key = gameData.child("Ironsource")) {
    if (auto id = read.Text(key, "Ironsource", "ID", true)) {
      config.IronSourceID = std::string(*id);
      config.readIronSourceID = true;
      platform::log::Info(kTag, "Ironsource element present");  // the key itself is never logged
    }
  }

  if (const XmlNode moreGames = gameData.child("moregames")) ReadMoreGames(moreGames, read, config);
}

std::optional<MenuPromotion> ReadMenuPromotion(const XmlNode& games, const std::string& packageIdentifier,
                                               bool landscape) {
  // The app's own element wins even if it lacks the wanted attributes; common is consulted only
  // when that element does not exist.
  XmlNode app = packageIdentifier.empty() ? XmlNode() : games.child(packageIdentifier.c_str());
  if (!app) app = games.child("common");
  if (!app) return std::nullopt;
  MenuPromotion promotion;
  promotion.imageLink = app.attribute(landscape ? "mimg_L" : "mimg_P").value();
  promotion.linkTo = app.attribute(landscape ? "linkto_L" : "linkto_P").value();
  return promotion;
}

std::optional<platform::XmlDocument> ParseDocument(std::string_view text, std::string_view rootName,
                                                   std::string& error) {
  platform::XmlDocument doc;
  if (!doc.Parse(text, error)) return std::nullopt;
  // The comparison is exact, including case: a root "Games" does not pass for "games".
  if (rootName != doc.root().name()) {
    error = "the root element is <" + std::string(doc.root().name()) + ">, not <" + std::string(rootName) + ">";
    return std::nullopt;
  }
  return doc;
}

bool NamesIndia(std::string_view text) {
  constexpr std::string_view kWord = "India";
  // The cast is needed because std::isalnum is undefined for negative values, which bytes above
  // 127 have where char is signed.
  auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  // A rejected hit does not end the search: in "Indiana, India" the match at 0 fails on the
  // following "n" and the one at 9 succeeds.
  for (auto at = text.find(kWord); at != std::string_view::npos; at = text.find(kWord, at + 1)) {
    const bool startsWord = at == 0 || !isWordChar(text[at - 1]);
    const auto end = at + kWord.size();
    const bool endsWord = end == text.size() || !isWordChar(text[end]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

}  // namespace config
