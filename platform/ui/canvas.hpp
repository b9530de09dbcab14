#pragma once
// The root of a user-interface tree, drawn over the 3D view (screen-space overlay), and the group
// that fades and locks a part of it.
//
// A root canvas (one with no Canvas above it) spans the whole screen: its rectangle is the screen
// size divided by its scale, centred on its pivot, and it drives its own Transform (position at the
// screen centre, scale = the canvas scale). A Canvas below another one is laid out like any other
// object and draws in its parent's order. Root canvases draw by `sortingOrder` (higher on top), equal
// orders in hierarchy order.

#include <vector>

#include "platform/scene/reflect.hpp"
#include "platform/ui/rect.hpp"

namespace platform {

class Canvas final : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  /// Pixels per canvas unit under ConstantPixelSize.
  float scaleFactor = 1.0f;
  /// The screen size the layout was authored for, under ScaleWithScreenSize.
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  /// 0 follows the width, 1 the height, in between a logarithmic blend.
  float matchWidthOrHeight = 0.0f;
  int sortingOrder = 0;

  /// The drawable size in pixels, set by the host (window resizes); 1280 × 720 until then.
  static void SetScreenSize(int width, int height);
  static Vector2 screenSize();

  /// Pixels per canvas unit for the current screen size.
  float currentScale() const;
  /// The canvas rectangle in canvas units, centred on the origin.
  Rect rect() const;
  /// Canvas units → screen pixels.
  Affine2D toScreen() const;
  bool isRootCanvas() const;
  /// The topmost Canvas at or above this one.
  Canvas* rootCanvas();
  /// A root canvas puts its Transform at the screen centre, scaled by the canvas scale, so world
  /// positions of UI objects read as screen pixels. Done by every layout; nothing for nested canvases.
  void UpdateTransform();
  /// Enabled root canvases in active objects, in draw order (bottom first).
  static std::vector<Canvas*> RootCanvases();

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Canvas>& t);
};

/// Fades, locks and lets touches through a whole subtree. Groups nest: alphas multiply, and
/// interactable / blocksRaycasts must hold in every group up to one with `ignoreParentGroups`.
class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;  ///< used clamped to [0, 1]
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static void Reflect(TypeBuilder<CanvasGroup>& t);
};

}  // namespace platform
