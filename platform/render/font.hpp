#pragma once
// TrueType fonts through stb_truetype. Everything here is plain CPU work (no GL), so UI layout can
// measure and wrap text headless; the renderer rasterises glyphs into its atlas from the same font.
//
// Sizes are in pixels per em (a size-20 font has a 20-pixel em square), like a font size in CSS.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::render {

/// Decodes one UTF-8 code point at `pos` and advances it; malformed bytes read as U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

struct TextLine {
  std::size_t begin = 0;  // byte range of the line in the laid-out text, without the break
  std::size_t end = 0;
  float width = 0;  // pixels
};

struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0;       // widest line
  float height = 0;      // lines × line height
  float lineHeight = 0;  // distance between baselines
  float ascent = 0;      // baseline below the top of a line
};

class Font {
 public:
  /// Loads a TrueType file. On failure: one error line naming the file, and nullptr.
  static std::shared_ptr<Font> Load(const std::string& path);
  /// Finds a font by file name ("DejaVuSans-Bold" or "DejaVuSans-Bold.ttf"): first in `fontsDir`
  /// (the game's assets fonts folder, may be empty), then in the system's DejaVu folder.
  static std::shared_ptr<Font> Find(std::string_view name, const std::string& fontsDir = {});
  /// The game's default face, DejaVu Sans (regular or bold), found like `Find`. Loaded once and shared.
  static std::shared_ptr<Font> Default(bool bold = false, const std::string& fontsDir = {});

  const std::string& path() const { return path_; }
  /// Distinct for every loaded font; keys the glyph atlas.
  std::uint32_t id() const { return id_; }

  float Ascent(float size) const;   // pixels above the baseline
  float Descent(float size) const;  // pixels below the baseline (positive)
  float LineHeight(float size) const;
  /// Width of the widest line of `text` ('\n' breaks lines), in pixels.
  float MeasureWidth(std::string_view text, float size) const;
  /// Splits `text` into lines at '\n' and, when `wrapWidth` > 0, at spaces so that no line is wider
  /// than `wrapWidth` (a single word wider than that keeps a line of its own).
  TextLayout Layout(std::string_view text, float size, float wrapWidth = 0) const;

  // Glyph-level access used by the renderer's atlas.
  int GlyphIndex(char32_t codepoint) const;
  /// Horizontal advance of a glyph plus the kerning toward the next one (0 = none), in pixels.
  float Advance(int glyph, int nextGlyph, float size) const;
  /// Scale from font units to pixels for `size`.
  float Scale(float size) const;
  /// Rasterises a glyph at integer pixel size into `out` (8-bit coverage, `stride` bytes a row).
  /// `box` receives x0, y0, x1, y1 relative to the pen on the baseline (y down).
  void GlyphBox(int glyph, float size, int box[4]) const;
  void RasterizeGlyph(int glyph, float size, std::uint8_t* out, int width, int height, int stride) const;

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

 private:
  Font() = default;
  struct Info;
  struct ShapedGlyph {
    std::size_t offset;  // byte offset of the glyph's code point in the text
    int glyph;
  };
  /// Glyphs of `text` and the pen position before each (font units, kerning included).
  void Shape(std::string_view text, std::vector<ShapedGlyph>& glyphs, std::vector<int>& pen) const;
  int AdvanceUnits(int glyph) const;
  int KernUnits(int glyph, int nextGlyph) const;

  std::string path_;
  std::uint32_t id_ = 0;
  std::vector<unsigned char> data_;
  std::unique_ptr<Info> info_;
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;  // font units
  mutable std::unordered_map<char32_t, int> glyphCache_;
  mutable std::vector<int> advanceCache_;  // by glyph index; INT_MIN = not looked up yet
  mutable std::unordered_map<std::uint64_t, int> kernCache_;
};

}  // namespace platform::render
