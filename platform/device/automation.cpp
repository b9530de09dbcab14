/*
 * Holds the process-wide record behind the automation interface: registered providers and
 * handlers, and JSON arrays of observed events that grow until they are cleared. Dump sections are
 * pulled, since their providers run only while a dump is built, whereas toasts, addresses, ad
 * calls and notifications are pushed as they happen. Everything lives in one Registry reached
 * through R(), with no locking.
 */
#include "platform/device/automation.hpp"

#include <algorithm>
#include <map>

namespace platform {
namespace {
struct Registry {
  std::map<std::string, AutomationRegistry::DumpSection> sections;
  Json toasts = Json::array();
  Json openedUrls = Json::array();
  Json adCalls = Json::array();
  Json notifications = Json::array();
  AutomationRegistry::AdSimulation adSimulation;
  std::vector<std::string> pageClasses;
};
// Built on first use, so code that registers during static initialisation finds a constructed
// registry.
Registry& R() {
  static Registry registry;
  return registry;
}
}  // namespace

void AutomationRegistry::AddDumpSection(const std::string& name, DumpSection provider) {
  R().sections[name] = std::move(provider);
}
void AutomationRegistry::RemoveDumpSection(const std::string& name) { R().sections.erase(name); }

Json AutomationRegistry::DumpSections() {
  Json out = Json::object();
  for (auto& [name, provider] : R().sections) {
    // An empty std::function would throw when called, so a section registered without a provider
    // is passed over.
    if (!provider) continue;
    Json value = provider();
    if (!value.is_null()) out[name] = std::move(value);
  }
  return out;
}

void AutomationRegistry::RecordToast(const std::string& text) { R().toasts.push_back(text); }
void AutomationRegistry::RecordOpenedUrl(const std::string& url) { R().openedUrls.push_back(url); }
void AutomationRegistry::RecordAdCall(const std::string& kind, const std::string& operation) {
  // Two pairs that each start with a string make nlohmann::json build an object here, not an array
  // of arrays.
  R().adCalls.push_back(Json{{"kind", kind}, {"operation", operation}});
}
void AutomationRegistry::RecordNotification(Json notification) { R().notifications.push_back(std::move(notification)); }
void AutomationRegistry::ClearNotifications() { R().notifications = Json::array(); }

const Json& AutomationRegistry::toasts() { return R().toasts; }
const Json& AutomationRegistry::openedUrls() { return R().openedUrls; }
const Json& AutomationRegistry::adCalls() { return R().adCalls; }
const Json& AutomationRegistry::notifications() { return R().notifications; }

void AutomationRegistry::SetAdSimulation(AdSimulation handler) { R().adSimulation = std::move(handler); }
bool AutomationRegistry::hasAdSimulation() { return static_cast<bool>(R().adSimulation); }
bool AutomationRegistry::SimulateAd(const std::string& kind, const std::string& behaviour) {
  if (!R().adSimulation) return false;
  R().adSimulation(kind, behaviour);
  return true;
}

void AutomationRegistry::AddPageClass(const std::string& className) {
  auto& pages = R().pageClasses;
  // A linear search keeps each name once, in the order of first registration.
  if (std::find(pages.begin(), pages.end(), className) == pages.end()) pages.push_back(className);
}
const std::vector<std::string>& AutomationRegistry::pageClasses() { return R().pageClasses; }

// Assigns over the same object, so references handed out by the accessors stay valid and then show
// empty lists.
void AutomationRegistry::Reset() { R() = Registry{}; }

}  // namespace platform
