// Font metrics and text layout, all without a window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/log_capture.hpp"
#include "platform/render/font.hpp"
#include "platform/render/glyph_atlas.hpp"

using namespace platform::render;
using testsupport::LogCapture;

namespace {

// Loads the regular default face for each test. The assertion in SetUp keeps the test bodies from
// running with a null font.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::Default(false);
    ASSERT_NE(font, nullptr) << "DejaVu Sans is missing (fonts-dejavu-core)";
  }
  std::shared_ptr<Font> font;
};

TEST_F(TextTest, WidthScalesWithSizeAndDependsOnTheGlyphs) {
  EXPECT_EQ(font->MeasureWidth("", 20), 0.0f);
  float w20 = font->MeasureWidth("Distance 120 M", 20);
  float w40 = font->MeasureWidth("Distance 120 M", 40);
  EXPECT_GT(w20, 50.0f);
  // The allowed difference is one percent of the larger width, so widths need not scale exactly.
  EXPECT_NEAR(w40, 2.0f * w20, 0.01f * w40);
  EXPECT_LT(font->MeasureWidth("iiii", 20), font->MeasureWidth("WWWW", 20));
  auto bold = Font::Default(true);
  ASSERT_NE(bold, nullptr);
  EXPECT_GT(bold->MeasureWidth("Distance 120 M", 20), w20);
}

TEST_F(TextTest, MultiLineWidthIsTheWidestLine) {
  float longLine = font->MeasureWidth("a much longer line", 18);
  EXPECT_FLOAT_EQ(font->MeasureWidth("short\na much longer line\nmid line", 18), longLine);
  // Every line break starts a new line, even at the end, so this text yields "one", "", "two" and
  // "". The height then counts four full line heights.
  TextLayout layout = font->Layout("one\n\ntwo\n", 18);
  ASSERT_EQ(layout.lines.size(), 4u);  // the empty line and the trailing break both count
  EXPECT_EQ(layout.lines[1].width, 0.0f);
  EXPECT_FLOAT_EQ(layout.height, 4 * font->LineHeight(18));
  EXPECT_GT(font->LineHeight(18), font->Ascent(18) + font->Descent(18) - 0.01f);
}

TEST_F(TextTest, WrapBreaksAtSpacesAndKeepsLongWordsWhole) {
  const std::string text = "tap and hold to boost";
  // A laid-out line stores offsets into the source text, not a copy, so this helper works only for
  // layouts made from this same string.
  auto lineText = [&](const TextLayout& layout, std::size_t i) {
    return text.substr(layout.lines[i].begin, layout.lines[i].end - layout.lines[i].begin);
  };
  // The extra unit keeps rounding from pushing "hold" to the next line. The space at the break
  // belongs to neither line: the first covers offsets 0 to 12 and the second starts at 13.
  float limit = font->MeasureWidth("tap and hold", 20) + 1.0f;
  TextLayout wrapped = font->Layout(text, 20, limit);
  ASSERT_EQ(wrapped.lines.size(), 2u);
  EXPECT_EQ(lineText(wrapped, 0), "tap and hold");
  EXPECT_EQ(lineText(wrapped, 1), "to boost");
  for (const TextLine& line : wrapped.lines) EXPECT_LE(line.width, limit);

  // The limit is one letter wide, yet words are not split: each takes its own line and overflows,
  // so index 2 is "hold".
  TextLayout narrow = font->Layout(text, 20, font->MeasureWidth("t", 20));
  ASSERT_EQ(narrow.lines.size(), 5u);  // one word a line, each wider than the limit
  EXPECT_EQ(lineText(narrow, 2), "hold");

  EXPECT_EQ(font->Layout(text, 20, 10000.0f).lines.size(), 1u);
}

TEST(Utf8Test, DecodesCodePointsAndReplacesBrokenBytes) {
  struct Case {
    std::string text;
    std::vector<char32_t> expected;
  };
  // A worked case: C3 carries the bits 3 and A9 the bits 29 (hex), and 3 shifted left by six plus
  // 29 gives E9. In the broken inputs, a truncated sequence becomes one replacement character, and
  // a valid byte after a bad one is still decoded.
  const Case cases[] = {
      {"A", {U'A'}},
      {"\xC3\xA9", {0xE9}},                // é
      {"\xE2\x82\xAC", {0x20AC}},          // €
      {"\xF0\x9F\x9A\x97", {0x1F697}},     // four-byte sequence
      {"\xFFx", {0xFFFD, U'x'}},           // invalid lead byte
      {"\xE2\x82", {0xFFFD}},              // truncated sequence
      {"\xC3x", {0xFFFD, U'x'}},           // continuation byte missing
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    // DecodeUtf8 moves pos forward itself, so it must consume at least one byte even on bad input
    // or this loop would not end.
    for (std::size_t pos = 0; pos < c.text.size();) got.push_back(DecodeUtf8(c.text, pos));
    EXPECT_EQ(got, c.expected) << "input of " << c.text.size() << " bytes";
  }
}

TEST(FontFilesTest, MissingOrBrokenFontsGiveOneErrorLineNamingTheFile) {
  LogCapture capture;
  EXPECT_EQ(Font::Load("/nonexistent/Nope.ttf"), nullptr);
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_NE(capture.errors[0].find("/nonexistent/Nope.ttf"), std::string::npos);

  // The junk is written in a block of its own, so the stream is closed and its text flushed before
  // the font is loaded.
  auto junk = std::filesystem::temp_directory_path() / "render_test_junk.ttf";
  { std::ofstream(junk) << "this is not a font"; }
  EXPECT_EQ(Font::Load(junk.string()), nullptr);
  ASSERT_EQ(capture.errors.size(), 2u);
  EXPECT_NE(capture.errors[1].find(junk.string()), std::string::npos);
  std::filesystem::remove(junk);

  // Find takes a bare face name and adds the extension itself, which is why the message is
  // searched for "NoSuchFace.ttf".
  EXPECT_EQ(Font::Find("NoSuchFace"), nullptr);
  ASSERT_EQ(capture.errors.size(), 3u);
  EXPECT_NE(capture.errors[2].find("NoSuchFace.ttf"), std::string::npos);
}

TEST(FontFilesTest, TheGameFontsFolderComesBeforeTheSystemFonts) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "render_test_fonts";
  fs::create_directories(dir);
  // The bold face is stored under the regular face's file name, so the measured width reveals
  // which file was opened. Overwriting copes with a copy left behind by an interrupted run.
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", dir / "DejaVuSans.ttf",
                fs::copy_options::overwrite_existing);
  auto own = Font::Find("DejaVuSans", dir.string());
  auto system = Font::Find("DejaVuSans");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(fs::path(own->path()).parent_path(), dir);
  EXPECT_GT(own->MeasureWidth("Garage", 20), system->MeasureWidth("Garage", 20));  // it is the bold face
  // Both fonts were found by the same name, so an id based on the name alone would clash.
  EXPECT_NE(own->id(), system->id());
  fs::remove_all(dir);
}

TEST_F(TextTest, AtlasPacksGlyphsOnceAndRefusesWhenFull) {
  GlyphAtlas atlas(128);
  int glyph = font->GlyphIndex(U'W');
  const AtlasGlyph* first = atlas.Find(*font, glyph, 24);
  ASSERT_NE(first, nullptr);
  EXPECT_GT(first->width, 10);
  EXPECT_EQ(atlas.Find(*font, glyph, 24), first);
  EXPECT_NE(atlas.Find(*font, glyph, 25), first);  // sizes are separate entries
  // A space has nothing to draw but still gets an entry of zero width, because a null result means
  // that the atlas is full.
  const AtlasGlyph* space = atlas.Find(*font, font->GlyphIndex(U' '), 24);
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->width, 0);

  // The rasterised coverage lands where the entry says.
  int covered = 0;
  for (int y = 0; y < first->height; ++y)
    for (int x = 0; x < first->width; ++x) {
      // u0 and v0 are fractions of the atlas side, so multiplying by 128 gives pixels: 0.25 would
      // be column 32. Rows are 128 bytes long, hence py * 128 + px below.
      int px = static_cast<int>(first->u0 * 128) + x, py = static_cast<int>(first->v0 * 128) + y;
      covered += atlas.pixels()[py * 128 + px] > 128;
    }
  EXPECT_GT(covered, first->width * first->height / 5);

  bool filled = false;
  // Ever larger sizes, 30, 37 and so on up to 198, each need new space, until Find returns null.
  for (int size = 30; size < 200 && !filled; size += 7) filled = atlas.Find(*font, glyph, size) == nullptr;
  EXPECT_TRUE(filled);
  atlas.Clear();
  EXPECT_EQ(atlas.glyphCount(), 0u);
  EXPECT_NE(atlas.Find(*font, glyph, 40), nullptr);
  EXPECT_EQ(atlas.pixels()[0], 255);  // the white block survives clearing
}

}  // namespace
