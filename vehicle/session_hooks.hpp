#pragma once
// This is the hooks header of the vehicle folder: what the vehicle exchanges with the session above
// it, without including it. The session raises the events and installs the calls; the vehicle
// listens, reports and calls. C_GameManager derives from SessionEvents and selectcar from
// GarageLighting, so the same objects read as C_GameManager::OnGameStarted and selectcar::Enableupgradeset.

#include <functional>

#include "platform/core/events.hpp"

/// The run events of the session that the vehicle, its camera and its flip counter use.
struct SessionEvents {
  /// Raised when the vehicle becomes controllable at the start of a run.
  static platform::Event<> OnGameStarted;
  /// Raised when the finish page opens.
  static platform::Event<> OnGameFinished;
  /// The flip counter reports the flip bonus of the run (the last report counts).
  static platform::Event<int> _checkflipnowevent;
  /// The vehicle's skid step reports the drag bonus of the run (the last report counts).
  static platform::Event<int> _checkdragowevent;
};

/// The two calls the vehicle makes into the running session. The session installs them; while none
/// is installed (a vehicle on its own, in a tool or a test) the calls do nothing.
class SessionCalls {
 public:
  /// The vehicle has entered the launch trigger.
  static void Launch();
  /// The vehicle has entered the finish trigger.
  static void FinishReached();
  static void Install(std::function<void()> launch, std::function<void()> finishReached);

 private:
  struct Slots {
    std::function<void()> launch, finishReached;
  };
  // A function-local object, so an install from a static initialiser of the session is never undone.
  static Slots& slots();
};

/// The garage page's lighting slots: set by the level lighting, called by the vehicle-selection page
/// when it is shown (showroom lights) and when it is hidden (level lights).
struct GarageLighting {
  static std::function<void()> Enableupgradeset, Enablenormalset;
};
