/*
 * Shows one message at a time on its own object, which Awake hides and each ShowToast shows again
 * with a fresh timer.
 */
#include "ads/toast_handler.hpp"

#include "platform/device/automation.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

Handle<ToastHandler> ToastHandler::Instance;

void ToastHandler::Awake() {
  Instance = this;
  gameObject().SetActive(false);
}

void ToastHandler::ShowToast(const std::string& msg) {
  if (Text* text = ToastTxt.get()) text->text = msg;
  AutomationRegistry::RecordToast(msg);
  // Hidden and shown again so that a toast already up starts over with the new text.
  gameObject().SetActive(false);
  gameObject().SetActive(true);
  // Without this a second toast 2 s after the first would be hidden by the first one's timer,
  // after 0.5 s.
  CancelInvoke("Disableit");
  Invoke("Disableit", kShowSeconds);
}

void ToastHandler::Disableit() { gameObject().SetActive(false); }

void ToastHandler::Reflect(TypeBuilder<ToastHandler>& t) {
  t.Field("ToastTxt", &ToastHandler::ToastTxt)
      .Operation("ShowToast", &ToastHandler::ShowToast)
      .Operation("Disableit", &ToastHandler::Disableit);
}
PLATFORM_REGISTER_TYPE(ToastHandler);
