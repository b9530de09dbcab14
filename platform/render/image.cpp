/*
 * Turns PNG and JPEG bytes into RGBA pictures, writes pictures back as PNG and gives
 * bounds-checked access to single pixels. A file is read whole and handed to the memory decoder,
 * which checks length, signature and header dimensions in that order before any pixel is decoded;
 * the decoder's buffer is then copied into an Image. A failed read or write logs one error line
 * and comes back as nullopt or false.
 */
#include "platform/render/image.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "platform/core/log.hpp"

namespace platform::render {
namespace {
constexpr const char* kTag = "render";
constexpr int kMaxPictureSide = 8192;

// Takes ownership of `data`: the pixels are copied into the Image and the decoder's buffer is
// freed here, so the caller must not touch it again. Null means that decoding failed.
std::optional<Image> TakeDecoded(stbi_uc* data, int width, int height, const std::string& name) {
  if (!data) {
    log::Always(log::Level::Error, kTag,
                "cannot read picture '" + name + "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
    return std::nullopt;
  }
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(data, data + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(data);
  return image;
}
}  // namespace

Rgba8 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Four bytes a pixel, rows from the top: in a picture 4 wide, x = 1, y = 2 starts at byte (2 * 4
  // + 1) * 4 = 36. Widening to size_t first keeps the product out of int range limits.
  const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Writes outside the picture are dropped, so callers may draw over the edges.
void Image::Set(int x, int y, Rgba8 v) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  p[0] = v.r;
  p[1] = v.g;
  p[2] = v.b;
  p[3] = v.a;
}

Image Image::Filled(int width, int height, Rgba8 value) {
  Image image;
  // Negative sides become 0, which gives an empty picture without pixels instead of a huge
  // allocation.
  image.width = std::max(width, 0);
  image.height = std::max(height, 0);
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.Set(x, y, value);
  return image;
}

Image Image::Placeholder() {
  constexpr int kSize = 64, kCell = 8;
  Image image = Filled(kSize, kSize, {0, 0, 0, 255});
  // Cells whose column and row add up to an even number are magenta: pixel (0, 0) gives 0, (8, 0)
  // gives 1 and stays black, (8, 8) gives 2 and is magenta again.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (((x / kCell) + (y / kCell)) % 2 == 0) image.Set(x, y, {255, 0, 255, 255});
  return image;
}

std::optional<Image> DecodeImageFile(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports trouble as false instead of throwing; a folder is refused here
  // too.
  if (!std::filesystem::is_regular_file(path, ec)) {
    log::Always(log::Level::Error, kTag, "cannot read picture '" + path + "': no such file");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  // A file that exists but cannot be opened yields no bytes, which DecodeImageMemory refuses as
  // "no data".
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeImageMemory(bytes, path);
}

std::optional<Image> DecodeImageMemory(std::span<const std::uint8_t> bytes, const std::string& name) {
  const auto refuse = [&](const std::string& why) -> std::optional<Image> {
    log::Always(log::Level::Error, kTag, "cannot read picture '" + name + "': " + why);
    return std::nullopt;
  };
  if (bytes.empty()) return refuse("no data");
  // stb_image takes the length as an int, so a longer buffer would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return refuse("too large");
  // Only the formats the game ships and downloads reach the decoder: its readers of other formats
  // are less hardened against hostile bytes.
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  const auto startsWith = [&](std::span<const std::uint8_t> signature) {
    // The length is compared first, so that std::equal never reads past the end of a short buffer.
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
  };
  if (!startsWith(kPng) && !startsWith(kJpeg)) return refuse("not a PNG or JPEG picture");
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // A header may claim any size: the pixels are only allocated for a picture of sane dimensions.
  if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels))
    return refuse(stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide)
    return refuse(std::to_string(w) + " x " + std::to_string(h) + " pixels is beyond " +
                  std::to_string(kMaxPictureSide) + " a side");
  // The final 4 asks for RGBA whatever the file holds, which is the layout TakeDecoded copies;
  // `channels` only receives the file's own count. At the largest accepted size that is 8192 *
  // 8192 * 4 = 268435456 bytes.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
  return TakeDecoded(data, w, h, name);
}

bool WritePng(const Image& image, const std::string& path) {
  if (image.empty()) {
    log::Always(log::Level::Error, kTag, "cannot write '" + path + "': the picture is empty");
    return false;
  }
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // The result is not checked here: if the folder is missing, the write below fails and reports
  // it.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Written beside the target and renamed, so a full disk never leaves a half-written picture.
  const std::string partial = path + ".partial";
  if (!stbi_write_png(partial.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    std::filesystem::remove(partial, ec);
    log::Always(log::Level::Error, kTag, "cannot write '" + path + "'");
    return false;
  }
  // Replaces a picture already at `path`.
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    // Copied before the cleanup, because remove() reuses `ec` and would overwrite the reason.
    const std::string reason = ec.message();
    std::filesystem::remove(partial, ec);
    log::Always(log::Level::Error, kTag, "cannot write '" + path + "': " + reason);
    return false;
  }
  return true;
}

Rgba8 ToRgba8(Color c) {
  // Clamping first keeps the product within 0 to 255, so the cast cannot wrap; 0.5 gives 127.5,
  // which rounds to 128.
  auto to8 = [](float v) { return static_cast<std::uint8_t>(std::lround(mathf::Clamp01(v) * 255.0f)); };
  return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

}  // namespace platform::render
