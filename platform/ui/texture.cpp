/*
 * Turns picture files and raw RGBA bytes into textures, and textures into sprites for widgets to
 * draw. File loading runs from LoadFile through LoadImage, which decodes and commits the pixels;
 * LoadOrPlaceholder wraps that and swaps in a checkerboard when it fails. The loaders registered
 * at static initialisation lead scene fields into this path, the sprite loader adding a border
 * from an optional sidecar. Successful pixel changes after construction raise version_, which
 * tells a holder of an older copy to fetch the pixels again.
 */
#include "platform/ui/texture.hpp"

#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"

namespace platform {
namespace {
constexpr const char* kTag = "ui";

// Clamping comes first because the narrowing cast would wrap: 2.0 would become 510 and be stored
// as 254 instead of 255.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(mathf::RoundToInt(mathf::Clamp01(v) * 255.0f)); }

std::string Basename(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// NAME.sprite.json beside NAME.png gives a picture its 9-slice border: {"border": [left, bottom,
// right, top]} in pixels. A sidecar that does not parse is one error line, and no border.
void ReadSpriteSidecar(const std::string& picturePath, Sprite& sprite) {
  // Only the last extension is replaced, so coin.png looks for coin.sprite.json.
  std::filesystem::path sidecar = std::filesystem::path(picturePath).replace_extension(".sprite.json");
  std::ifstream in(sidecar);
  // The sidecar is optional, so its absence is silent and the border stays as it was.
  if (!in) return;
  // The false argument turns parse exceptions off. Malformed text gives a discarded value, which
  // is not an object, so it ends in the same error branch as a missing or misshapen border.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  const nlohmann::json* border = doc.is_object() && doc.contains("border") ? &doc["border"] : nullptr;
  if (!border || !border->is_array() || border->size() != 4 ||
      !std::all_of(border->begin(), border->end(), [](const nlohmann::json& v) { return v.is_number() && v >= 0; })) {
    log::Always(log::Level::Error, kTag, sidecar.string() + ": expected {\"border\": [left, bottom, right, top]}");
    return;
  }
  sprite.border = {(*border)[0].get<float>(), (*border)[1].get<float>(), (*border)[2].get<float>(),
                   (*border)[3].get<float>()};
}

// Scene fields Res<Texture2D> and Res<Sprite> load through these.
[[maybe_unused]] const bool kLoadersRegistered = [] {
  Resources::RegisterLoader<Texture2D>(
      [](const std::string& fullPath) { return Texture2D::LoadOrPlaceholder(fullPath); });
  Resources::RegisterLoader<Sprite>([](const std::string& fullPath) {
    auto sprite = Sprite::Create(Resources::Load<Texture2D>(fullPath));
    // Create copied the texture's name, which keeps the extension when the texture is a
    // placeholder; the stem names the sprite the same way in both cases.
    sprite->name = std::filesystem::path(fullPath).stem().string();
    ReadSpriteSidecar(fullPath, *sprite);
    return sprite;
  });
  return true;
}();
}  // namespace

Texture2D::Texture2D(int width, int height, Color fill) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
  const std::uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, pixels_.begin() + static_cast<long>(i));
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, const std::string& sourceName) {
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds, so the size computed below does not depend
  // on channels. No member is touched until decoding has succeeded, which keeps the old picture on
  // failure.
  stbi_uc* data = bytes.empty() ? nullptr
                                : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h,
                                                        &channels, 4);
  if (!data) {
    const char* why = bytes.empty() ? "no data" : stbi_failure_reason();
    log::Always(log::Level::Error, kTag,
                "cannot read picture '" + sourceName + "': " + (why ? why : "unknown format"));
    return false;
  }
  width_ = w;
  height_ = h;
  pixels_.assign(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  placeholder_ = false;
  ++version_;
  return true;
}

bool Texture2D::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Always(log::Level::Error, kTag, "cannot read picture '" + path + "': no such file");
    return false;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadImage(bytes, path);
}

bool Texture2D::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  // The sign tests must precede the size test: converted to an unsigned size, -1 x -1 multiplies
  // out to 1 pixel and would accept a 4-byte buffer. 0 x 0 with no bytes is valid.
  if (width < 0 || height < 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    log::Always(log::Level::Error, kTag,
                "texture '" + name + "': " + std::to_string(rgba.size()) + " bytes do not make " +
                    std::to_string(width) + " x " + std::to_string(height) + " RGBA pixels");
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  placeholder_ = false;
  ++version_;
  return true;
}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  // Four bytes per pixel, row by row: in a picture 8 wide, x = 3, y = 2 starts at byte (2 * 8 + 3)
  // * 4 = 76.
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  // Every write inside the picture counts as a change; SetPixels replaces a whole picture for a
  // single increment.
  ++version_;
}

// Builds a new texture on each call, so a caller may rename or repaint its copy without affecting
// others.
std::shared_ptr<Texture2D> Texture2D::Placeholder() {
  constexpr int kSize = 8, kCell = 2;
  auto t = std::make_shared<Texture2D>(kSize, kSize, Color::black());
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (((x / kCell) + (y / kCell)) % 2 == 0) t->SetPixel(x, y, Color(1, 0, 1, 1));
  t->placeholder_ = true;
  t->name = "placeholder";
  return t;
}

std::shared_ptr<Texture2D> Texture2D::LoadOrPlaceholder(const std::string& path) {
  auto t = std::make_shared<Texture2D>();
  if (t->LoadFile(path)) {
    t->name = std::filesystem::path(path).stem().string();
    return t;
  }
  auto p = Placeholder();
  p->name = Basename(path);
  return p;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, Vector4 border) {
  auto s = std::make_shared<Sprite>();
  // The size has to be read before texture is moved from on the next line. With no texture, an
  // empty rect stays empty.
  if (rect.empty() && texture) rect = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->border = border;
  if (s->texture) s->name = s->texture->name;
  return s;
}

Rect Sprite::uvRect() const {
  // The full range stands in when there is no size to divide by. Otherwise a rect of (50, 25, 100,
  // 50) in a 200 x 100 texture gives (0.25, 0.25, 0.5, 0.5).
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0, 0, 1, 1};
  float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace platform
