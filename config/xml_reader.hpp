#pragma once
// The config folder's chief header: the configuration reader (XMLReader) with its loader
// (DataHandler), and the two promotion surfaces (MenuAdPage, OtherGameController).
//
// XMLReader lives on the kept start-up object beside AdManager. When it starts it runs two timed
// sequences side by side: the main document through DataHandler, read into AdManager's switches
// and lists and AdController's app key, then the ad network started (InitId always runs once the
// loader has answered); and the promotion document with its picture. The other games' pictures
// follow one after another. Picture addresses in a document are relative to that document.

#include <memory>
#include <optional>
#include <string>

#include "config/data_handler.hpp"
#include "config/menu_ad_page.hpp"
#include "config/other_game_controller.hpp"
#include "platform/net/http.hpp"
#include "platform/scene/scene.hpp"
#include "platform/xml/xml.hpp"

class XMLReader : public platform::Component {
 public:
  /// The GameData element of the main document, or none.
  platform::XmlNode MainNode;
  /// The games element of the promotion document, or none.
  platform::XmlNode MainMenuAdNode;
  /// The loader; found on this object or added to it.
  platform::Handle<DataHandler> DataHandlerRef;
  /// The moregames element, kept while its pictures are fetched.
  platform::XmlNode MoreGamesNode;
  /// Index of the next other game whose picture is fetched.
  int NextMGIndex = 0;
  /// Picture requests made for the other games (shared pictures are not fetched again).
  int MgDownloadCount = 0;
  /// The main sequence has applied what the loader returned (or found nothing) and started the ads.
  bool IsConfigApplied = false;

  platform::Sequence LoadAllCommonXML();
  platform::Sequence LoadMenuAdXML();
  void ReadAllCommonXmlData();
  void ReadMenuAdXmlData();
  platform::Sequence LoadMenuAd();
  platform::Sequence DownloadImg(std::string url, int Index);
  /// Another entry with the same picture address whose picture is there, or −1.
  int IsFoundMGLink(int Index) const;

  void Awake() override;
  void Start() override;

  static void Reflect(platform::TypeBuilder<XMLReader>& t);

 private:
  std::optional<platform::XmlDocument> mainDocument_;
  std::optional<platform::XmlDocument> menuAdDocument_;
};
