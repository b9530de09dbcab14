/*
 * Awake publishes the instance and hands the ad layer a callback; each share then builds the store
 * link, opens the share sheet and passes on any notice as a toast.
 */
#include "ui/native_share_handler.hpp"

#include "ads/ad_manager.hpp"
#include "ads/native_share_hook.hpp"
#include "platform/device/device.hpp"
#include "platform/share/share_sheet.hpp"

using namespace platform;

Handle<NativeShareHandler> NativeShareHandler::Instance;

void NativeShareHandler::Awake() {
  Instance = this;
  NativeShareHook::Install(this, [this] { NativeShareLink(); });
}

void NativeShareHandler::NativeShareLink() {
  // A web address: whoever receives the text may not have the store app.
  appUrl = Device::DesktopAddress(prompt_settings::storePage.Get() + Device::packageIdentifier());
  // kShareText is a plain C string, so it is wrapped in std::string to make + join the parts.
  ShareOutcome outcome = Sharing::Share(Device::productName(), std::string(kShareText) + "\n" + appUrl);
  // An empty notice means there is nothing to tell the player; without an AdManager the notice is
  // dropped.
  if (!outcome.notice.empty())
    if (AdManager* manager = AdManager::instance.get()) manager->ShowToast(outcome.notice);
}

void NativeShareHandler::Reflect(TypeBuilder<NativeShareHandler>& t) {
  t.Field("appUrl", &NativeShareHandler::appUrl).Operation("NativeShareLink", &NativeShareHandler::NativeShareLink);
}
PLATFORM_REGISTER_TYPE(NativeShareHandler);
