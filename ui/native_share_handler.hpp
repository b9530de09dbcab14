#pragma once
// Shares the game: the product name as the title, "All New Exciting Game", a line break and the
// game's store page. It installs itself as the ad layer's share sheet when created.

#include <string>

#include "platform/scene/scene.hpp"

class NativeShareHandler : public platform::Component {
 public:
  static platform::Handle<NativeShareHandler> Instance;
  static constexpr const char* kShareText = "All New Exciting Game";

  /// The store-page address of the last share.
  std::string appUrl;

  void NativeShareLink();

  void Awake() override;
  static void Reflect(platform::TypeBuilder<NativeShareHandler>& t);
};
