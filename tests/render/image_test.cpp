// Pictures without a window: decoding, the placeholder, PNG writing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/log_capture.hpp"
#include "platform/render/image.hpp"

using namespace platform::render;
using testsupport::LogCapture;

namespace {

// Goes through a real file in the temp directory; the folder is deleted first, so a run cannot
// pass on a picture left by an earlier one.
TEST(ImageTest, PngRoundTripKeepsEveryPixel) {
  // Unequal odd sides make swapped dimensions or a wrong row length show up in the comparison.
  Image image = Image::Filled(7, 5, {10, 20, 30, 255});
  image.Set(0, 0, {255, 0, 0, 255});
  // The last pixel, (6, 4), is half transparent, so a round trip that drops alpha or multiplies
  // colour by it fails.
  image.Set(6, 4, {0, 0, 255, 128});
  auto path = std::filesystem::temp_directory_path() / "render_test_out" / "round_trip.png";
  std::filesystem::remove_all(path.parent_path());
  ASSERT_TRUE(WritePng(image, path.string()));  // also creates the folder
  std::optional<Image> back = DecodeImageFile(path.string());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 7);
  EXPECT_EQ(back->height, 5);
  EXPECT_EQ(back->pixels, image.pixels);
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".partial"));
  std::filesystem::remove_all(path.parent_path());
}

// The capture collects errors for the whole test, so the expected count climbs from 1 to 4, one
// per refused call.
TEST(ImageTest, UnreadablePicturesGiveOneErrorLineNamingThem) {
  LogCapture capture;
  EXPECT_FALSE(DecodeImageFile("/nonexistent/car_red.png").has_value());
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_NE(capture.errors[0].find("/nonexistent/car_red.png"), std::string::npos);

  // The braces around the stream below close it, which flushes the text to disk before the decoder
  // opens the file.
  auto junk = std::filesystem::temp_directory_path() / "render_test_junk.png";
  { std::ofstream(junk) << "not a picture at all"; }
  EXPECT_FALSE(DecodeImageFile(junk.string()).has_value());
  ASSERT_EQ(capture.errors.size(), 2u);
  EXPECT_NE(capture.errors[1].find(junk.string()), std::string::npos);
  std::filesystem::remove(junk);

  const std::uint8_t bytes[] = {1, 2, 3, 4};
  EXPECT_FALSE(DecodeImageMemory(bytes, "https://example.test/promo.png").has_value());
  ASSERT_EQ(capture.errors.size(), 3u);
  EXPECT_NE(capture.errors[2].find("https://example.test/promo.png"), std::string::npos);

  EXPECT_FALSE(WritePng(Image{}, "/tmp/render_test_empty.png"));
  EXPECT_EQ(capture.errors.size(), 4u);
}

TEST(ImageTest, PlaceholderIsAMagentaAndBlackChecker) {
  Image p = Image::Placeholder();
  ASSERT_FALSE(p.empty());
  int magenta = 0, black = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      Rgba8 c = p.At(x, y);
      magenta += c == Rgba8{255, 0, 255, 255};
      black += c == Rgba8{0, 0, 0, 255};
    }
  // The sum covering the whole picture proves that no third colour occurs; the equal counts then
  // prove an even split.
  EXPECT_EQ(magenta + black, p.width * p.height);
  EXPECT_EQ(magenta, black);
  EXPECT_NE(p.At(0, 0), p.At(p.width / 8, 0));  // neighbouring cells differ
}

}  // namespace
