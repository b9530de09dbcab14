/*
 * Turns the primary pointer's state into handler calls on the widgets under it. BeginFrame orders
 * the button edges of one frame into PointerDown, PointerMove and PointerUp, which share data_:
 * the press picks the press and drag targets, the moves may start a drag and cancel the click, and
 * the release settles the click, ends the drag and clears the targets. A target is found by
 * raycasting and then climbing to an ancestor with the wanted handler. Targets are read again
 * between handler calls, because a handler may remove them.
 */
#include "platform/ui/event_system.hpp"

#include <utility>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/layout.hpp"

namespace platform {
namespace {

template <class I>
bool HasHandler(GameObject& o) {
  for (auto& c : o.components())
    if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
  return false;
}

/// The object itself or its nearest ancestor with an enabled I handler.
template <class I>
GameObject* HandlerUp(GameObject* o) {
  for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
    if (HasHandler<I>(t->gameObject())) return &t->gameObject();
  return nullptr;
}

/// Calls every enabled I handler of `o`; handlers may disable or destroy each other meanwhile.
template <class I, class F>
void Execute(GameObject* o, F&& call) {
  if (!o) return;
  // The list is complete before the first call, so a handler that changes the object's components
  // cannot disturb the loop. The handle is tested before the raw interface pointer is used.
  std::vector<std::pair<Handle<Component>, I*>> handlers;
  for (auto& c : o->components())
    if (c->isActiveAndEnabled())
      if (auto* h = dynamic_cast<I*>(c.get())) handlers.emplace_back(Handle<Component>(c.get()), h);
  for (auto& [component, handler] : handlers)
    if (component && component->isActiveAndEnabled()) call(*handler);
}

bool IsAtOrBelow(GameObject& o, GameObject& ancestor) { return o.transform().IsChildOf(ancestor.transform()); }
}  // namespace

EventSystem* EventSystem::current() { return Engine::Exists() ? Engine::Get().FindSystem<EventSystem>() : nullptr; }

// Each raycast walks the canvases again, so it sees what earlier handlers changed.
GameObject* EventSystem::RaycastAt(Vector2 p) { return ui::Raycast(p).object(); }

// A press handler wins over a nearer click handler: with a click handler on the hit label and a
// press handler on its parent, the parent is returned. PointerDown picks its target by the same
// rule.
GameObject* EventSystem::PressTargetAt(Vector2 p) {
  GameObject* hit = RaycastAt(p);
  if (GameObject* down = HandlerUp<IPointerDownHandler>(hit)) return down;
  return HandlerUp<IPointerClickHandler>(hit);
}

bool EventSystem::Reaches(GameObject& target, Vector2 p) {
  GameObject* hit = RaycastAt(p);
  if (!hit) return false;
  return IsAtOrBelow(*hit, target) || PressTargetAt(p) == &target;
}

bool EventSystem::IsPointerOverGameObject() const { return RaycastAt(Input::mousePosition()) != nullptr; }

void EventSystem::BeginFrame() {
  const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0), held = Input::GetMouseButton(0);
  const Vector2 pos = Input::mousePosition();
  if (down && up) {
    // Both edges since the last frame: the pointer's state now tells which came first.
    if (held) {
      // Still held after both edges means the release came first, so the old press is finished
      // before the new one overwrites data_.
      if (pressed_) PointerUp(pos);
      PointerDown(pos);
    } else {
      PointerDown(pos);
      PointerUp(pos);
    }
  } else if (down) {
    if (pressed_) PointerUp(pos);
    PointerDown(pos);
  } else if (up || (pressed_ && !held)) {
    // Also reached when the button is no longer held but no up edge was reported, so a press
    // cannot stay stuck. An up edge without a press is ignored.
    if (pressed_) PointerUp(pos);
  } else if (pressed_) {
    PointerMove(pos);
  }
  lastPosition_ = pos;
}

void EventSystem::PointerDown(Vector2 pos) {
  data_.position = pos;
  data_.pressPosition = pos;
  data_.delta = {};
  data_.dragging = false;
  data_.eligibleForClick = true;
  // Reset before any handler receives data_. While it is false, PointerMove starts the drag at the
  // first non-zero movement.
  data_.useDragThreshold = true;
  GameObject* hit = RaycastAt(pos);
  data_.pointerCurrentRaycast = hit;
  data_.rawPointerPress = hit;
  GameObject* pressed = HandlerUp<IPointerDownHandler>(hit);
  // Falling back to a click handler lets a click-only object take the click on release, though it
  // gets no down call.
  data_.pointerPress = pressed ? pressed : HandlerUp<IPointerClickHandler>(hit);
  // Searched apart from the press target, so a button can take the press while a scroll view above
  // it takes the drag.
  data_.pointerDrag = HandlerUp<IDragHandler>(hit);
  pressed_ = true;
  lastPosition_ = pos;
  if (pressed) Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
  if (GameObject* drag = data_.pointerDrag.get())
    Execute<IInitializePotentialDragHandler>(drag, [&](auto& h) { h.OnInitializePotentialDrag(data_); });
}

void EventSystem::PointerMove(Vector2 pos) {
  data_.delta = pos - lastPosition_;
  data_.position = pos;
  lastPosition_ = pos;
  GameObject* drag = data_.pointerDrag.get();
  if (!drag) return;
  if (!data_.dragging) {
    if (data_.delta == Vector2()) return;
    // Measured from the press point, not per frame, so slow movement adds up: at 4 pixels a frame
    // in one direction and a threshold of 10, the drag starts on the third frame, at 12.
    bool farEnough = (pos - data_.pressPosition).magnitude() >= pixelDragThreshold;
    if (data_.useDragThreshold && !farEnough) return;
    data_.pointerCurrentRaycast = RaycastAt(pos);
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    // Set after the begin handlers, which therefore run with dragging still false.
    data_.dragging = true;
    // The press became a drag of another object (a button inside a scroll view): no click.
    GameObject* press = data_.pointerPress.get();
    // When one object is both press and drag target, the press is kept and a release over it can
    // still click.
    if (press && press != drag) {
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
      data_.eligibleForClick = false;
      data_.pointerPress = nullptr;
      data_.rawPointerPress = nullptr;
    }
  }
  // The first OnDrag follows OnBeginDrag in the same call; later ones come even while the pointer
  // rests, with a zero delta.
  if (data_.dragging && data_.pointerDrag)
    Execute<IDragHandler>(data_.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::PointerUp(Vector2 pos) {
  data_.delta = pos - lastPosition_;
  data_.position = pos;
  lastPosition_ = pos;
  GameObject* hit = RaycastAt(pos);
  data_.pointerCurrentRaycast = hit;
  GameObject* press = data_.pointerPress.get();
  // Which object would take a click here is decided before the up handlers run (they may hide it).
  GameObject* clickHere = HandlerUp<IPointerClickHandler>(hit);
  if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
  // The last test drops the click if an up handler destroyed the target. A press taken by a
  // child's down handler gives no click when the click handler sits on its parent, since the two
  // objects differ.
  if (press && data_.eligibleForClick && press == clickHere && data_.pointerPress) {
    data_.clickCount = 1;
    data_.clickTime = Time::unscaledTime();
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
  }
  if (data_.dragging && data_.pointerDrag)
    Execute<IEndDragHandler>(data_.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
  // Cleared last, so the up, click and end-drag handlers still find the targets in data_ and
  // isPressed() still true.
  data_.pointerPress = nullptr;
  data_.rawPointerPress = nullptr;
  data_.pointerDrag = nullptr;
  data_.dragging = false;
  data_.eligibleForClick = false;
  pressed_ = false;
}

}  // namespace platform
