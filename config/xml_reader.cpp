/*
 * Downloads the start-up configuration in coroutines and copies the results into AdManager and
 * AdController. Start launches two independent chains: one waits for DataHandler, applies the main
 * document and then starts the ads, the other fetches the promotion document and its picture.
 * Applying the main document may start a third chain, in which DownloadImg restarts itself for
 * each following more-games picture. Parsed documents are held in members beside the nodes taken
 * from them, and picture sequences look the manager up again after waiting.
 */
#include "config/xml_reader.hpp"

#include <algorithm>

#include "ads/ad_manager.hpp"
#include "config/remote_documents.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/ui/texture.hpp"

using namespace platform;

namespace {
constexpr const char* kTag = "config";

// Cuts a longer list and pads a shorter one with zeros: {1, 1} with N = 8 becomes two ones and six
// zeros.
template <std::size_t N>
std::array<int, N> ToArray(const std::vector<int>& list) {
  std::array<int, N> out{};
  std::copy_n(list.begin(), std::min(N, list.size()), out.begin());
  return out;
}

/// Stores the flags into `list`, which keeps at least N entries.
template <std::size_t N>
void StoreFlags(std::vector<int>& list, const std::array<int, N>& flags) {
  // std::copy does not enlarge its target, so the list must have room first. Entries beyond N in a
  // longer list are kept.
  if (list.size() < N) list.resize(N, 0);
  std::copy(flags.begin(), flags.end(), list.begin());
}
}  // namespace

// The loader has to be in place before LoadAllCommonXML reads DataHandlerRef; an existing
// component is preferred to adding a second one.
void XMLReader::Awake() {
  DataHandler* handler = gameObject().GetComponent<DataHandler>();
  if (!handler) handler = gameObject().AddComponent<DataHandler>();
  DataHandlerRef = handler;
}

void XMLReader::Start() {
  // Neither sequence waits for the other, so code must not rely on which document is applied
  // first.
  StartCoroutine(LoadAllCommonXML());
  StartCoroutine(LoadMenuAdXML());
}

// Without a manager or a network the sequence ends early: InitId is not called from here and
// IsConfigApplied stays false. A missing loader or document does not stop it.
Sequence XMLReader::LoadAllCommonXML() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) {
    log::Error(kTag, "no AdManager in the scene: the configuration is not read");
    co_return;
  }
  if (!ads->isWifi_OR_Data_Availble()) {
    log::Error(kTag, "Network Issue while Loading ALL XML");
    co_return;
  }
  co_await WaitForFrames(1);
  DataHandler* handler = DataHandlerRef.get();
  if (handler) {
    handler->LoadData(ads->AllCommonUrl);
    // The loader has to set loadFinished on failure as well, since InitId below is reached only
    // past this wait.
    co_await WaitUntil([handler] { return handler->loadFinished; });
    if (handler->FinalXmlDoc) {
      mainDocument_ = std::move(handler->FinalXmlDoc);
      // A moved-from optional still counts as holding a value, so it is emptied explicitly.
      handler->FinalXmlDoc.reset();
      MainNode = mainDocument_->root();
      ReadAllCommonXmlData();
    }
  }
  // The ads start whatever the documents said, also when the loader found none.
  if (AdController* controller = AdController::Instance.get()) controller->InitId();
  IsConfigApplied = true;
}

// Copies the values in force into a MainConfig, lets ReadMainConfig change it, and copies it back;
// an item the reader skipped thus writes back its old value. IronSourceID is not copied in, which
// is why it is written back only when its flag is set.
void XMLReader::ReadAllCommonXmlData() {
  AdManager* ads = AdManager::instance.get();
  if (!ads || !MainNode) return;
  config::MainConfig values;
  values.RatingPopInLevels = ads->RatingPopInLevels;
  values.SharingPopInLevels = ads->SharingPopInLevels;
  values.GiftPopInLevels = ads->GiftPopInLevels;
  values.GiftBoxCoinsList = ads->GiftBoxCoinsList;
  values.WatchToUnlockPopList_LC = ads->WatchToUnlockPopList_LC;
  values.WatchToUnlockPopList_LF = ads->WatchToUnlockPopList_LF;
  values.AdDelay = ads->AdDelay;
  values.LastAdShownTime = ads->LastAdShownTime;
  values.AdInPages = ToArray<config::MainConfig::kInterstitialFlags>(ads->AdInPages);
  values.BannerAdInPages = ToArray<config::MainConfig::kBannerFlags>(ads->BannerAdInPages);
  values.IsAdsOn = ads->IsAdsOn;
  values.IsMenuAdOn = ads->IsMenuAdOn;
  values.IsDebugOn = ads->IsDebugOn;
  values.MgImgLinkList = ads->MgImgLinkList;
  values.MgLinkToList = ads->MgLinkToList;

  config::ReadMainConfig(MainNode, values);

  ads->RatingPopInLevels = values.RatingPopInLevels;
  ads->SharingPopInLevels = values.SharingPopInLevels;
  ads->GiftPopInLevels = values.GiftPopInLevels;
  ads->GiftBoxCoinsList = values.GiftBoxCoinsList;
  ads->WatchToUnlockPopList_LC = values.WatchToUnlockPopList_LC;
  ads->WatchToUnlockPopList_LF = values.WatchToUnlockPopList_LF;
  ads->SetInitialAdIndex();
  ads->AdDelay = values.AdDelay;
  ads->LastAdShownTime = values.LastAdShownTime;
  // Without this test StoreFlags would stretch a short list to 8 entries, and the follow-up call
  // would run, even when the document carried no usable flags.
  if (values.readAdInPages) {
    StoreFlags(ads->AdInPages, values.AdInPages);
    ads->SetInterstitalAdInpages();
  }
  if (values.readBannerAdInPages) {
    StoreFlags(ads->BannerAdInPages, values.BannerAdInPages);
    ads->SetBannerAdInpages();
  }
  ads->IsAdsOn = values.IsAdsOn;
  ads->IsMenuAdOn = values.IsMenuAdOn;
  // Tests the values now in force, not whether the document set them: a 0 the manager already held
  // opens the menu scene too. Only 0 counts as off here.
  if (ads->IsMenuAdOn == 0 || ads->IsAdsOn == 0) {
    log::Error(kTag, "xml load handler call menuscene medu ad disabled case");
    ads->OpenMenuScene(0.0f, true);
  }
  if (values.readDebug) {
    ads->IsDebugOn = values.IsDebugOn;
    // Logging stays on for exactly 1; any other number read turns it off.
    log::SetEnabled(values.IsDebugOn == 1);
  }
  if (values.readIronSourceID) {
    // LoadAllCommonXML calls InitId after this method returns, so the key is in place by then.
    if (AdController* controller = AdController::Instance.get()) controller->IronSourceID = values.IronSourceID;
  }
  if (values.readMoreGames) {
    MoreGamesNode = MainNode.child("moregames");
    ads->MgImgLinkList = values.MgImgLinkList;
    ads->MgLinkToList = values.MgLinkToList;
    // One empty slot per link has to exist before the first download starts, because DownloadImg
    // returns at once for an index outside MgImgList.
    ads->MgImgList.assign(ads->MgImgLinkList.size(), nullptr);
    if (!ads->MgImgLinkList.empty()) StartCoroutine(DownloadImg(ads->MgImgLinkList[0], 0));
  }
}

// An equal address counts only if its picture has arrived. With links A, B, A, index 2 gives 0
// once the first A is loaded; if that download failed it gives -1 and A is requested again.
int XMLReader::IsFoundMGLink(int Index) const {
  const AdManager* ads = AdManager::instance.get();
  if (!ads || Index < 0 || Index >= static_cast<int>(ads->MgImgLinkList.size())) return -1;
  const std::size_t self = static_cast<std::size_t>(Index);
  for (std::size_t i = 0; i < ads->MgImgLinkList.size() && i < ads->MgImgList.size(); ++i)
    if (i != self && ads->MgImgLinkList[i] == ads->MgImgLinkList[self] && ads->MgImgList[i]) return static_cast<int>(i);
  return -1;
}

// Fetches one picture, or reuses one already loaded, then starts the next index, so the downloads
// run one at a time. A failed picture is logged and the chain goes on. The address is taken by
// value because the coroutine can outlive the list entry it came from.
Sequence XMLReader::DownloadImg(std::string url, int Index) {
  AdManager* ads = AdManager::instance.get();
  if (!ads || Index < 0 || Index >= static_cast<int>(ads->MgImgList.size())) co_return;
  const int shared = IsFoundMGLink(Index);
  NextMGIndex = Index + 1;
  if (shared == -1) {
    ++MgDownloadCount;
    auto request = Http::GetPicture(Http::Resolve(ads->AllCommonUrl, url));
    co_await WaitForRequest(*request);
    // During the wait the manager may have gone or its list been replaced by a shorter one, so
    // both are checked again before the slot is written.
    ads = AdManager::instance.get();
    if (!ads || Index >= static_cast<int>(ads->MgImgList.size())) co_return;
    // Only a decoded picture is stored; an error page or a broken picture leaves the entry empty.
    if (request->succeeded())
      ads->MgImgList[static_cast<std::size_t>(Index)] = request->texture();
    else
      log::Error(kTag, "more games picture " + std::to_string(Index + 1) + " not loaded: " + request->error());
  } else {
    ads->MgImgList[static_cast<std::size_t>(Index)] = ads->MgImgList[static_cast<std::size_t>(shared)];
  }
  // The chain stops at the first game without a store link.
  if (NextMGIndex < static_cast<int>(ads->MgLinkToList.size()) &&
      NextMGIndex < static_cast<int>(ads->MgImgLinkList.size()))
    StartCoroutine(DownloadImg(ads->MgImgLinkList[static_cast<std::size_t>(NextMGIndex)], NextMGIndex));
}

// An empty address or a failed request ends this quietly; a document that does not parse or has
// the wrong root is logged.
Sequence XMLReader::LoadMenuAdXML() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) {
    log::Error(kTag, "no AdManager in the scene: the configuration is not read");
    co_return;
  }
  if (!ads->isWifi_OR_Data_Availble()) {
    log::Error(kTag, "Network Issue while Loading ALL XML 2");
    co_return;
  }
  if (ads->MenuAdUrl.empty()) co_return;
  auto request = Http::Get(ads->MenuAdUrl);
  co_await WaitForRequest(*request);
  if (!request->succeeded()) co_return;
  std::string error;
  menuAdDocument_ = config::ParseDocument(request->text(), "games", error);
  if (!menuAdDocument_) {
    log::Error(kTag, "the promotion document is not used: " + error);
    co_return;
  }
  // Taken from the member, not a local, so that the document stays alive after this sequence ends.
  MainMenuAdNode = menuAdDocument_->root();
  ReadMenuAdXmlData();
}

// When neither element exists, the links the manager already has stay. An empty picture address
// still stores the store link but starts no download.
void XMLReader::ReadMenuAdXmlData() {
  AdManager* ads = AdManager::instance.get();
  if (!ads || !MainMenuAdNode) return;
  auto promotion = config::ReadMenuPromotion(MainMenuAdNode, Device::packageIdentifier(), ads->IsLandScapeGame);
  if (!promotion) {
    log::Error(kTag, "the promotion document has neither an element for this app nor common");
    return;
  }
  ads->MenuAdImgLink = promotion->imageLink;
  ads->MenuAdLinkTo = promotion->linkTo;
  if (!ads->MenuAdImgLink.empty()) StartCoroutine(LoadMenuAd());
}

Sequence XMLReader::LoadMenuAd() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) co_return;
  auto request = Http::GetPicture(Http::Resolve(ads->MenuAdUrl, ads->MenuAdImgLink));
  co_await WaitForRequest(*request);
  ads = AdManager::instance.get();
  if (!ads) co_return;
  if (!request->succeeded()) {
    log::Error(kTag, "menuAd not loaded=" + request->error());
    co_return;
  }
  ads->MenuAdTexture = request->texture();
  // The texture is stored first, so the page can find it in the manager when it is told. With no
  // page present, the texture simply stays there.
  if (MenuAdPage* page = MenuAdPage::instance.get()) page->SetMenuAdTexture();
}

void XMLReader::Reflect(TypeBuilder<XMLReader>& t) {
  t.Field("DataHandlerRef", &XMLReader::DataHandlerRef)
      .Field("NextMGIndex", &XMLReader::NextMGIndex)
      .Field("MgDownloadCount", &XMLReader::MgDownloadCount)
      .Field("IsConfigApplied", &XMLReader::IsConfigApplied);
  // The nodes are exposed only as whether they are present, not their contents.
  t.Property("MainNode", [](const XMLReader& r) { return static_cast<bool>(r.MainNode); });
  t.Property("MainMenuAdNode", [](const XMLReader& r) { return static_cast<bool>(r.MainMenuAdNode); });
}
PLATFORM_REGISTER_TYPE(XMLReader);
