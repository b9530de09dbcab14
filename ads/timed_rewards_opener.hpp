#pragma once
// Decides when the timed rewards come up. It sits on the kept start-up object, so it lives for the
// whole launch:
//   - the welcome gift opens at start until this installation has claimed it;
//   - the offline earnings open on the first main menu of a launch when at least one whole hour has
//     passed since they last opened;
//   - the daily gift opens on a main menu when at least 24 h have passed since it last opened.
// One page per showing of the main menu; another waits for the next one.

#include "platform/scene/scene.hpp"

class TimedRewardsOpener : public platform::Component {
 public:
  static constexpr double kOfflineMinHours = 1.0;
  static constexpr double kDailyMinHours = 24.0;

  /// The offline earnings have been considered in this launch.
  bool offlineChecked = false;

  void Start() override;
  void Update() override;
  static void Reflect(platform::TypeBuilder<TimedRewardsOpener>& t);

 private:
  void MenuShown();
  bool menuWasShown_ = false;
};
