#pragma once
// Widgets that draw: texts, images and raw images, and the masks that clip what lies below them.
// Each sits on an object of a canvas tree; its rectangle is its RectTransform's. The renderer reads
// them through ui::DrawList() (layout.hpp).

#include <memory>
#include <string>

#include "platform/scene/reflect.hpp"
#include "platform/ui/rect.hpp"
#include "platform/ui/texture.hpp"

namespace platform {

class RectTransform;

/// Base of every drawn widget.
class Graphic : public Component {
 public:
  Color color = Color::white();
  /// Catches touches (and so hides what lies below it from them).
  bool raycastTarget = true;

  /// A tint multiplied into `color` at draw time, set by button transitions and toggles (not saved).
  Color rendererColor() const { return rendererColor_; }
  void setRendererColor(Color c) { rendererColor_ = c; }
  /// `color` × the tint: what the renderer draws with (before the canvas groups' alpha).
  Color drawColor() const { return color * rendererColor_; }
  RectTransform* rectTransform() const;

  static void Reflect(TypeBuilder<Graphic>& t);

 protected:
  Graphic() = default;

 private:
  Color rendererColor_ = Color::white();
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  Text() { color = Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1); }

  std::string text;
  /// A font file under the assets ("fonts/DejaVuSans-Bold.ttf"); empty: the game's default font.
  std::string font;
  /// Canvas units per em.
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  /// Shrinks or grows the size within [minSize, maxSize] to fit the rectangle (done by the renderer).
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
  /// A drop shadow painted under the letters (alpha 0: none), `shadowOffset` canvas units away
  /// (x right, y up): keeps titles readable on every sky.
  Color shadowColor{0, 0, 0, 0};
  Vector2 shadowOffset{2, -2};

  bool bold() const { return fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic; }
  bool italic() const { return fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic; }

  static void Reflect(TypeBuilder<Text>& t);
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  Res<Sprite> sprite;
  /// Shown instead of `sprite` while set (button sprite swaps); not saved.
  std::shared_ptr<Sprite> overrideSprite;
  /// Keeps the picture's proportions inside the rectangle (centred on the pivot).
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
  /// Radial360: the start of the sweep, 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;

  /// Share of the picture shown, in [0, 1] (1: all of it).
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);
  /// What is drawn: `overrideSprite`, else `sprite` (may be null: a plain coloured rectangle).
  Sprite* activeSprite() const { return overrideSprite ? overrideSprite.get() : sprite.get(); }
  void SetSprite(std::shared_ptr<Sprite> s, std::string path = {});
  /// The part of `rect` the picture covers: all of it, or with `preserveAspect` the largest part of
  /// the picture's proportions, placed by `pivot`.
  Rect DrawnRect(const Rect& rect, Vector2 pivot) const;

  void OnAfterLoad() override;
  static void Reflect(TypeBuilder<Image>& t);

 private:
  float fillAmount_ = 1.0f;
};

/// Shows a texture as it is (downloaded pictures).
class RawImage : public Graphic {
 public:
  Res<Texture2D> texture;
  /// The part of the texture shown, normalised, (0, 0) the top-left corner.
  Rect uvRect{0, 0, 1, 1};

  void SetTexture(std::shared_ptr<Texture2D> t, std::string path = {});
  static void Reflect(TypeBuilder<RawImage>& t);
};

/// Clips the objects below to this object's rectangle (its screen bounds); the object's own graphic
/// is drawn unless `showMaskGraphic` is false. Touches outside the rectangle miss what it clips.
class Mask final : public Component {
 public:
  bool showMaskGraphic = true;
  static void Reflect(TypeBuilder<Mask>& t);
};

/// Clips the objects below to this object's rectangle, with no graphic of its own.
class RectMask2D final : public Component {
 public:
  static void Reflect(TypeBuilder<RectMask2D>& t);
};

}  // namespace platform
