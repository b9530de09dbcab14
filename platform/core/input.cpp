/*
 * Turns the raw pointer and key changes written by hosts into input that stays steady for a frame.
 * The setters update the held state at once and note presses and releases in the since-frame
 * fields. BeginFrame moves those notes into the edge fields read by the Down and Up queries, then
 * eases the vertical axis, so a change shows as an edge from the next BeginFrame on.
 */
#include "platform/core/input.hpp"

#include <map>
#include <set>

namespace platform {
namespace {
struct InputState {
  bool pointerHeld = false, pointerWasHeld = false, pointerDown = false, pointerUp = false;
  bool pointerPressedSinceFrame = false, pointerReleasedSinceFrame = false;
  Vector2 pointer;
  // The transparent comparator lets the key queries look up a string_view without building a
  // std::string.
  std::set<std::string, std::less<>> held, downEdge, upEdge, pressedSince, releasedSince;
  float vertical = 0;
};
InputState g;

constexpr float kSensitivity = 3.0f;
constexpr float kGravity = 3.0f;

float RawVertical() {
  float v = 0;
  if (g.held.count("up") || g.held.count("w")) v += 1;
  if (g.held.count("down") || g.held.count("s")) v -= 1;
  return v;
}
}  // namespace

bool Input::GetMouseButton(int button) { return button == 0 && g.pointerHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && g.pointerDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && g.pointerUp; }
Vector2 Input::mousePosition() { return g.pointer; }
int Input::touchCount() { return g.pointerHeld ? 1 : 0; }

bool Input::GetKey(std::string_view name) { return g.held.count(name) > 0; }
bool Input::GetKeyDown(std::string_view name) { return g.downEdge.count(name) > 0; }
bool Input::GetKeyUp(std::string_view name) { return g.upEdge.count(name) > 0; }

float Input::GetAxis(std::string_view axis) { return axis == "Vertical" ? g.vertical : 0.0f; }
float Input::GetAxisRaw(std::string_view axis) { return axis == "Vertical" ? RawVertical() : 0.0f; }

void Input::SetPointer(bool held, Vector2 position) {
  g.pointer = position;
  if (held && !g.pointerHeld) g.pointerPressedSinceFrame = true;
  if (!held && g.pointerHeld) g.pointerReleasedSinceFrame = true;
  g.pointerHeld = held;
}
void Input::SetPointerPosition(Vector2 position) { g.pointer = position; }

void Input::SetKey(std::string_view name, bool down) {
  std::string key(name);
  if (down) {
    // Repeated down events for a held key add no new press. A tap between two frames sets both
    // edges, even though GetKey then reads false.
    if (!g.held.count(key)) g.pressedSince.insert(key);
    g.held.insert(key);
  } else {
    if (g.held.count(key)) g.releasedSince.insert(key);
    g.held.erase(key);
  }
}

void Input::BeginFrame(float dt) {
  g.pointerDown = g.pointerPressedSinceFrame;
  g.pointerUp = g.pointerReleasedSinceFrame;
  g.pointerPressedSinceFrame = g.pointerReleasedSinceFrame = false;
  g.downEdge = std::move(g.pressedSince);
  g.upEdge = std::move(g.releasedSince);
  // A moved-from set has unspecified contents, so it is emptied before collecting again.
  g.pressedSince.clear();
  g.releasedSince.clear();

  float target = RawVertical();
  float& v = g.vertical;
  if (target != 0) {
    if ((target > 0 && v < 0) || (target < 0 && v > 0)) v = 0;  // snap through zero
    // From rest with dt 0.1, v goes 0.3, 0.6, 0.9 and then lands exactly on 1.
    v = mathf::MoveTowards(v, target, kSensitivity * dt);
  } else {
    v = mathf::MoveTowards(v, 0.0f, kGravity * dt);
  }
}

void Input::Reset() { g = InputState{}; }

}  // namespace platform
