#pragma once
// The UI components of one object, found in one pass over its components (the canvas walk visits
// every object of every canvas each frame, so it avoids a search per component class).

#include <typeinfo>

#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"

namespace platform::ui::detail {

struct Parts {
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;  ///< enabled only
  CanvasGroup* group = nullptr;  ///< enabled only
  Mask* mask = nullptr;  ///< enabled only
  RectMask2D* rectMask = nullptr;  ///< enabled only
  Graphic* graphic = nullptr;  ///< the first enabled one
};

inline Parts PartsOf(const GameObject& o) {
  Parts p;
  for (auto& c : o.components()) {
    if (c->destroyed()) continue;
    Component* raw = c.get();
    const std::type_info& t = typeid(*raw);
    if (t == typeid(RectTransform)) {
      if (!p.rect) p.rect = static_cast<RectTransform*>(raw);
    } else if (t == typeid(Canvas) || t == typeid(CanvasGroup) || t == typeid(Mask) || t == typeid(RectMask2D)) {
      if (!raw->enabled()) continue;
      if (t == typeid(Canvas) && !p.canvas) p.canvas = static_cast<Canvas*>(raw);
      if (t == typeid(CanvasGroup) && !p.group) p.group = static_cast<CanvasGroup*>(raw);
      if (t == typeid(Mask) && !p.mask) p.mask = static_cast<Mask*>(raw);
      if (t == typeid(RectMask2D) && !p.rectMask) p.rectMask = static_cast<RectMask2D*>(raw);
    } else if (!p.graphic && raw->enabled()) {
      p.graphic = dynamic_cast<Graphic*>(raw);
    }
  }
  return p;
}

}  // namespace platform::ui::detail
