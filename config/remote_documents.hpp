#pragma once
// Reading the remote documents into plain values, apart from the scene: the main configuration
// document (root GameData) and the promotion document (root games). Both come from outside, so
// every item is checked: a faulty item is skipped with one error line naming its element and
// attribute, and the value it would have set keeps what it had.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/xml.hpp"

namespace config {

/// A decimal 32-bit signed integer with an optional sign and nothing else around it.
std::optional<int> ParseInt(std::string_view text);
/// One or more integers joined by "_"; nothing when any item is not an integer.
std::optional<std::vector<int>> ParseUnderscoreList(std::string_view text);

/// The ad layer's values that the main document sets, named as the ad layer names them. Reading
/// starts from the values in force and changes only what the document carries and gets right.
struct MainConfig {
  static constexpr std::size_t kInterstitialFlags = 8;
  static constexpr std::size_t kBannerFlags = 10;
  static constexpr std::size_t kMoreGames = 10;

  std::vector<int> RatingPopInLevels;
  std::vector<int> SharingPopInLevels;
  std::vector<int> GiftPopInLevels;
  std::vector<int> GiftBoxCoinsList;
  std::vector<int> WatchToUnlockPopList_LC;
  std::vector<int> WatchToUnlockPopList_LF;
  int AdDelay = 90;
  float LastAdShownTime = -90.0f;
  std::array<int, kInterstitialFlags> AdInPages{};
  std::array<int, kBannerFlags> BannerAdInPages{};
  int IsAdsOn = 1;
  int IsMenuAdOn = 1;
  int IsDebugOn = 0;
  std::string IronSourceID;
  std::vector<std::string> MgImgLinkList;
  std::vector<std::string> MgLinkToList;

  // What this reading found (the reader acts on these after storing the values).
  bool readAdInPages = false;
  bool readBannerAdInPages = false;
  bool readDebug = false;
  bool readIronSourceID = false;
  bool readMoreGames = false;  ///< the more-games lists were replaced (possibly by empty ones)
  int errors = 0;              ///< items skipped
};

/// Reads `gameData` (the root element GameData) into `config`, in the reader's order. Gift amounts
/// are GiftCoins + 100 × r with r drawn from 1 to 9 for each of the 20 amounts.
void ReadMainConfig(const platform::XmlNode& gameData, MainConfig& config);

/// The menu promotion of one app: the picture to show and the link it opens.
struct MenuPromotion {
  std::string imageLink;
  std::string linkTo;
};

/// The app's element under the root `games` (named by its package identifier), else `common`;
/// its landscape or portrait attributes. Nothing when neither element exists.
std::optional<MenuPromotion> ReadMenuPromotion(const platform::XmlNode& games, const std::string& packageIdentifier,
                                               bool landscape);

/// Parses a document whose root must be `rootName`; nothing (and `error` set) otherwise.
std::optional<platform::XmlDocument> ParseDocument(std::string_view text, std::string_view rootName,
                                                   std::string& error);

/// True when "India" stands in `text` as a whole word ("Indiana" and "Indian/Cocos" do not count).
bool NamesIndia(std::string_view text);

}  // namespace config
