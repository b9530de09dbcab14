#pragma once
// A hooks header of the session folder.
// The rewarded-video bridge as the session sees it. The session stores a parameterless reward
// action in `watchdideocallbackevent` and calls `Watchvideofunc()`; the bridge (Watchvideocallback)
// runs the action once, in a frame after a video watched to its reward, and never after a video
// that was closed early. The bridge derives from this class and installs itself when it is
// created; while none is installed the session's rewarded paths do nothing.

#include <functional>

class RewardVideoBridge {
 public:
  using Watchdideocallbackdel = std::function<void()>;
  /// The game's pending reward action; set before a video is asked for.
  static Watchdideocallbackdel watchdideocallbackevent;

  virtual ~RewardVideoBridge();
  /// Asks for a rewarded video for the pending reward action.
  virtual void Watchvideofunc() = 0;

  /// The installed bridge, or none.
  static RewardVideoBridge* Instance();
  static void Install(RewardVideoBridge* bridge);

  /// When a bridge exists: stores `reward` as the pending action and asks for a video. Returns
  /// whether a video was asked for.
  static bool Request(Watchdideocallbackdel reward);
};
