/*
 * Turns the UI draw list into calls on the render device, in list order. Paint converts each item
 * from bottom-up canvas space to the device's top-down rows, then hands it on by kind: images may
 * be cut into nine slices, raw images go straight out, and texts are sized, fitted and truncated
 * first. Fonts are looked up through a cache that lasts as long as the painter.
 */
#include "platform/render/canvas_painter.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/render_system.hpp"
#include "platform/ui/layout.hpp"

namespace platform {
namespace {

render::UiRect ToUi(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

render::Transform2D ToUi(const Affine2D& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

render::ImageFill FillOf(const Image& image) {
  render::ImageFill fill;
  // Any method other than Vertical or Radial360 is drawn as Horizontal.
  fill.method = image.fillMethod == FillMethod::Vertical    ? render::FillMethod::Vertical
                : image.fillMethod == FillMethod::Radial360 ? render::FillMethod::Radial360
                                                            : render::FillMethod::Horizontal;
  fill.amount = image.fillAmount();
  fill.origin = image.fillOrigin;
  fill.clockwise = image.fillClockwise;
  return fill;
}

// Cuts at the border widths, scaled down together when the box is too small to hold them.
std::array<float, 4> Cuts(float start, float length, float first, float last) {
  // With borders 20 and 40, a length of 100 from 0 gives cuts 0, 20, 60, 100. A length of 30
  // halves both borders and gives 0, 10, 10, 30, so the middle slice is empty but the cuts never
  // cross. The test for a positive sum keeps the division away from zero.
  float scale = first + last > length && first + last > 0 ? length / (first + last) : 1.0f;
  return {start, start + first * scale, start + length - last * scale, start + length};
}

}  // namespace

void CanvasPainter::Paint(RenderSystem& system, render::RenderDevice& device, int screenHeight) {
  const float height = static_cast<float>(screenHeight);
  for (const ui::DrawItem& item : ui::DrawList()) {
    Color color = item.color;
    color.a *= item.alpha;
    // On a 1080-pixel screen, a clip with y 100 and height 200 has yMax 300, so its top row is
    // 780. The push is matched by the pop after the switch, so a case must leave with break, not
    // return or continue.
    if (item.clipped) {
      // Clips come bottom-up; the device counts rows from the top.
      device.PushClip({item.clip.x, height - item.clip.yMax(), item.clip.width, item.clip.height});
    }
    ui::TopDownPlacement place = ui::ToTopDown(item.rect, item.toScreen, height);
    const render::UiRect box = ToUi(place.box);
    const render::Transform2D transform = ToUi(place.transform);
    switch (item.kind) {
      case ui::GraphicKind::Image:
        // The casts in this switch are unchecked and rely on kind matching the graphic's real
        // type.
        PaintImage(system, device, static_cast<const Image&>(*item.graphic), box, transform, color);
        break;
      case ui::GraphicKind::RawImage: {
        const auto& raw = static_cast<const RawImage&>(*item.graphic);
        device.DrawImage(box, system.TextureFor(raw.texture.ptr), color, {}, ToUi(raw.uvRect), transform);
        break;
      }
      case ui::GraphicKind::Text:
        PaintText(device, static_cast<const Text&>(*item.graphic), box, transform, item.scale.y, color);
        break;
      case ui::GraphicKind::Other: break;
    }
    if (item.clipped) device.PopClip();
  }
}

void CanvasPainter::PaintImage(RenderSystem& system, render::RenderDevice& device, const Image& image,
                               const render::UiRect& box, const render::Transform2D& transform, Color color) {
  const Sprite* sprite = image.activeSprite();
  // Without a texture the box is still drawn in the plain colour, and the fill still applies.
  if (!sprite || !sprite->texture) {
    device.DrawImage(box, {}, color, FillOf(image), {0, 0, 1, 1}, transform);
    return;
  }
  const render::TextureHandle texture = system.TextureFor(sprite->texture);
  const render::UiRect uv = ToUi(sprite->uvRect());
  const Vector4 border = sprite->border;  // left, bottom, right, top, in texture pixels
  const bool sliced = border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0;
  // A partial fill covers the image as one quad, so a bordered sprite that is not completely
  // filled is stretched whole instead of sliced.
  if (!sliced || image.fillAmount() < 1.0f) {
    device.DrawImage(box, texture, color, FillOf(image), uv, transform);
    return;
  }
  // Nine slices: the corners keep their size, the edges stretch one way, the middle both.
  const float texW = static_cast<float>(std::max(sprite->texture->width(), 1));
  // The minimum of 1 keeps the border divisions below from dividing by zero.
  const float texH = static_cast<float>(std::max(sprite->texture->height(), 1));
  const auto xs = Cuts(box.x, box.width, border.x, border.z);
  const auto ys = Cuts(box.y, box.height, border.w, border.y);  // top first: rows go down
  // Texture cuts are not shrunk with the box cuts: in a small box the corners show their full art,
  // squeezed. For uv 0.25 to 0.75, a texture 200 wide and borders of 20, the cuts are 0.25, 0.35,
  // 0.65, 0.75.
  const std::array<float, 4> us{uv.x, uv.x + border.x / texW, uv.right() - border.z / texW, uv.right()};
  const std::array<float, 4> vs{uv.y, uv.y + border.w / texH, uv.bottom() - border.y / texH, uv.bottom()};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      render::UiRect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      render::UiRect partUv{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
      device.DrawImage(part, texture, color, {}, partUv, transform);
    }
}

const render::Font* CanvasPainter::FontFor(const Text& text) {
  const bool bold = text.bold(), italic = text.italic();
  // Texts without a font share one entry per style, such as "*bold-italic". A named font is keyed
  // by its name alone, so bold and italic do not affect which face is loaded.
  const std::string key = text.font.empty() ? std::string(bold ? "*bold" : "*regular") + (italic ? "-italic" : "")
                                            : text.font;
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    std::shared_ptr<render::Font> font;
    if (!text.font.empty()) {
      font = render::Font::Load(Resources::FullPath(text.font));
    } else if (italic) {
      font = render::Font::Find(bold ? "DejaVuSans-BoldOblique" : "DejaVuSans-Oblique", Resources::FullPath("fonts"));
    } else {
      font = render::Font::Default(bold, Resources::FullPath("fonts"));
    }
    // A font that cannot be read was reported once; its texts use the default face from then on.
    if (!font) font = render::Font::Default(bold);
    // The result is stored even when it is null, so a failed load is not repeated for every text
    // on every frame.
    it = fonts_.emplace(key, std::move(font)).first;
  }
  // The cache keeps ownership; callers get a borrowed pointer and must handle null.
  return it->second.get();
}

void CanvasPainter::PaintText(render::RenderDevice& device, const Text& text, render::UiRect box,
                              render::Transform2D transform, float pixelsPerUnit, Color color) {
  if (text.text.empty()) return;
  const render::Font* font = FontFor(text);
  if (!font) return;
  // Glyphs are rasterised at their size on the screen. Without a turn the box goes to screen
  // pixels directly (crisp, pixel-snapped text); with one, the box is scaled and the map unscaled.
  float scale = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f;
  if (transform.b == 0 && transform.c == 0) {
    Vector2 p0 = transform.Apply({box.x, box.y}), p1 = transform.Apply({box.right(), box.bottom()});
    // A mirroring transform swaps the corners, so the minimum and absolute difference keep the
    // size positive.
    box = {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
    scale = std::fabs(transform.d);
    // The box is now in screen pixels, and keeping the old transform would apply it twice.
    transform = {};
  } else {
    box = {box.x * scale, box.y * scale, box.width * scale, box.height * scale};
    // The inverse scale is applied first and cancels the enlarged box: at scale 2 a width of 100
    // becomes 200 and is mapped back by 0.5, while glyphs are rasterised at double size.
    transform = transform * render::Transform2D::Scale({1.0f / scale, 1.0f / scale});
  }

  render::TextStyle style;
  style.color = color;
  const int anchor = static_cast<int>(text.alignment);
  // The anchors count row by row in threes, so 5 gives column 2 and row 1. The cast needs both
  // enums to keep this order.
  style.align = static_cast<render::TextAlign>(anchor % 3);
  style.verticalAlign = static_cast<render::TextVerticalAlign>(anchor / 3);
  style.wrap = text.horizontalOverflow == HorizontalWrapMode::Wrap;
  style.lineSpacing = text.lineSpacing;
  const float wrapWidth = style.wrap ? box.width : 0.0f;
  auto fits = [&](float size) {
    render::TextLayout layout = font->Layout(text.text, size, wrapWidth);
    // Spacing counts only between lines: three lines of height 20 at spacing 1.5 need 20 * (1.5 *
    // 2 + 1) = 80. The half pixel below absorbs rounding.
    float height = layout.lineHeight * (text.lineSpacing * static_cast<float>(layout.lines.size() - 1) + 1.0f);
    return height <= box.height + 0.5f && (style.wrap || layout.width <= box.width + 0.5f);
  };
  style.size = std::round(static_cast<float>(text.fontSize) * scale);
  if (text.bestFit) {
    const float smallest = std::max(1.0f, std::round(static_cast<float>(text.minSize) * scale));
    // Best fit replaces fontSize, starting at the largest size and dropping a pixel at a time,
    // with a full layout per try. It stops at the smallest size even if the text still overflows.
    style.size = std::max(smallest, std::round(static_cast<float>(text.maxSize) * scale));
    while (style.size > smallest && !fits(style.size)) style.size -= 1.0f;
  }

  std::string_view shown = text.text;
  if (text.verticalOverflow == VerticalWrapMode::Truncate) {
    // Only whole lines that fit in the box are shown.
    render::TextLayout layout = font->Layout(shown, style.size, wrapWidth);
    const float step = layout.lineHeight * text.lineSpacing;
    const float room = box.height + 0.5f - layout.lineHeight;
    // The first line needs its full height and each further one a step. With line height 20,
    // spacing 1 and a box of 50, room is 30.5, which holds one more step, so two lines stay.
    const std::size_t keep = room < 0 ? 0 : std::min(layout.lines.size(), static_cast<std::size_t>(room / step) + 1);
    if (keep == 0) return;
    if (keep < layout.lines.size()) shown = shown.substr(0, layout.lines[keep - 1].end);
  }
  if (text.shadowColor.a > 0) {
    render::TextStyle shadow = style;
    // Multiplying by the text's alpha makes the shadow fade along with it.
    shadow.color = {text.shadowColor.r, text.shadowColor.g, text.shadowColor.b, text.shadowColor.a * color.a};
    // The offset is in canvas units with y up, hence the scale and the minus: (1, -1) at scale 2
    // moves the shadow 2 right and 2 down.
    const render::UiRect moved{box.x + text.shadowOffset.x * scale, box.y - text.shadowOffset.y * scale, box.width,
                               box.height};
    device.DrawText(*font, shown, moved, shadow, transform);
  }
  // Drawn after the shadow so that the text lies on top of it.
  device.DrawText(*font, shown, box, style, transform);
}

}  // namespace platform
