#pragma once
// The bridge through which the session's rewarded paths (free upgrade, vehicle and level trials,
// rewarded restart, the multiplier wheel) get their reward. The session stores its reward action in
// RewardVideoBridge::watchdideocallbackevent and calls Watchvideofunc(); the action runs once, in
// the frame update after a video watched to its reward, never inside the ad's event and never after
// a video closed early.

#include "platform/scene/scene.hpp"
#include "session/reward_video_bridge.hpp"

class Watchvideocallback : public platform::Component, public RewardVideoBridge {
 public:
  static platform::Handle<Watchvideocallback> Instance;

  /// A video has just been watched to its reward; the pending action is due.
  bool Watchvideo = false;

  void Watchvideofunc() override;
  /// Marks the pending action as due, as a watched video does.
  void WatchVideoSuccess();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  static void Reflect(platform::TypeBuilder<Watchvideocallback>& t);
};
