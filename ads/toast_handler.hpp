#pragma once
// The toast: a one-line message over the game that hides itself after kShowSeconds. A new message
// replaces the one showing and starts the time over. Every message shown is recorded for the
// automation interface (`toasts`).

#include <string>

#include "platform/scene/scene.hpp"

namespace platform {
class Text;
}

class ToastHandler : public platform::Component {
 public:
  static constexpr float kShowSeconds = 2.5f;
  /// The toast of the running game, or none.
  static platform::Handle<ToastHandler> Instance;

  platform::Handle<platform::Text> ToastTxt;

  void ShowToast(const std::string& msg);
  /// Hides the toast (the timer's end).
  void Disableit();

  void Awake() override;
  static void Reflect(platform::TypeBuilder<ToastHandler>& t);
};
