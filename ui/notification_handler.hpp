#pragma once
// The reminder series: at every launch it cancels what is still pending and schedules the whole
// series again, message i after AllTimervalueinhrs[i] hours. While the game runs, a reminder that
// falls due is shown as a toast (and handed to the desktop's notification service).

#include <string>
#include <vector>

#include "platform/scene/scene.hpp"

class NotificationHandler : public platform::Component {
 public:
  static platform::Handle<NotificationHandler> Instance;
  static constexpr const char* kIndexKey = "Notificationtimerindex";
  static constexpr const char* kStopKey = "Stopnotification";

  std::string title;
  /// The message of the reminder being scheduled.
  std::string content;
  std::vector<std::string> Allnotificaiontexts;
  std::vector<int> AllTimervalueinhrs = {24, 48, 72, 96, 120, 144, 168, 192, 216, 240, 264, 288, 312, 336};
  int Timervalueinhrs = 10;
  int Notificationindexvalue = 0;

  /// Schedules one reminder of `content` after Timervalueinhrs hours, with `NotificationType` as
  /// its callback data.
  void SetNotifications(std::string NotificationType);
  /// Meant to open a reward page after a launch from a "Reward" reminder; none exists yet.
  void OpenRewardPage();

  void Awake() override;
  void Update() override;
  static void Reflect(platform::TypeBuilder<NotificationHandler>& t);

 private:
  float sinceDueCheck_ = 0;
};
