#pragma once
// The loader behind the configuration reader: asks where the device is, fetches the app's own
// document and then the main document, strictly one after another, and makes one document of them
// (Merge). A document counts as fetched only when it parsed with the root GameData; the app key of
// the app's document goes into the main one unless the app's document asks to apply only outside
// India and the device is there. Nothing of the answers (the location, the key) is logged.

#include <memory>
#include <optional>
#include <string>

#include "platform/net/http.hpp"
#include "platform/scene/scene.hpp"
#include "platform/xml/xml.hpp"

class DataHandler : public platform::Component {
 public:
  /// Base address of the app's own document (ends in "/"); empty: the per-app server setting.
  std::string xmlUrl;
  /// The request of the app's own document.
  std::shared_ptr<platform::HttpRequest> xmlData;
  /// The app's own document when it counts as fetched; its root is MyNode.
  std::optional<platform::XmlDocument> perAppDocument;
  /// What LoadData yields: the document for the reader, or none.
  std::optional<platform::XmlDocument> FinalXmlDoc;
  /// The app's own document was fetched and parsed with the root GameData.
  bool IsDone = false;
  /// The geolocation answer names India (as a whole word).
  bool IPIN = false;
  /// The app document's IP On value: 1 applies its values only outside India.
  int IPCheck = 0;
  bool IsShowDebugs = false;
  /// True once LoadData has completed all its requests.
  bool loadFinished = false;

  /// Starts the whole load of `XMLLink` (the main document) as a timed sequence; `loadFinished`
  /// turns true when FinalXmlDoc is what the reader gets.
  void LoadData(const std::string& XMLLink);
  platform::Sequence LoadDataSequence(std::string XMLLink);

  platform::XmlNode MyNode() const { return perAppDocument ? perAppDocument->root() : platform::XmlNode(); }

  /// The merge of the two documents (each present only when it counted as fetched). Sets IPCheck.
  static std::optional<platform::XmlDocument> Merge(std::optional<platform::XmlDocument> main,
                                                    const std::optional<platform::XmlDocument>& perApp, bool inIndia,
                                                    int& IPCheck);

  static void Reflect(platform::TypeBuilder<DataHandler>& t);

 private:
  void Debug(const std::string& line) const;
};
