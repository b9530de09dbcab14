#pragma once
// Pictures in memory, shared by the whole engine without GL: widgets hold them, the renderer uploads
// them (again whenever `version()` has changed), downloads decode into them.
//
// Resource loaders are registered for both types, so scene fields `Res<Texture2D>` and `Res<Sprite>`
// name PNG or JPEG files under the assets ("textures/coin.png"). A file that cannot be read gives one
// error line naming it and the magenta placeholder, never a crash.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/ui/rect.hpp"

namespace platform {

/// 8-bit RGBA pixels, rows from the top of the picture to its bottom.
class Texture2D {
 public:
  Texture2D() = default;
  /// A picture of `width` × `height` pixels filled with `fill` (negative sizes count as 0).
  Texture2D(int width, int height, Color fill = Color::clear());

  int width() const { return width_; }
  int height() const { return height_; }
  /// width × height × 4 bytes.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  /// Bumped by every change of size or pixels.
  std::uint64_t version() const { return version_; }
  /// True for the stand-in of a picture that could not be read.
  bool isPlaceholder() const { return placeholder_; }

  /// Replaces the picture by a PNG or JPEG in `bytes` (a download). On failure: one error line
  /// naming `name` and the reason, false, and the picture unchanged.
  bool LoadImage(std::span<const std::uint8_t> bytes, const std::string& name = "picture");
  /// Same from a file.
  bool LoadFile(const std::string& path);
  /// Replaces the pixels; `rgba` must hold width × height × 4 bytes (else an error line and false).
  bool SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
  /// Column `x`, row `y` from the top; outside the picture reads transparent black.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);

  /// The stand-in picture: an 8 × 8 magenta and black checker.
  static std::shared_ptr<Texture2D> Placeholder();
  /// Loads a file, or gives the placeholder after one error line naming the file.
  static std::shared_ptr<Texture2D> LoadOrPlaceholder(const std::string& path);

  std::string name;

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
  bool placeholder_ = false;
};

/// The part of a texture a widget shows, with the border that 9-slice drawing keeps unstretched.
class Sprite {
 public:
  std::shared_ptr<Texture2D> texture;
  /// In texture pixels, (x, y) the top-left corner of the part (rows count from the top).
  Rect rect;
  /// Pixels kept unstretched at each edge: left, bottom, right, top.
  Vector4 border;
  Vector2 pivot{0.5f, 0.5f};
  std::string name;

  /// The whole texture when `rect` is empty.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {},
                                        Vector2 pivot = {0.5f, 0.5f}, Vector4 border = {});
  /// Width and height in pixels.
  Vector2 size() const { return rect.size(); }
  /// `rect` in normalised texture coordinates, (0, 0) the top-left corner of the texture.
  Rect uvRect() const;
};

}  // namespace platform
