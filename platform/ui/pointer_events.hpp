#pragma once
// What a component implements to hear the pointer. A component of the object a touch lands on — or
// of its nearest ancestor that has one — receives the calls, as the event system sends them:
//
//   down  → OnPointerDown on the nearest handler of the touched widget (that object is "pressed")
//   moves → past the drag threshold, OnBeginDrag / OnDrag on the nearest drag handler; a press that
//           turns into a drag of another object gets its OnPointerUp at once and no click
//   up    → OnPointerUp on the pressed object, wherever the pointer is; OnPointerClick when the
//           pointer comes up over the same object it went down on; OnEndDrag when dragging
//
// Only components that are enabled on active objects are called.
//   class C_UIController : public platform::Component, public platform::IPointerDownHandler,
//                          public platform::IPointerUpHandler { ... };

#include "platform/core/math.hpp"
#include "platform/scene/handle.hpp"
#include "platform/scene/object.hpp"

namespace platform {

/// The primary pointer as the handlers see it; screen pixels, origin at the bottom left.
struct PointerEventData {
  Vector2 position;
  Vector2 pressPosition;
  /// Movement since the last event.
  Vector2 delta;
  /// The object that received the press (and will get OnPointerUp).
  Handle<GameObject> pointerPress;
  /// The widget the press landed on.
  Handle<GameObject> rawPointerPress;
  /// The object that receives drag calls.
  Handle<GameObject> pointerDrag;
  /// The widget under the pointer at this event.
  Handle<GameObject> pointerCurrentRaycast;
  bool dragging = false;
  bool eligibleForClick = false;
  /// A drag handler may set this false in OnInitializePotentialDrag to drag from the first move.
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0;  ///< unscaled time of the last click
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
/// Called on the drag handler when the press lands, before any drag.
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
/// Implementing this makes an object a drag target.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace platform
