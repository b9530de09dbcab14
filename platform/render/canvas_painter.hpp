#pragma once
// Paints the user interface: every widget of the canvas draw list (platform/ui/layout.hpp), bottom
// first, with the render device's UI layer. Images show their sprite (nine-sliced when the sprite has
// a border, filled as their fill says), raw images their texture, texts their string in their font.
// Part of RenderSystem; fonts named by texts are loaded once and kept.

#include <map>
#include <memory>
#include <string>

#include "platform/render/font.hpp"
#include "platform/render/render_device.hpp"

namespace platform {

class RenderSystem;
class Image;
class Text;

class CanvasPainter {
 public:
  void Paint(RenderSystem& system, render::RenderDevice& device, int screenHeight);

 private:
  void PaintImage(RenderSystem& system, render::RenderDevice& device, const Image& image, const render::UiRect& box,
                  const render::Transform2D& transform, Color color);
  void PaintText(render::RenderDevice& device, const Text& text, render::UiRect box, render::Transform2D transform,
                 float pixelsPerUnit, Color color);
  const render::Font* FontFor(const Text& text);

  std::map<std::string, std::shared_ptr<render::Font>> fonts_;
};

}  // namespace platform
