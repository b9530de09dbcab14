/*
 * Registers the drawn widgets and masks with the reflection system and holds the few image
 * operations that need more than a field. Text, Image and RawImage pull in Graphic's colour and
 * touch flag through Base, so a field added to Graphic's Reflect reaches all three. Runtime-only
 * state, such as the tint and the override sprite, is left out of the field lists.
 */
#include "platform/ui/graphic.hpp"

#include <algorithm>

#include "platform/ui/rect_transform.hpp"

namespace platform {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}
PLATFORM_REGISTER_TYPE(Graphic);

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Base<Graphic>()
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("fontStyle", &Text::fontStyle)
      .Field("alignment", &Text::alignment)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("bestFit", &Text::bestFit)
      .Field("minSize", &Text::minSize)
      .Field("maxSize", &Text::maxSize)
      .Field("shadowColor", &Text::shadowColor)
      .Field("shadowOffset", &Text::shadowOffset);
}
PLATFORM_REGISTER_TYPE(Text);

void Image::setFillAmount(float amount) { fillAmount_ = mathf::Clamp01(amount); }

void Image::SetSprite(std::shared_ptr<Sprite> s, std::string path) {
  // Pointer and path change together; omitting the path clears the old one, so it cannot name a
  // previous sprite.
  sprite.ptr = std::move(s);
  sprite.path = std::move(path);
}

Rect Image::DrawnRect(const Rect& rect, Vector2 pivot) const {
  const Sprite* s = activeSprite();
  // The size checks come before the divisions below, so a sprite without width or height leaves
  // the rectangle as it is.
  if (!preserveAspect || !s || !(s->rect.width > 0 && s->rect.height > 0) || rect.empty()) return rect;
  float aspect = s->rect.width / s->rect.height;
  Rect out = rect;
  // A 200 × 100 sprite has aspect 2. In a 300 × 100 rectangle (ratio 3) the width becomes 200 and
  // pivot 0.5 moves x by 50; in 100 × 100 the height becomes 50 and y moves by 25.
  if (rect.width / rect.height > aspect) {
    out.width = rect.height * aspect;
    out.x += (rect.width - out.width) * pivot.x;
  } else {
    out.height = rect.width / aspect;
    out.y += (rect.height - out.height) * pivot.y;
  }
  return out;
}

// Reflection binds fillAmount_ directly and bypasses the setter's clamp, so a stored 1.5 is
// brought back to 1 here.
void Image::OnAfterLoad() { fillAmount_ = mathf::Clamp01(fillAmount_); }

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Base<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise);
  t.Property("fill", [](const Image& i) { return i.fillAmount(); });
}
PLATFORM_REGISTER_TYPE(Image);

void RawImage::SetTexture(std::shared_ptr<Texture2D> tex, std::string path) {
  texture.ptr = std::move(tex);
  texture.path = std::move(path);
}

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
  t.Base<Graphic>().Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}
PLATFORM_REGISTER_TYPE(RawImage);

void Mask::Reflect(TypeBuilder<Mask>& t) { t.Field("showMaskGraphic", &Mask::showMaskGraphic); }
PLATFORM_REGISTER_TYPE(Mask);

void RectMask2D::Reflect(TypeBuilder<RectMask2D>&) {}
PLATFORM_REGISTER_TYPE(RectMask2D);

}  // namespace platform
