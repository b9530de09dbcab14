/*
 * Puts a number on the text widget found in Awake and schedules the object's removal from
 * OnEnable.
 */
#include "session/c_ui_points.hpp"

#include <string>

#include "platform/ui/graphic.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/selectable.hpp"
#include "session/widgets.hpp"

using namespace platform;

void C_UIPoints::Awake() { text.reset(Widgets::FindText(&gameObject())); }

// lifeTime is read at this moment, so changing it later does not move the removal.
void C_UIPoints::OnEnable() { Objects::Destroy(&gameObject(), lifeTime); }

void C_UIPoints::Display(int points) { Widgets::SetText(text, std::to_string(points)); }

void C_UIPoints::Reflect(TypeBuilder<C_UIPoints>& t) {
  t.Field("lifeTime", &C_UIPoints::lifeTime);
  t.Operation("Display", &C_UIPoints::Display);
}
PLATFORM_REGISTER_TYPE(C_UIPoints);
