#pragma once
// The pointer event system: each frame it reads the primary pointer the host fed into Input
// (Input::SetPointer) and sends down, up, click and drag calls to the widgets it lands on (see
// pointer_events.hpp for the calls and layout.hpp for which widget a touch reaches). It runs in the
// input phase of the frame, before the physics steps, so handlers run before this frame's updates.
// A press and a release fed within one frame make a click.
//
// Created by the engine the first time a Canvas is enabled; reach it with EventSystem::current().

#include "platform/scene/engine.hpp"
#include "platform/ui/pointer_events.hpp"

namespace platform {

class EventSystem : public EngineSystem {
 public:
  /// The engine's event system, or nullptr when no canvas has been enabled yet.
  static EventSystem* current();

  /// Pixels a pressed pointer must move before a drag starts.
  float pixelDragThreshold = 10.0f;

  /// Whether the primary pointer is over a widget that catches touches.
  bool IsPointerOverGameObject() const;
  /// The widget object a touch at `screenPoint` lands on (nullptr: none, the 3D view).
  static GameObject* RaycastAt(Vector2 screenPoint);
  /// The object whose press handler a touch at `screenPoint` reaches (a button whose label is
  /// touched, say); nullptr when the touch reaches no press or click handler.
  static GameObject* PressTargetAt(Vector2 screenPoint);
  /// Whether a touch at `screenPoint` reaches `target`: it lands on `target` or on a widget below it,
  /// or presses `target`. False when another widget covers it.
  static bool Reaches(GameObject& target, Vector2 screenPoint);

  /// The pointer's state as the handlers last saw it.
  const PointerEventData& pointer() const { return data_; }
  bool isPressed() const { return pressed_; }

  void BeginFrame() override;

  /// Sent by BeginFrame; hosts normally go through Input instead.
  void PointerDown(Vector2 position);
  void PointerMove(Vector2 position);
  void PointerUp(Vector2 position);

 private:
  PointerEventData data_;
  bool pressed_ = false;
  Vector2 lastPosition_;
};

}  // namespace platform
