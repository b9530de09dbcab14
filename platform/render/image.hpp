#pragma once
// Pictures in memory: 8-bit RGBA, rows top to bottom. Decoding and PNG writing need no GL context,
// so tools and the headless host use them too.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace platform::render {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba8&) const = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, row 0 is the top row

  bool empty() const { return width <= 0 || height <= 0; }
  /// Pixel at column `x`, row `y` (0 = top). Outside the picture: transparent black.
  Rgba8 At(int x, int y) const;
  void Set(int x, int y, Rgba8 value);

  static Image Filled(int width, int height, Rgba8 value);
  /// The picture shown in place of one that could not be read: a magenta and black checker.
  static Image Placeholder();
};

/// Reads a PNG or JPEG of at most 8192 pixels a side (other formats and larger pictures are
/// refused before decoding). On failure writes one error line naming the file and the reason, and
/// returns nothing.
std::optional<Image> DecodeImageFile(const std::string& path);
/// Same for bytes already in memory (a download); `name` is what the error line calls them.
std::optional<Image> DecodeImageMemory(std::span<const std::uint8_t> bytes, const std::string& name);
/// Writes a PNG; on failure one error line naming the file, and false.
bool WritePng(const Image& image, const std::string& path);

Rgba8 ToRgba8(Color c);

}  // namespace platform::render
