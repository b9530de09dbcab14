#pragma once
// A developer's read-out: 0.5 s after it starts, its text shows the stored session count or the
// visit count of one page.

#include "session/page_reports.hpp"
#include "platform/scene/scene.hpp"

class Session_N_PageNav_CountDisplay : public platform::Component {
 public:
  bool isSessionNavteCount = false;
  PageReports::PageType pageType = PageReports::PageType::Menu;

  void Start() override;
  void ShowCount();
  static void Reflect(platform::TypeBuilder<Session_N_PageNav_CountDisplay>& t);
};
