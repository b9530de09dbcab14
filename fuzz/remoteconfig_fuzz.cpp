// The remote documents as the configuration reader meets them: the input is read as the main (or
// the app's own) configuration document, merged with the shipped counterpart both ways, read into
// the ad layer's values, read as the promotion document, checked for the India answer, and every
// picture address it carries is resolved against the places documents are fetched from.

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "config/data_handler.hpp"
#include "config/remote_documents.hpp"
#include "fuzz/fuzz_support.hpp"
#include "platform/net/http.hpp"
#include "platform/scene/resources.hpp"

namespace {

std::optional<platform::XmlDocument> Shipped(const char* relative) {
  std::ifstream in(std::string(CRASHGAME_SOURCE_ASSETS) + "/" + relative, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto doc = config::ParseDocument(text, "GameData", error);
  if (!doc) __builtin_trap();  // the shipped documents always read
  return doc;
}

constexpr const char* kBases[] = {
    "file:remote/config/ads2018/allcomman.xml",
    "file:remote/promotion/PromotionXmls/Driving.xml",
    "https://config.example.com/remote/config/ads2018/allcomman.xml?v=2",
    "http://127.0.0.1:8080",
};

/// An address as the reader resolves it: once resolved against a real document address it stands
/// as it is, and a "file:" result names a file under the assets or nothing.
void CheckResolve(const std::string& address) {
  for (const char* base : kBases) {
    const std::string resolved = platform::Http::Resolve(base, address);
    if (platform::Http::Resolve(base, resolved) != resolved) __builtin_trap();
    const std::string file = platform::Http::AssetPathOf(resolved);
    const std::string& root = platform::Resources::Root();
    if (!file.empty() && file.compare(0, root.size(), root) != 0) __builtin_trap();
  }
}

void CheckMainConfig(const platform::XmlNode& root) {
  config::MainConfig values;
  config::ReadMainConfig(root, values);
  if (values.errors < 0) __builtin_trap();
  if (values.MgImgLinkList.size() > config::MainConfig::kMoreGames) __builtin_trap();
  if (values.MgLinkToList.size() > values.MgImgLinkList.size()) __builtin_trap();
  if (!values.readMoreGames && !values.MgImgLinkList.empty()) __builtin_trap();
  // Every gift level set comes with its 20 amounts.
  if (values.GiftBoxCoinsList.size() != (values.GiftPopInLevels.empty() ? 0u : 20u)) __builtin_trap();
  if (!values.GiftBoxCoinsList.empty()) {
    // Each amount is GiftCoins plus 100 to 900.
    const auto coins = config::ParseInt(root.child("PopUpLvls").attribute("GiftCoins").value());
    if (!coins) __builtin_trap();
    for (int amount : values.GiftBoxCoinsList) {
      const long long added = static_cast<long long>(amount) - *coins;
      if (added < 100 || added > 900 || added % 100 != 0) __builtin_trap();
    }
  }
  if (values.readDebug && !root.child("Debug").attribute("IsOn")) __builtin_trap();
  for (const std::string& link : values.MgImgLinkList) CheckResolve(link);
}

void CheckMerge(const std::optional<platform::XmlDocument>& main, const std::optional<platform::XmlDocument>& perApp,
                bool inIndia) {
  int ipCheck = 0;
  const auto merged = DataHandler::Merge(main, perApp, inIndia, ipCheck);
  if (!main && !perApp && merged) __builtin_trap();
  if (merged && merged->root().name() != std::string_view("GameData")) __builtin_trap();
  if (main && perApp && !(ipCheck == 1 && inIndia)) {
    // The app's own key, when it has one, is the key of the merged document.
    const platform::XmlAttribute key = perApp->root().child("Ironsource").attribute("ID");
    if (!merged) __builtin_trap();
    if (key && std::string_view(merged->root().child("Ironsource").attribute("ID").value()) != key.value())
      __builtin_trap();
  }
  if (merged) CheckMainConfig(merged->root());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Prepare();
  static const auto shippedMain = Shipped("remote/config/ads2018/allcomman.xml");
  static const auto shippedPerApp = Shipped("remote/perapp/com.crashgame.stuntcrash.xml");
  const std::string_view text = fuzzing::Text(data, size);

  (void)config::NamesIndia(text);
  std::string error;
  if (const auto doc = config::ParseDocument(text, "GameData", error)) {
    for (bool inIndia : {false, true}) {
      CheckMerge(shippedMain, doc, inIndia);
      CheckMerge(doc, shippedPerApp, inIndia);
      CheckMerge(doc, doc, inIndia);
      CheckMerge(std::nullopt, doc, inIndia);
      CheckMerge(doc, std::nullopt, inIndia);
    }
  } else if (error.empty()) {
    __builtin_trap();  // a refused document always says why
  }
  if (const auto games = config::ParseDocument(text, "games", error)) {
    for (const char* app : {"com.crashgame.stuntcrash", "", "common"})
      for (bool landscape : {false, true}) {
        const auto promotion = config::ReadMenuPromotion(games->root(), app, landscape);
        if (promotion.has_value() != (games->root().child("common") || (*app && games->root().child(app))))
          __builtin_trap();
        if (promotion) CheckResolve(promotion->imageLink);
      }
  }
  // The input's first line as a picture address of its own.
  CheckResolve(std::string(text.substr(0, text.find('\n'))));
  return 0;
}
