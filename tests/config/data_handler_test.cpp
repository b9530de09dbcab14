// The loader: three requests one after another against a real server on loopback, and the merge
// of the app's own document into the main one.
#include <gtest/gtest.h>

#include <mutex>

#include "config/data_handler.hpp"
#include "config/remote_documents.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/device/settings_table.hpp"
#include "platform/net/reachability.hpp"
#include "platform/scene/engine.hpp"
#include "tests/config/config_fixtures.hpp"
#include "tests/net/loopback_server.hpp"

using namespace platform;

namespace {

// A text that fails to parse is recorded as a test failure and still returned as an empty
// optional, which Merge would then treat like a document that was not fetched.
std::optional<XmlDocument> Doc(const char* text) {
  std::string error;
  auto doc = config::ParseDocument(text, "GameData", error);
  EXPECT_TRUE(doc) << error;
  return doc;
}

// The marker differs from every key used here, so a missing document cannot pass for one whose key
// is empty.
std::string KeyOf(const std::optional<XmlDocument>& doc) {
  return doc ? doc->root().child("Ironsource").attribute("ID").value() : "(no document)";
}

// When both documents exist, the main one is the base and takes over just the app's key, so the
// delay stays 30 although the app's document says 60. IP On="1" limits the app's document to
// places outside India, and On="0" lets it count everywhere. Without a main document, the app's
// own is returned whole, with delay 60, under the same location rule.
TEST(DataHandlerMerge, TheTableOfFetchedDocumentsAndLocation) {
  const char* main = R"(<GameData><Addelay Addelay="30"/><Ironsource ID="A"/></GameData>)";
  const char* mainWithoutKey = R"(<GameData><Addelay Addelay="30"/></GameData>)";
  const char* perAppOutsideOnly = R"(<GameData><Ironsource ID="B"/><IP On="1"/><Addelay Addelay="60"/></GameData>)";
  const char* perAppEverywhere = R"(<GameData><Ironsource ID="B"/><IP On="0"/><Addelay Addelay="60"/></GameData>)";
  const char* perAppWithoutId = R"(<GameData><Ironsource/><Addelay Addelay="60"/></GameData>)";
  struct Case {
    const char* what;
    const char* main;    // null: not fetched
    const char* perApp;  // null: not fetched
    bool inIndia;
    std::string key;     // the returned document's key, "(no document)" for none
    const char* delay;   // the returned document's Addelay
  };
  const Case cases[] = {
      {"both, outside India", main, perAppOutsideOnly, false, "B", "30"},
      {"both, in India, outside only", main, perAppOutsideOnly, true, "A", "30"},
      {"both, in India, everywhere", main, perAppEverywhere, true, "B", "30"},
      {"main only", main, nullptr, true, "A", "30"},
      {"app only, outside India", nullptr, perAppOutsideOnly, false, "B", "60"},
      {"app only, in India, outside only", nullptr, perAppOutsideOnly, true, "(no document)", ""},
      {"neither", nullptr, nullptr, false, "(no document)", ""},
      {"main without key", mainWithoutKey, perAppEverywhere, false, "B", "30"},
      {"app without key", main, perAppWithoutId, false, "A", "30"},
  };
  for (const Case& c : cases) {
    // Merge takes this by reference, so a fresh zero for each row keeps one case from leaking into
    // the next.
    int ipCheck = 0;
    auto result = DataHandler::Merge(c.main ? Doc(c.main) : std::nullopt, c.perApp ? Doc(c.perApp) : std::nullopt,
                                     c.inIndia, ipCheck);
    EXPECT_EQ(KeyOf(result), c.key) << c.what;
    // Rows that expect no document end with the key check above; there is no delay to read.
    if (result) {
      EXPECT_STREQ(result->root().child("Addelay").attribute("Addelay").value(), c.delay) << c.what;
    }
  }
  int ipCheck = 0;
  // The main document holds just Addelay here, so the Ironsource element has to be created rather
  // than overwritten.
  auto added = DataHandler::Merge(Doc(mainWithoutKey), Doc(perAppEverywhere), false, ipCheck);
  EXPECT_STREQ(added->root().last_child().name(), "Ironsource");  // appended as the last child
}

// Points the loader's geo and per-app addresses at a loopback server and records the order in
// which paths are requested. Each test serves its answers first and then calls RunLoad.
class DataHandlerLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    Reachability::Set(NetworkReachability::Lan);
    // The settings table is shared by the whole process, so the old one is kept for TearDown and
    // the changes go into a copy.
    previous = SettingsTable::Current();
    SettingsTable settings = previous;
    std::string error;
    ASSERT_TRUE(settings.Set("geoIpService", server.Url("/geo/json"), error)) << error;
    ASSERT_TRUE(settings.Set("perAppServer", server.Url("/perapp/"), error)) << error;
    SettingsTable::Install(settings);
    // The package name becomes part of the per-app request: here the loader asks for
    // /perapp/com.example.racer.xml.
    Device::SetIdentity("com.example.racer", "Racer");
    server.server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
      // The HTTP server calls its logger from its own worker threads, so additions to the list are
      // serialised.
      std::lock_guard lock(mutex);
      paths.push_back(req.path);
    });
    engine.NewEmptyScene();
    handler = Objects::Create("Reader")->AddComponent<DataHandler>();
  }
  void TearDown() override {
    SettingsTable::Install(previous);
    Device::Reset();
  }

  /// Runs frames until the load is finished (bounded so that a broken load cannot hang the test).
  bool RunLoad(const std::string& mainUrl) {
    handler->LoadData(mainUrl);
    // The limit is measured in real time, because the answers come from real sockets and not from
    // the simulated frames.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!handler->loadFinished && std::chrono::steady_clock::now() < give_up) {
      engine.Tick(1.0f / 60.0f);
      // The short sleep leaves the server's threads time to answer; each pass still advances the
      // engine by a sixtieth of a second.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return handler->loadFinished;
  }

  net_test::LoopbackServer server;
  SettingsTable previous;
  Engine engine;
  DataHandler* handler = nullptr;
  std::mutex mutex;
  std::vector<std::string> paths;
};

// The country is "Indiana", which must not be taken for India. IPIN therefore stays false, the
// app's document with On="1" applies, and its key replaces "main-key".
TEST_F(DataHandlerLoad, TheThreeRequestsRunOneAfterAnotherAndMerge) {
  server.Serve("/geo/json", R"({"ip":"203.0.113.9","country":"Indiana"})", "application/json");
  server.Serve("/perapp/com.example.racer.xml", R"(<GameData><Ironsource ID="app-key"/><IP On="1"/></GameData>)");
  server.Serve("/main.xml", config_test::kMainDocument);
  std::vector<std::string> logged;
  // The sink captures a local vector by reference, so it must be removed before this function
  // returns.
  log::SetSink([&](log::Level, std::string_view, std::string_view line) { logged.emplace_back(line); });
  handler->IsShowDebugs = true;
  const bool finished = RunLoad(server.Url("/main.xml"));
  // Removed before the ASSERT below, which leaves the function at once when it fails.
  log::SetSink(nullptr);
  ASSERT_TRUE(finished);
  // Without a logged line the search for secrets below would pass without checking anything.
  EXPECT_FALSE(logged.empty());
  for (const std::string& line : logged) {
    for (const char* secret : {"app-key", "main-key", "203.0.113.9", "Indiana"})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
  // Comparing the whole list checks the order and also that no request was repeated or added.
  EXPECT_EQ(paths, (std::vector<std::string>{"/geo/json", "/perapp/com.example.racer.xml", "/main.xml"}));
  EXPECT_FALSE(handler->IPIN);
  EXPECT_TRUE(handler->IsDone);
  // Comes from On="1" in the app's document.
  EXPECT_EQ(handler->IPCheck, 1);
  EXPECT_EQ(KeyOf(handler->FinalXmlDoc), "app-key");
}

// The app's document has no IP element here, and its key is still used although the answer names
// India: without that element the document is not limited by location.
TEST_F(DataHandlerLoad, ADocumentThatIsNotXmlOrHasAnotherRootDoesNotCount) {
  server.Serve("/geo/json", R"({"country":"India"})", "application/json");
  server.Serve("/perapp/com.example.racer.xml", R"(<GameData><Ironsource ID="app-key"/></GameData>)");
  server.Serve("/main.xml", "<html><body>Service unavailable</body></html>", "text/html");
  ASSERT_TRUE(RunLoad(server.Url("/main.xml")));
  EXPECT_TRUE(handler->IPIN);
  // The main document failed, so the app's document stands in for it.
  EXPECT_EQ(KeyOf(handler->FinalXmlDoc), "app-key");
}

TEST_F(DataHandlerLoad, NoAnswersYieldNoDocument) {
  // A load that gets no usable answer must still set loadFinished; success is told by IsDone and
  // FinalXmlDoc instead.
  ASSERT_TRUE(RunLoad(server.Url("/status/500")));  // geo and per-app answer 404: nothing is served there
  EXPECT_FALSE(handler->IsDone);
  EXPECT_FALSE(handler->IPIN);
  EXPECT_FALSE(handler->FinalXmlDoc);
}

}  // namespace
