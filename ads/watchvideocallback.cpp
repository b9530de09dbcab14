/*
 * Turns a rewarded video into one run of a stored action. The video's callback only raises
 * Watchvideo; Update() lowers it again and runs the action. The action has to be stored before
 * Update() sees the flag, since a flag found without an action is simply dropped.
 */
#include "ads/watchvideocallback.hpp"

#include "ads/ad_manager.hpp"

using namespace platform;

Handle<Watchvideocallback> Watchvideocallback::Instance;

void Watchvideocallback::Awake() {
  Instance = this;
  RewardVideoBridge::Install(this);
}

void Watchvideocallback::OnDestroy() {
  // Uninstalls only itself, so a bridge installed later by another instance stays in place.
  if (RewardVideoBridge::Instance() == this) RewardVideoBridge::Install(nullptr);
  if (Instance == this) Instance.reset();
}

void Watchvideocallback::Watchvideofunc() {
  // A flag left from an earlier video would run the new action before its own video was watched.
  Watchvideo = false;
  AdManager* manager = AdManager::instance.get();
  if (!manager) return;
  Handle<Watchvideocallback> self(this);
  manager->ShowRewardVideoWithCallback([self](bool rewarded) {
    if (rewarded && self) self->Watchvideo = true;
  });
}

void Watchvideocallback::WatchVideoSuccess() { Watchvideo = true; }

void Watchvideocallback::Update() {
  if (!Watchvideo) return;
  Watchvideo = false;
  if (!watchdideocallbackevent) return;
  // Cleared before the call: an action that asks for another video sets its own.
  Watchdideocallbackdel action = std::move(watchdideocallbackevent);
  // Moving from the callable need not leave it empty, so it is cleared explicitly.
  watchdideocallbackevent = nullptr;
  action();
}

void Watchvideocallback::Reflect(TypeBuilder<Watchvideocallback>& t) {
  t.Field("Watchvideo", &Watchvideocallback::Watchvideo)
      .Operation("Watchvideofunc", &Watchvideocallback::Watchvideofunc)
      .Operation("WatchVideoSuccess", &Watchvideocallback::WatchVideoSuccess)
      .StaticProperty("watchdideocallbackevent", [] { return static_cast<bool>(watchdideocallbackevent); });
}
PLATFORM_REGISTER_TYPE(Watchvideocallback);
