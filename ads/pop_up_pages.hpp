#pragma once
// The pages AdManager opens that live elsewhere (the rate and share prompts, the menu promotion).
// Each page publishes how it opens when it is created; the registry holds it by a weak handle, so
// a page of a scene that is gone is never called.

#include <functional>

#include "platform/scene/scene.hpp"

enum class PopUpPage { Rate, Share, MenuAd };

class PopUpPages {
 public:
  /// `page` opens with `open` from now on (replacing an earlier page of that kind).
  static void Publish(PopUpPage kind, platform::Component* page, std::function<void()> open);
  /// Opens the page; false when none is alive.
  static bool Open(PopUpPage kind);
  static bool Exists(PopUpPage kind);
  /// Forgets every page (tests).
  static void Clear();
};
