/*
 * Gathers UI rectangles, pictures and text into CPU-side vertex, index and command lists and draws
 * them together later. BeginUi opens the pass, the Draw methods add triangles through AddUiQuad or
 * AddUiTriangles, and EndUi sends the lists to GL through FlushUi. UseBatch starts a new command
 * when texture, coverage mode or scissor changes, so things are painted in the order of the calls.
 * Text, plain rectangles and pictures without a texture share one glyph atlas, and a glyph that
 * finds no room there forces a flush in the middle of the pass.
 */
#include <algorithm>
#include <cmath>

#include "platform/render/render_device_internal.hpp"

namespace platform::render {
using namespace detail;

// Rounds the clip outwards to whole pixels, so a partly covered pixel stays inside. With a
// drawable 600 high and a clip at y 10.5 of height 20, top is 10, the box height is 31 - 10 = 21
// and box.y is 600 - 31 = 569.
ScissorBox RenderDevice::Impl::CurrentScissor() const {
  if (clipStack.empty()) return {};
  const UiRect& c = clipStack.back();
  ScissorBox box;
  box.enabled = true;
  box.x = static_cast<GLint>(std::floor(c.x));
  box.width = static_cast<GLsizei>(std::ceil(c.right()) - box.x);
  GLint top = static_cast<GLint>(std::floor(c.y));
  box.height = static_cast<GLsizei>(std::ceil(c.bottom()) - top);
  box.y = height - (top + box.height);  // GL counts rows from the bottom
  return box;
}

/// False when the clip in force hides everything within these bounds.
bool RenderDevice::Impl::Visible(float x0, float y0, float x1, float y1) const {
  if (clipStack.empty()) return true;
  const UiRect& c = clipStack.back();
  // A zero-sized clip, which UiRect::Intersect returns for rectangles that do not meet, hides
  // everything. Bounds that merely touch an edge of the clip count as hidden too.
  return c.width > 0 && c.height > 0 && x1 > c.x && y1 > c.y && x0 < c.right() && y0 < c.bottom();
}

/// Continues the last batch when texture and clip are the same, else starts a new one.
void RenderDevice::Impl::UseBatch(GLuint tex, bool coverage) {
  ScissorBox scissor = CurrentScissor();
  // Compares with the last command alone: textures A, B, A make three commands, because joining
  // the third to the first would paint it beneath B.
  if (uiCommands.empty() || uiCommands.back().texture != tex || uiCommands.back().coverage != coverage ||
      !(uiCommands.back().scissor == scissor)) {
    // The range starts at the present end of uiIndices with a count of 0, so callers must call
    // this before they push indices and must then raise indexCount themselves.
    uiCommands.push_back({tex, coverage, scissor, uiIndices.size(), 0});
  }
}

/// Appends triangles (positions in canvas pixels, uvs in the texture).
void RenderDevice::Impl::AddUiTriangles(std::span<const Vector2> positions, std::span<const Vector2> uvs, Rgba8 color,
                                        GLuint tex, bool coverage) {
  if (positions.empty()) return;
  UseBatch(tex, coverage);
  auto base = static_cast<std::uint32_t>(uiVertices.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    uiVertices.push_back({{positions[i].x, positions[i].y}, {uvs[i].x, uvs[i].y}, color});
    uiIndices.push_back(base + static_cast<std::uint32_t>(i));
  }
  uiCommands.back().indexCount += positions.size();
}

// The bounds are taken over all four corners because a rotation may have moved any of them to the
// outside. With 8 vertices already queued, base is 8 and the two triangles are 8, 9, 10 and 8, 10,
// 11.
void RenderDevice::Impl::AddUiQuad(const std::array<Vector2, 4>& corners, Vector2 uv0, Vector2 uv1, Rgba8 color,
                                   GLuint tex, bool coverage) {
  // corners: top-left, top-right, bottom-right, bottom-left
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vector2& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  if (!Visible(x0, y0, x1, y1)) return;
  UseBatch(tex, coverage);
  auto base = static_cast<std::uint32_t>(uiVertices.size());
  uiVertices.push_back({{corners[0].x, corners[0].y}, {uv0.x, uv0.y}, color});
  uiVertices.push_back({{corners[1].x, corners[1].y}, {uv1.x, uv0.y}, color});
  uiVertices.push_back({{corners[2].x, corners[2].y}, {uv1.x, uv1.y}, color});
  uiVertices.push_back({{corners[3].x, corners[3].y}, {uv0.x, uv1.y}, color});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) uiIndices.push_back(base + i);
  uiCommands.back().indexCount += 6;
}

void RenderDevice::Impl::UploadAtlas() {
  // Equal limits mean that no row has changed since the last upload.
  if (atlas.dirtyTop() == atlas.dirtyBottom()) return;
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  // Rows are one byte per pixel and tightly packed; GL's default alignment of 4 would misread them
  // when the atlas size is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, atlas.dirtyTop(), atlas.size(), atlas.dirtyBottom() - atlas.dirtyTop(), GL_RED,
                  GL_UNSIGNED_BYTE, atlas.pixels().data() + static_cast<std::size_t>(atlas.dirtyTop()) * atlas.size());
  atlas.MarkUploaded();
}

void RenderDevice::Impl::FlushUi() {
  if (uiCommands.empty()) return;
  // Queued quads may point at glyphs whose pixels are still only in memory, so the upload has to
  // come before the draws.
  UploadAtlas();
  glUseProgram(uiProgram.id);
  // Bottom and top are swapped to make y grow downwards, as canvas pixels do.
  Matrix4x4 projection = Matrix4x4::Ortho(0, static_cast<float>(width), static_cast<float>(height), 0, -1, 1);
  glUniformMatrix4fv(uiProgram.transform, 1, GL_FALSE, projection.m);
  glUniform1i(uiProgram.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIndices.size() * sizeof(std::uint32_t)),
               uiIndices.data(), GL_STREAM_DRAW);
  for (const UiCommand& cmd : uiCommands) {
    if (cmd.scissor.enabled) {
      if (cmd.scissor.width <= 0 || cmd.scissor.height <= 0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(cmd.scissor.x, cmd.scissor.y, cmd.scissor.width, cmd.scissor.height);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, cmd.texture);
    glUniform1f(uiProgram.coverage, cmd.coverage ? 1.0f : 0.0f);
    // GL takes the start as a byte offset into the index buffer: firstIndex 12 becomes 48.
    Draw(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
         reinterpret_cast<void*>(cmd.firstIndex * sizeof(std::uint32_t)));
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  // The lists are emptied but inUi and the clip stack are left alone, so drawing can go on after a
  // flush in mid-pass.
  uiVertices.clear();
  uiIndices.clear();
  uiCommands.clear();
}

/// The atlas entry for a glyph; when the atlas is full, draws what is queued and starts it afresh.
const AtlasGlyph* RenderDevice::Impl::Glyph(const Font& font, int glyph, int pixelSize) {
  if (const AtlasGlyph* g = atlas.Find(font, glyph, pixelSize)) return g;
  // Queued quads hold uvs into the present atlas, so they must be drawn before Clear gives their
  // space to other glyphs. The second Find may still return null, which DrawText checks for.
  FlushUi();
  atlas.Clear();
  return atlas.Find(font, glyph, pixelSize);
}

void RenderDevice::BeginUi() {
  Impl& r = *impl_;
  if (r.inScene) EndScene();
  r.EnsureCleared();
  r.inUi = true;
  r.clipStack.clear();
  // UI is layered by paint order, not depth, and a mirroring transform reverses the winding, so
  // both tests are off.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  r.ApplyBlend(BlendMode::Alpha);
}

void RenderDevice::DrawRect(const UiRect& rect, Color color, const Transform2D& t) {
  Impl& r = *impl_;
  if (!r.inUi || rect.width <= 0 || rect.height <= 0) return;
  // Both uv corners sit on the atlas's white spot, which gives a flat colour that can share a
  // batch with text.
  Vector2 w{r.atlas.whiteU(), r.atlas.whiteV()};
  r.AddUiQuad({t.Apply({rect.x, rect.y}), t.Apply({rect.right(), rect.y}), t.Apply({rect.right(), rect.bottom()}),
               t.Apply({rect.x, rect.bottom()})},
              w, w, ToRgba8(color), r.atlasTexture, true);
}

void RenderDevice::DrawImage(const UiRect& rect, TextureHandle texture, Color tint, const ImageFill& fill,
                             const UiRect& uv, const Transform2D& t) {
  Impl& r = *impl_;
  if (!r.inUi || rect.width <= 0 || rect.height <= 0) return;
  const TextureSlot* slot = r.texture(texture);
  // No picture: a plain rectangle in the tint, drawn from the atlas so it batches with texts.
  GLuint tex = slot ? slot->id : r.atlasTexture;
  bool coverage = slot == nullptr;
  Rgba8 color = ToRgba8(tint);
  // The full picture, which is ImageFill's default, takes four shared vertices here instead of the
  // six that FillTriangles would return.
  if (fill.method == FillMethod::Horizontal && fill.amount >= 1.0f) {
    Vector2 uv0 = slot ? Vector2{uv.x, uv.y} : Vector2{r.atlas.whiteU(), r.atlas.whiteV()};
    Vector2 uv1 = slot ? Vector2{uv.right(), uv.bottom()} : uv0;
    r.AddUiQuad({t.Apply({rect.x, rect.y}), t.Apply({rect.right(), rect.y}), t.Apply({rect.right(), rect.bottom()}),
                 t.Apply({rect.x, rect.bottom()})},
                uv0, uv1, color, tex, coverage);
    return;
  }
  std::vector<Vector2> unit = FillTriangles(fill);
  if (unit.empty()) return;
  std::vector<Vector2> positions, uvs;
  positions.reserve(unit.size());
  uvs.reserve(unit.size());
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const Vector2& n : unit) {
    // The unit point is scaled into the rectangle before the transform: x 100, width 200 and n.x
    // 0.25 give 150. The uv below uses the same fraction, so a partial fill crops the picture
    // rather than squeezing it.
    Vector2 p = t.Apply({rect.x + n.x * rect.width, rect.y + n.y * rect.height});
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
    positions.push_back(p);
    uvs.push_back(slot ? Vector2{uv.x + n.x * uv.width, uv.y + n.y * uv.height}
                       : Vector2{r.atlas.whiteU(), r.atlas.whiteV()});
  }
  if (!r.Visible(x0, y0, x1, y1)) return;
  r.AddUiTriangles(positions, uvs, color, tex, coverage);
}

void RenderDevice::DrawText(const Font& font, std::string_view text, const UiRect& box, const TextStyle& style,
                            const Transform2D& t) {
  Impl& r = *impl_;
  if (!r.inUi || text.empty()) return;
  const int pixelSize = std::max(1, mathf::RoundToInt(style.size));
  const float size = static_cast<float>(pixelSize);
  TextLayout layout = font.Layout(text, size, style.wrap ? box.width : 0.0f);
  const float lineStep = layout.lineHeight * style.lineSpacing;
  // Line spacing widens the steps between lines but not the last line: three lines of height 20 at
  // spacing 1.5 take 30 * 2 + 20 = 80.
  const float blockHeight = lineStep * static_cast<float>(layout.lines.size() - 1) + layout.lineHeight;
  float top = box.y;
  if (style.verticalAlign == TextVerticalAlign::Middle)
    top += (box.height - blockHeight) * 0.5f;
  else if (style.verticalAlign == TextVerticalAlign::Bottom)
    top += box.height - blockHeight;
  // Whole-pixel glyph placement keeps small text crisp; only possible without rotation or scale.
  const bool snap = t.translationOnly();
  // Rounds the final canvas position, then takes the offset off again because Apply adds it later:
  // v 10.3 with offset 0.5 rounds to 11 and returns 10.5.
  auto place = [&](float v, float offset) { return snap ? std::round(v + offset) - offset : v; };
  const Rgba8 color = ToRgba8(style.color);

  for (std::size_t li = 0; li < layout.lines.size(); ++li) {
    const TextLine& line = layout.lines[li];
    float x = box.x;
    if (style.align == TextAlign::Center)
      x += (box.width - line.width) * 0.5f;
    else if (style.align == TextAlign::Right)
      x += box.width - line.width;
    const float baseline = place(top + lineStep * static_cast<float>(li) + layout.ascent, t.ty);
    std::string_view s = text.substr(line.begin, line.end - line.begin);
    std::size_t pos = 0;
    int glyph = pos < s.size() ? font.GlyphIndex(DecodeUtf8(s, pos)) : -1;
    while (glyph >= 0) {
      // Decoded one glyph ahead because Advance takes the pair; -1 marks the end of the line.
      int next = pos < s.size() ? font.GlyphIndex(DecodeUtf8(s, pos)) : -1;
      // A glyph without pixels adds no quad but still moves x on.
      if (const AtlasGlyph* g = r.Glyph(font, glyph, pixelSize); g && g->width > 0) {
        float gx = place(x, t.tx) + static_cast<float>(g->x0);
        float gy = baseline + static_cast<float>(g->y0);
        float gw = static_cast<float>(g->width), gh = static_cast<float>(g->height);
        r.AddUiQuad({t.Apply({gx, gy}), t.Apply({gx + gw, gy}), t.Apply({gx + gw, gy + gh}), t.Apply({gx, gy + gh})},
                    {g->u0, g->v0}, {g->u1, g->v1}, color, r.atlasTexture, true);
      }
      // x itself stays unrounded, so the snapping of single glyphs does not add up along the line.
      x += font.Advance(glyph, next > 0 ? next : 0, size);
      glyph = next;
    }
  }
}

void RenderDevice::PushClip(const UiRect& rect) {
  Impl& r = *impl_;
  // Stored already cut to the enclosing clip, so the top entry alone is enough for Visible and
  // CurrentScissor, and a nested clip can't reach outside its parent.
  r.clipStack.push_back(r.clipStack.empty() ? rect : UiRect::Intersect(r.clipStack.back(), rect));
}

void RenderDevice::PopClip() {
  if (!impl_->clipStack.empty()) impl_->clipStack.pop_back();
}

void RenderDevice::EndUi() {
  Impl& r = *impl_;
  if (!r.inUi) return;
  r.FlushUi();
  r.inUi = false;
  glDisable(GL_BLEND);
}

}  // namespace platform::render
