#include "app/pointer.hpp"

#include <cstdio>

#include "platform/ui/layout.hpp"

namespace crashgame::app {

std::optional<platform::Vector2> WidgetCentre(platform::GameObject& target, CanvasSize canvas, std::string& why) {
  if (!target.activeInHierarchy()) {
    why = "not on screen ('" + target.name() + "' is inactive)";
    return std::nullopt;
  }
  auto node = platform::ui::Resolve(target);
  auto rect = platform::ui::ScreenRect(target);
  auto centre = platform::ui::ScreenCenter(target);
  if (!node || !rect || !centre) {
    why = "'" + target.name() + "' is not on screen (it is in no enabled canvas)";
    return std::nullopt;
  }
  // Where a player can touch it: on the screen and inside the masks that clip it.
  platform::Rect touchable = platform::Rect::Intersect(
      *rect, platform::Rect(0, 0, static_cast<float>(canvas.width), static_cast<float>(canvas.height)));
  if (node->clipped) touchable = platform::Rect::Intersect(touchable, node->clip);
  if (touchable.empty()) {
    char where[160];
    std::snprintf(where, sizeof where, "not on screen (it spans x %.0f..%.0f, y %.0f..%.0f of a %d x %d screen)",
                  rect->xMin(), rect->xMax(), rect->yMin(), rect->yMax(), canvas.width, canvas.height);
    why = where;
    return std::nullopt;
  }
  // The centre, unless part of the widget hangs off the screen: then the centre of what shows.
  return touchable.Contains(*centre) ? *centre : touchable.center();
}

}  // namespace crashgame::app
