/*
 * Loads TrueType files through stb_truetype, then measures, lays out and rasterises their glyphs.
 * Metrics are kept as integers in font units and turned into pixels by Scale at the end, so the
 * caches serve every size. Layout splits text at newlines, has Shape turn each paragraph into
 * glyphs and pen positions, and wraps over those. Const methods fill the glyph, advance and
 * kerning caches without a lock, so one font is for one thread at a time.
 */
#include "platform/render/font.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/core/log.hpp"

namespace platform::render {
namespace {
constexpr const char* kTag = "render";
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";
// Atomic, so fonts loaded on different threads get different ids.
std::atomic<std::uint32_t> g_nextFontId{1};
}  // namespace

struct Font::Info {
  stbtt_fontinfo info;
};

// Defined here because destroying info_ needs the complete Info type.
Font::~Font() = default;

// Needs pos inside s. Each call moves pos forward by at least one byte, even on malformed input,
// so decoding loops end.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
  constexpr char32_t kReplacement = 0xFFFD;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = byte(pos);
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) {
    ++pos;
    return kReplacement;
  }
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. E2 82 AC
  // starts as 2, becomes 0x82, then 0x20AC.
  char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    if (pos + k >= s.size() || (byte(pos + k) & 0xC0) != 0x80) {
      // Stops at the byte that broke the sequence, so it is decoded afresh: C3 41 gives a
      // replacement character and then 'A'.
      pos += k;
      return kReplacement;
    }
    cp = (cp << 6) | (byte(pos + k) & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Always(log::Level::Error, kTag, "cannot read font '" + path + "': no such file");
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());
  // stb_truetype keeps a pointer into these bytes and reads them at each query, so data_ must stay
  // unchanged for the font's whole life.
  font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  font->info_ = std::make_unique<Info>();
  // Index 0 takes the first face of a font collection; an empty file is turned away before
  // stb_truetype reads from it.
  int offset = font->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font->info_->info, font->data_.data(), offset)) {
    log::Always(log::Level::Error, kTag, "cannot read font '" + path + "': not a TrueType font");
    return nullptr;
  }
  font->path_ = path;
  font->id_ = g_nextFontId++;
  stbtt_GetFontVMetrics(&font->info_->info, &font->ascent_, &font->descent_, &font->lineGap_);
  return font;
}

std::shared_ptr<Font> Font::Find(std::string_view name, const std::string& fontsDir) {
  namespace fs = std::filesystem;
  std::string file(name);
  if (fs::path(file).extension().empty()) file += ".ttf";
  std::error_code ec;
  for (const fs::path& dir : {fs::path(fontsDir), fs::path(kSystemFontDir)}) {
    // An empty directory would make the candidate relative to the working directory.
    if (dir.empty()) continue;
    fs::path candidate = dir / file;
    // The first file found decides: if it fails to load, the next directory is not tried.
    if (fs::is_regular_file(candidate, ec)) return Load(candidate.string());
  }
  log::Always(log::Level::Error, kTag,
              "cannot find font '" + file + "' in '" + (fontsDir.empty() ? "" : fontsDir + "' or '") +
                  kSystemFontDir + "' (install fonts-dejavu-core)");
  return nullptr;
}

std::shared_ptr<Font> Font::Default(bool bold, const std::string& fontsDir) {
  static std::mutex mutex;
  static std::map<std::pair<bool, std::string>, std::shared_ptr<Font>> loaded;
  std::lock_guard lock(mutex);
  auto& slot = loaded[{bold, fontsDir}];
  // A failed search leaves the slot null, so the next call searches and logs again.
  if (!slot) slot = Find(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf", fontsDir);
  return slot;
}

// The size is the em height in pixels: with 2048 units per em, size 16 scales by 1/128 and an
// advance of 1024 units is 8 pixels.
float Font::Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info_->info, size); }
float Font::Ascent(float size) const { return ascent_ * Scale(size); }
// TrueType descent is normally negative, below the baseline; the sign is turned here, and
// LineHeight subtracts it to add its depth.
float Font::Descent(float size) const { return -descent_ * Scale(size); }
float Font::LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * Scale(size); }

int Font::GlyphIndex(char32_t codepoint) const {
  auto it = glyphCache_.find(codepoint);
  if (it != glyphCache_.end()) return it->second;
  int glyph = stbtt_FindGlyphIndex(&info_->info, static_cast<int>(codepoint));
  // Glyph 0, meaning the font lacks the character, is cached as well.
  glyphCache_.emplace(codepoint, glyph);
  return glyph;
}

int Font::AdvanceUnits(int glyph) const {
  if (glyph < 0) return 0;
  if (static_cast<std::size_t>(glyph) >= advanceCache_.size()) advanceCache_.resize(glyph + 1, INT_MIN);
  int& cached = advanceCache_[glyph];
  // INT_MIN marks an advance not read yet, since 0 is a valid one.
  if (cached == INT_MIN) {
    int bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->info, glyph, &cached, &bearing);
  }
  return cached;
}

int Font::KernUnits(int glyph, int nextGlyph) const {
  if (glyph <= 0 || nextGlyph <= 0) return 0;
  // The pair is packed with the left glyph in the high half, because kerning depends on order: 3
  // then 5 is 0x300000005.
  std::uint64_t key = (static_cast<std::uint64_t>(glyph) << 32) | static_cast<std::uint32_t>(nextGlyph);
  auto it = kernCache_.find(key);
  if (it != kernCache_.end()) return it->second;
  int kern = stbtt_GetGlyphKernAdvance(&info_->info, glyph, nextGlyph);
  kernCache_.emplace(key, kern);
  return kern;
}

float Font::Advance(int glyph, int nextGlyph, float size) const {
  return static_cast<float>(AdvanceUnits(glyph) + KernUnits(glyph, nextGlyph)) * Scale(size);
}

void Font::GlyphBox(int glyph, float size, int box[4]) const {
  float s = Scale(size);
  stbtt_GetGlyphBitmapBox(&info_->info, glyph, s, s, &box[0], &box[1], &box[2], &box[3]);
}

void Font::RasterizeGlyph(int glyph, float size, std::uint8_t* out, int width, int height, int stride) const {
  // Same scale as GlyphBox, so a bitmap sized from that box fits the glyph.
  float s = Scale(size);
  stbtt_MakeGlyphBitmap(&info_->info, out, width, height, stride, s, s, glyph);
}

void Font::Shape(std::string_view text, std::vector<ShapedGlyph>& glyphs, std::vector<int>& pen) const {
  glyphs.clear();
  pen.clear();
  for (std::size_t pos = 0; pos < text.size();) {
    // Taken before DecodeUtf8 moves pos, so it marks the character's first byte.
    std::size_t offset = pos;
    glyphs.push_back({offset, GlyphIndex(DecodeUtf8(text, pos))});
  }
  int x = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    // The pen is where a glyph starts, kerning included: advances 1000 and 1200 with kerning -50
    // give 0 and 950.
    pen.push_back(x);
    x += AdvanceUnits(glyphs[i].glyph) + (i + 1 < glyphs.size() ? KernUnits(glyphs[i].glyph, glyphs[i + 1].glyph) : 0);
  }
}

float Font::MeasureWidth(std::string_view text, float size) const {
  return Layout(text, size).width;
}

TextLayout Font::Layout(std::string_view text, float size, float wrapWidth) const {
  TextLayout layout;
  layout.lineHeight = LineHeight(size);
  layout.ascent = Ascent(size);
  const float scale = Scale(size);
  std::vector<ShapedGlyph> glyphs;
  std::vector<int> pen;
  std::size_t paragraph = 0;
  // Runs once per paragraph, so empty text yields one empty line and a trailing newline adds
  // another.
  while (true) {
    std::size_t stop = text.find('\n', paragraph);
    std::size_t end = stop == std::string_view::npos ? text.size() : stop;
    std::string_view line = text.substr(paragraph, end - paragraph);
    Shape(line, glyphs, pen);
    // Width of glyphs [first, last): pen travel to the last one plus its own advance (no kerning
    // toward a glyph that is not on the line).
    auto width = [&](std::size_t first, std::size_t last) {
      if (last <= first) return 0.0f;
      return static_cast<float>(pen[last - 1] - pen[first] + AdvanceUnits(glyphs[last - 1].glyph)) * scale;
    };
    // Turns a glyph index into a byte offset in the whole text; the index past the last glyph maps
    // to the paragraph's end.
    auto offsetOf = [&](std::size_t i) { return paragraph + (i < glyphs.size() ? glyphs[i].offset : line.size()); };
    auto addLine = [&](std::size_t first, std::size_t last) {
      float w = width(first, last);
      layout.lines.push_back({offsetOf(first), offsetOf(last), w});
      layout.width = std::fmax(layout.width, w);
    };
    if (wrapWidth <= 0) {
      addLine(0, glyphs.size());
    } else {
      // Greedy word wrap over glyph indices: extend the line word by word while it still fits.
      auto isSpace = [&](std::size_t i) { return line[glyphs[i].offset] == ' '; };
      // The line so far is [lineBegin, lineEnd), and cursor is where the next word starts.
      std::size_t lineBegin = 0, lineEnd = 0, cursor = 0;
      while (cursor < glyphs.size()) {
        std::size_t wordEnd = cursor;
        while (wordEnd < glyphs.size() && !isSpace(wordEnd)) ++wordEnd;
        // With glyphs 10 wide and a limit of 55, "aa bb cc" reaches 50 after "bb" and 80 after
        // "cc", so "aa bb" is closed and "cc" starts the next line. The second test lets a word
        // wider than the limit stand alone instead of adding an empty line before it.
        if (width(lineBegin, wordEnd) > wrapWidth && lineEnd > lineBegin) {
          addLine(lineBegin, lineEnd);
          lineBegin = cursor;
        }
        lineEnd = wordEnd;
        // Steps over one space, which belongs to no line if the break falls there; further spaces
        // count as empty words.
        cursor = wordEnd < glyphs.size() ? wordEnd + 1 : wordEnd;
      }
      addLine(lineBegin, std::max(lineEnd, lineBegin));
    }
    if (stop == std::string_view::npos) break;
    paragraph = stop + 1;
  }
  // Line spacing is not included; PaintText works out its own height for that.
  layout.height = layout.lineHeight * static_cast<float>(layout.lines.size());
  return layout;
}

}  // namespace platform::render
