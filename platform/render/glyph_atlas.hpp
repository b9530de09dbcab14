#pragma once
// One 8-bit coverage texture holding every glyph drawn so far (any font, any size) plus a solid
// white block, so that plain UI rectangles and texts share a texture and batch into few draw calls.
// Glyphs are packed on shelves as they are first needed; when the atlas is full the caller draws what
// it has queued, clears the atlas and asks again. CPU only: the renderer uploads the dirty rows.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/font.hpp"

namespace platform::render {

struct AtlasGlyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, v = 0 at the top row
  int x0 = 0, y0 = 0;                    // bitmap offset from the pen on the baseline, pixels (y down)
  int width = 0, height = 0;             // 0 for blank glyphs such as the space
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size = 1024);

  int size() const { return size_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  /// The glyph at integer pixel size `pixelSize`, rasterised on first use; nullptr when the atlas is full.
  const AtlasGlyph* Find(const Font& font, int glyph, int pixelSize);
  /// Texture coordinate of a fully covered texel (for solid rectangles).
  float whiteU() const { return whiteUv_; }
  float whiteV() const { return whiteUv_; }
  /// Empties the atlas (keeps the white block); every glyph looked up before is invalid afterwards.
  void Clear();

  /// Rows changed since the last `MarkUploaded` ([dirtyTop, dirtyBottom), empty when equal).
  int dirtyTop() const { return dirtyTop_; }
  int dirtyBottom() const { return dirtyBottom_; }
  void MarkUploaded() { dirtyTop_ = dirtyBottom_ = 0; }
  std::size_t glyphCount() const { return glyphs_.size(); }

 private:
  void MarkDirty(int top, int bottom);

  int size_;
  std::vector<std::uint8_t> pixels_;
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  int dirtyTop_ = 0, dirtyBottom_ = 0;
  float whiteUv_ = 0;
};

}  // namespace platform::render
