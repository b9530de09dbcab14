#pragma once
// Where a player presses to hit a target's widget.

#include <optional>
#include <string>

#include "app/host.hpp"
#include "platform/core/math.hpp"
#include "platform/scene/object.hpp"

namespace crashgame::app {

/// The centre of `target`'s widget in pointer coordinates (pixels, origin bottom-left) when the
/// widget is on the screen; otherwise nothing, with the reason in `why`.
std::optional<platform::Vector2> WidgetCentre(platform::GameObject& target, CanvasSize canvas, std::string& why);

}  // namespace crashgame::app
