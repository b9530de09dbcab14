/*
 * Runs three requests one after another in a single coroutine and folds their answers into
 * FinalXmlDoc. The location answer sets IPIN and the per-app answer sets perAppDocument and
 * IsDone; Merge reads them once the main document has answered, so the order of the requests
 * matters. A failed request does not stop the sequence: loadFinished still turns true, and only
 * FinalXmlDoc tells whether there is a document to read.
 */
#include "config/data_handler.hpp"

#include "config/remote_documents.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "config/config_settings.hpp"

using namespace platform;

namespace {
constexpr const char* kTag = "config";

/// The app document's IP On value, or `previous` when there is none or it is not an integer.
int ReadIpCheck(const XmlNode& perAppRoot, int previous) {
  const XmlNode ip = perAppRoot.child("IP");
  if (!ip) return previous;
  // Tests whether a number was parsed, not its value, so On="0" returns 0 and does not reach the
  // error.
  if (auto on = config::ParseInt(ip.attribute("On").value())) return *on;
  log::Error(kTag, "IP On: not an integer; the app's values apply everywhere");
  return previous;
}
}  // namespace

void DataHandler::Debug(const std::string& line) const {
  if (IsShowDebugs) log::Debug(kTag, line);
}

void DataHandler::LoadData(const std::string& XMLLink) {
  loadFinished = false;
  StartCoroutine(LoadDataSequence(XMLLink));
}

// XMLLink is taken by value because the coroutine outlives the call in LoadData; a reference could
// dangle after the first co_await.
Sequence DataHandler::LoadDataSequence(std::string XMLLink) {
  // Each request completes before the next one starts.
  co_await WaitForFrames(1);
  {
    auto request = Http::Get(config::settings::geoIpService.Get());
    co_await WaitForRequest(*request);
    if (!request->succeeded()) {
      // IPIN keeps its earlier value here, false on a first load, so an unknown location counts as
      // outside India.
      Debug("GetLocation Fail");
    } else {
      IPIN = config::NamesIndia(request->text());
      Debug(std::string("GetLocation Success, located in India: ") + (IPIN ? "yes" : "no"));
    }
  }
  {
    if (xmlUrl.empty()) xmlUrl = config::settings::perAppServer.Get();
    xmlData = Http::Get(xmlUrl + Device::packageIdentifier() + ".xml");
    co_await WaitForRequest(*xmlData);
    // Dropped before parsing, so a repeated load that fails cannot merge the document of the load
    // before.
    perAppDocument.reset();
    std::string error;
    if (xmlData->succeeded()) perAppDocument = config::ParseDocument(xmlData->text(), "GameData", error);
    IsDone = perAppDocument.has_value();
    if (xmlData->succeeded() && !IsDone) log::Error(kTag, "the app's configuration document is not used: " + error);
  }
  {
    auto request = Http::Get(XMLLink);
    co_await WaitForRequest(*request);
    std::optional<XmlDocument> main;
    std::string error;
    if (request->succeeded()) main = config::ParseDocument(request->text(), "GameData", error);
    if (request->succeeded() && !main) log::Error(kTag, "the main configuration document is not used: " + error);
    if (!main && IsDone) Debug("----------------Loaded package XML as Main xml not available");
    FinalXmlDoc = Merge(std::move(main), perAppDocument, IPIN, IPCheck);
  }
  // Set last, after FinalXmlDoc, so whoever waits for the flag finds the merged result in place.
  loadFinished = true;
}

// With IPCheck 1 and inIndia true the per-app document is ignored: the result is main as it came,
// or nothing without a main. Otherwise perApp stands in for a missing main, and gives a present
// one only its Ironsource ID.
std::optional<XmlDocument> DataHandler::Merge(std::optional<XmlDocument> main, const std::optional<XmlDocument>& perApp,
                                              bool inIndia, int& IPCheck) {
  if (!perApp) return main;
  IPCheck = ReadIpCheck(perApp->root(), IPCheck);
  const bool onlyOutsideIndia = IPCheck == 1 && inIndia;
  if (!main) {
    if (onlyOutsideIndia) return std::nullopt;
    return perApp;
  }
  if (onlyOutsideIndia) return main;
  const XmlAttribute key = perApp->root().child("Ironsource").attribute("ID");
  if (!key) {
    // Without a key of its own the app's document would blank the main one.
    log::Error(kTag, "the app's configuration document has no Ironsource ID; the main key is kept");
    return main;
  }
  // The nodes refer into main, so the edits below change the document that is returned.
  XmlNode root = main->root();
  XmlNode element = root.child("Ironsource");
  log::Info(kTag, element ? "Ironsource exist" : "Ironsource not exist creating new");
  if (!element) element = root.append_child("Ironsource");
  XmlAttribute id = element.attribute("ID");
  if (!id) id = element.append_attribute("ID");
  id.set_value(key.value());
  return main;
}

void DataHandler::Reflect(TypeBuilder<DataHandler>& t) {
  t.Field("xmlUrl", &DataHandler::xmlUrl)
      .Field("IsDone", &DataHandler::IsDone)
      .Field("IPIN", &DataHandler::IPIN)
      .Field("IPCheck", &DataHandler::IPCheck)
      .Field("IsShowDebugs", &DataHandler::IsShowDebugs)
      .Field("loadFinished", &DataHandler::loadFinished);
  t.Property("hasDocument", [](const DataHandler& d) { return d.FinalXmlDoc.has_value(); });
}
PLATFORM_REGISTER_TYPE(DataHandler);
