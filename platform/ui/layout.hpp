#pragma once
// The canvas walk: where every user-interface object lies on the screen, what the renderer draws
// and in which order, and which widget a touch at a screen point reaches.
//
// Draw order: root canvases by sortingOrder (then hierarchy order); inside a canvas, depth first in
// hierarchy order, a parent before its children, the last sibling on top. Touches go to the topmost
// widget that catches them: active and enabled, `raycastTarget`, no CanvasGroup above it with
// `blocksRaycasts` off, the point inside its rectangle and inside every mask that clips it.
// Screen pixels have their origin at the bottom-left corner, y up.

#include <array>
#include <optional>
#include <vector>

#include "platform/scene/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect.hpp"

namespace platform::ui {

/// Where an object of a canvas tree lies and what its groups and masks say.
struct Node {
  Canvas* canvas = nullptr;  ///< the root canvas
  Rect rect;                 ///< in the object's own units
  Affine2D toScreen;         ///< own units → screen pixels
  bool clipped = false;      ///< a mask above clips it to `clip`
  Rect clip;                 ///< screen pixels
  float alpha = 1.0f;        ///< product of the canvas groups' alphas
  bool blocksRaycasts = true;
  bool interactable = true;  ///< every canvas group above allows interaction
};

/// The object's node, or none when it is in no enabled root canvas. Lays out its ancestors.
std::optional<Node> Resolve(GameObject& object);
/// Screen-pixel bounds of the object's rectangle; none outside a canvas.
std::optional<Rect> ScreenRect(GameObject& object);
/// The screen point at the centre of the object's rectangle; none outside a canvas.
std::optional<Vector2> ScreenCenter(GameObject& object);
/// Active in the hierarchy, in an active root canvas, and some of its rectangle is on the screen and
/// outside what its masks clip away (canvas-group alpha does not count: a faded page is still there).
bool IsOnScreen(GameObject& object);

enum class GraphicKind { Image, RawImage, Text, Other };

/// One widget to draw.
struct DrawItem {
  Graphic* graphic = nullptr;
  GraphicKind kind = GraphicKind::Other;
  Canvas* canvas = nullptr;
  /// The widget's rectangle in its own units (an Image's `DrawnRect`: preserveAspect applied).
  Rect rect;
  /// Own units → screen pixels (bottom-left origin, y up); turns and scales included.
  Affine2D toScreen;
  /// `rect`'s corners on the screen: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector2, 4> corners{};
  /// The corners' bounds.
  Rect screenRect;
  bool clipped = false;
  Rect clip;  ///< screen pixels
  /// Canvas groups' alpha; multiply it into `color.a`.
  float alpha = 1.0f;
  /// The graphic's colour with its transition tint.
  Color color;
  /// Screen pixels per own unit along x and y (for sharp text: font size × scale).
  Vector2 scale{1, 1};
};

/// Every visible widget of every root canvas, bottom first. Leaves out inactive or disabled ones,
/// fully transparent ones (alpha 0), fully clipped ones, and hidden mask graphics.
std::vector<DrawItem> DrawList();

/// A widget that catches touches at a screen point.
struct Hit {
  Graphic* graphic = nullptr;
  GameObject* object() const { return graphic ? &graphic->gameObject() : nullptr; }
};
/// The topmost widget catching a touch at `screenPoint`; empty when the touch reaches the 3D view.
Hit Raycast(Vector2 screenPoint);
/// All widgets catching a touch at `screenPoint`, topmost first.
std::vector<Hit> RaycastAll(Vector2 screenPoint);

/// Lays out every active object of every root canvas (Transforms follow anchors after a screen
/// resize, and pick up positions tweens wrote).
void UpdateLayout();

/// Runs UpdateLayout each frame after the LateUpdate calls (DrawList lays out by itself as well).
/// Created with the first canvas.
class LayoutSystem : public EngineSystem {
 public:
  void Render() override;
};

/// For a renderer with the origin at the top-left corner and y down: the rectangle in own units
/// (y flipped) and the map to such pixels, so texts stay upright.
struct TopDownPlacement {
  Rect box;
  Affine2D transform;
};
TopDownPlacement ToTopDown(const Rect& rect, const Affine2D& toScreen, float screenHeight);

}  // namespace platform::ui
