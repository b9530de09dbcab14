/*
 * Awake rebuilds the reminder schedule, keeping its place in the message list in the player
 * preferences. For each message it fills content and Timervalueinhrs, which SetNotifications reads
 * to build the reminder. Update polls for reminders that have fallen due and shows them through
 * AdManager.
 */
#include "ui/notification_handler.hpp"

#include <limits>

#include "ads/ad_manager.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/random.hpp"
#include "platform/core/time.hpp"
#include "platform/device/device.hpp"
#include "platform/notifications/reminders.hpp"
#include "platform/prefs/player_prefs.hpp"

using namespace platform;

Handle<NotificationHandler> NotificationHandler::Instance;

void NotificationHandler::Awake() {
  Instance = this;
  if (Reminders::OpenedFrom() == "Reward") Invoke("OpenRewardPage", 2.0f);
  // The stop key is set once the last message has been scheduled; from then on each launch rewinds
  // the index and starts again at message 0.
  if (PlayerPrefs::GetInt(kStopKey, 0) == 1) PlayerPrefs::SetInt(kIndexKey, 0);
  // Must come before the loop, or it would wipe the reminders scheduled there.
  Reminders::CancelAll();
  const int count = static_cast<int>(Allnotificaiontexts.size());
  for (int n = 0; n < count; ++n) {
    // The stored index picks the message, while n only bounds the number of passes. With three
    // messages and delays and a stored 0, the passes schedule 0, 1 and 2, leaving the index at 3
    // and the stop key at 1.
    const int i = PlayerPrefs::GetInt(kIndexKey, 0);
    Notificationindexvalue = i;
    // A message without a delay is skipped, and the index stays.
    if (i < 0 || i >= count || i >= static_cast<int>(AllTimervalueinhrs.size())) continue;
    Timervalueinhrs = AllTimervalueinhrs[static_cast<std::size_t>(i)];
    content = Allnotificaiontexts[static_cast<std::size_t>(i)];
    SetNotifications("General");
    PlayerPrefs::SetInt(kIndexKey, i + 1);
    if (i + 1 >= count) PlayerPrefs::SetInt(kStopKey, 1);
  }
}

void NotificationHandler::SetNotifications(std::string NotificationType) {
  Reminder r;
  r.id = Random::Range(0, std::numeric_limits<std::int32_t>::max());
  // Widened to 64 bits before multiplying, so a large hour count cannot overflow int. A delay of
  // 24 hours adds 86400 seconds.
  r.dueEpochSeconds = DeviceClock::EpochSeconds() + static_cast<std::int64_t>(Timervalueinhrs) * 3600;
  r.title = Device::productName();
  r.message = " " + content;
  r.callbackData = std::move(NotificationType);
  Reminders::Schedule(r);
}

void NotificationHandler::OpenRewardPage() { log::Debug("notifications", "opened from a reward reminder"); }

void NotificationHandler::Update() {
  // The schedule is in the store: looking once a second is soon enough for a reminder.
  sinceDueCheck_ += Time::unscaledDeltaTime();
  // Counted in unscaled time, so polling continues while the game is paused.
  if (sinceDueCheck_ < 1.0f) return;
  sinceDueCheck_ = 0;
  for (const Reminder& due : Reminders::DeliverDue(DeviceClock::EpochSeconds())) {
    // Takes off the leading space that SetNotifications puts before the message.
    std::string text = due.message.starts_with(' ') ? due.message.substr(1) : due.message;
    if (AdManager* manager = AdManager::instance.get()) manager->ShowToast(text);
  }
}

void NotificationHandler::Reflect(TypeBuilder<NotificationHandler>& t) {
  using N = NotificationHandler;
  t.Field("title", &N::title)
      .Field("content", &N::content)
      .Field("Allnotificaiontexts", &N::Allnotificaiontexts)
      .Field("AllTimervalueinhrs", &N::AllTimervalueinhrs)
      .Field("Timervalueinhrs", &N::Timervalueinhrs)
      .Field("Notificationindexvalue", &N::Notificationindexvalue)
      .Operation("SetNotifications", &N::SetNotifications)
      .Operation("OpenRewardPage", &N::OpenRewardPage);
}
PLATFORM_REGISTER_TYPE(NotificationHandler);
