#pragma once
// Marks the root object of a page of the session's interface (main menu, garage, levels, in-run
// display, finish page, loading page...). The automation dump lists the pages that are visible.

#include "platform/scene/scene.hpp"

class PageMarker : public platform::Component {
 public:
  void Awake() override;
  static void Reflect(platform::TypeBuilder<PageMarker>&) {}
};
