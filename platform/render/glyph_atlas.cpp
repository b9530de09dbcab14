/*
 * Hands out texture rectangles for glyphs, rasterising each one the first time its font, size and
 * index are asked for together. Glyphs fill a shelf left to right, and a new shelf opens below
 * when the row runs out. Each change widens one dirty row range, which the uploader reads and then
 * resets.
 */
#include "platform/render/glyph_atlas.hpp"

#include <algorithm>
#include <cstring>

namespace platform::render {
namespace {
constexpr int kPadding = 1;    // empty texels around each glyph so linear filtering never bleeds
constexpr int kWhiteBlock = 4;  // solid texels in the top-left corner
}  // namespace

GlyphAtlas::GlyphAtlas(int size) : size_(std::max(size, 64)), pixels_(static_cast<std::size_t>(size_) * size_, 0) {
  // Centre of the white block, where linear filtering blends only solid texels: 2 / 1024 for the
  // default size.
  whiteUv_ = (kWhiteBlock * 0.5f) / static_cast<float>(size_);
  Clear();
}

void GlyphAtlas::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  for (int y = 0; y < kWhiteBlock; ++y) std::memset(&pixels_[static_cast<std::size_t>(y) * size_], 255, kWhiteBlock);
  glyphs_.clear();
  shelfX_ = kWhiteBlock + kPadding;
  shelfY_ = 0;
  shelfHeight_ = kWhiteBlock;
  // Erased glyphs must vanish from the texture too, so all rows are dirty.
  MarkDirty(0, size_);
}

void GlyphAtlas::MarkDirty(int top, int bottom) {
  // Equal bounds mean nothing is pending. Merging with them after an upload would turn rows 13 to
  // 23 into 0 to 23.
  if (dirtyTop_ == dirtyBottom_) {
    dirtyTop_ = top;
    dirtyBottom_ = bottom;
  } else {
    dirtyTop_ = std::min(dirtyTop_, top);
    dirtyBottom_ = std::max(dirtyBottom_, bottom);
  }
}

const AtlasGlyph* GlyphAtlas::Find(const Font& font, int glyph, int pixelSize) {
  std::uint64_t key = (static_cast<std::uint64_t>(font.id()) << 40) |
                      (static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 24) |
                      static_cast<std::uint64_t>(glyph & 0xFFFFFF);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

  const float size = static_cast<float>(pixelSize);
  int box[4];
  font.GlyphBox(glyph, size, box);
  AtlasGlyph entry;
  entry.x0 = box[0];
  entry.y0 = box[1];
  entry.width = box[2] - box[0];
  entry.height = box[3] - box[1];
  // Blank glyphs are cached without taking space, so they succeed even in a full atlas.
  if (entry.width <= 0 || entry.height <= 0) {
    entry.width = entry.height = 0;
    return &glyphs_.emplace(key, entry).first->second;
  }
  // Too big for even an empty atlas, so clearing and asking again returns nullptr once more.
  if (entry.width + kPadding * 2 > size_ || entry.height + kPadding * 2 > size_) return nullptr;

  if (shelfX_ + entry.width + kPadding > size_) {  // next shelf
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + entry.height + kPadding > size_) return nullptr;
  int x = shelfX_ + kPadding, y = shelfY_ + kPadding;
  font.RasterizeGlyph(glyph, size, &pixels_[static_cast<std::size_t>(y) * size_ + x], entry.width, entry.height, size_);
  shelfX_ = x + entry.width;
  shelfHeight_ = std::max(shelfHeight_, entry.height + kPadding);
  MarkDirty(y, y + entry.height);

  const float inv = 1.0f / static_cast<float>(size_);
  entry.u0 = x * inv;
  entry.v0 = y * inv;
  entry.u1 = (x + entry.width) * inv;
  entry.v1 = (y + entry.height) * inv;
  // Map entries stay put when the table grows, so the pointer holds until `Clear`.
  return &glyphs_.emplace(key, entry).first->second;
}

}  // namespace platform::render
