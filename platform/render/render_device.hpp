#pragma once
// The renderer: meshes, textures and materials on OpenGL 3.3 core (kept to what OpenGL ES 3.0 also
// has), drawn per frame as
//
//   BeginFrame → [BeginScene(camera, lighting) → DrawMesh / DrawParticles … → EndScene]* →
//   BeginUi → DrawRect / DrawImage / DrawText, PushClip / PopClip … → EndUi → EndFrame → window swap
//
// Scene draws are queued and drawn at EndScene: the shadow casters into the sun's shadow map (when the
// lighting asks for shadows), opaque meshes front to back, the sky, then transparent ones back to
// front, then particles. UI draws are painted in call order, batched while texture and clip
// stay the same. Texts and plain rectangles share one glyph atlas, so they batch together.
//
// Needs the window's GL context current while it lives; destroy it before the window.
// GPU resources are reached through handles; a handle whose resource was destroyed is ignored.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/font.hpp"
#include "platform/render/image.hpp"
#include "platform/render/ui_geometry.hpp"
#include "platform/render/view.hpp"

namespace platform::render {

struct MeshHandle {
  std::uint32_t index = 0;  // 0 = none
  std::uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const MeshHandle&) const = default;
};

struct TextureHandle {
  std::uint32_t index = 0;  // 0 = none
  std::uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const TextureHandle&) const = default;
};

/// Vertex arrays of a mesh as the caller holds them. Optional arrays may be empty (normals are then
/// computed from the triangles, uvs read as zero, colours as white); otherwise they match `positions`.
struct MeshView {
  std::span<const Vector3> positions;
  std::span<const Vector3> normals;
  std::span<const Vector2> uvs;
  std::span<const Color> colors;
  std::span<const int> triangles;  // three vertex indices per triangle, facing as view.hpp says
};

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };

struct Material {
  Color color = Color::white();
  TextureHandle texture;  // none: the colour alone
  bool vertexColors = false;
  BlendMode blend = BlendMode::Opaque;
  bool lit = true;  // false: colour as it is, no light or ambient (skid marks, sky)
  CullMode cull = CullMode::Back;
  Vector2 textureScale{1, 1};
  Vector2 textureOffset{0, 0};
  /// Where texture coordinates come from: the mesh's own, or projected from the world position or the
  /// mesh's local position (units × textureScale) along each face's main axis.
  enum class Mapping { Mesh, World, Object } mapping = Mapping::Mesh;
  float specular = 0.0f;     // strength of the sun's highlight (paint, glass); 0 = matte
  float shininess = 32.0f;   // higher: a smaller, sharper highlight
  bool castShadows = true;   // opaque meshes only
  bool receiveShadows = true;
};

struct ParticleQuad {
  Vector3 position;
  float size = 1.0f;  // edge of the quad, metres
  Color color = Color::white();
  float rotation = 0.0f;  // degrees, about the view direction
  /// Non-zero: a streak, stretched this far (world metres, centred) along this direction as the
  /// camera sees it, `size` wide; the texture's v runs along it (sparks, speed lines).
  Vector3 stretch;
};

struct ParticleStyle {
  BlendMode blend = BlendMode::Alpha;  // Opaque draws like Alpha
  TextureHandle texture;               // none: a soft round spot
};

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 14.0f;  // pixels per em, rounded to whole pixels
  Color color = Color::black();
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
  bool wrap = false;         // break lines at spaces to fit the box width
  float lineSpacing = 1.0f;  // multiple of the font's line height
};

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Clamp, Repeat };

struct TextureOptions {
  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Clamp;
  bool mipmaps = true;
};

struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
  int meshesCulled = 0;  // outside the camera's view, not drawn
  int shadowCasters = 0;  // meshes drawn into the shadow map (each one draw call, counted above)
};

class RenderDevice {
 public:
  /// Builds shaders and default textures in the current GL context. On failure: one error line, nullptr.
  static std::unique_ptr<RenderDevice> Create();
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // Meshes. Bad input (indices out of range, arrays of the wrong length): one error line naming the
  // mesh by `name`, and no change.
  MeshHandle CreateMesh(const MeshView& mesh, std::string_view name = "mesh");
  /// Replaces the vertex data (dented bodies, skid marks).
  bool UpdateMesh(MeshHandle mesh, const MeshView& data, std::string_view name = "mesh");
  void DestroyMesh(MeshHandle mesh);

  // Textures.
  TextureHandle CreateTexture(const Image& image, const TextureOptions& options = {});
  /// Same from RGBA pixels held elsewhere: `rgba` has width × height × 4 bytes, rows from the top.
  TextureHandle CreateTexture(int width, int height, std::span<const std::uint8_t> rgba,
                              const TextureOptions& options = {});
  /// A PNG or JPEG file; if it cannot be read: one error line naming it, and the placeholder texture.
  TextureHandle LoadTexture(const std::string& path, const TextureOptions& options = {});
  TextureHandle LoadTextureFromMemory(std::span<const std::uint8_t> bytes, const std::string& name,
                                      const TextureOptions& options = {});
  bool UpdateTexture(TextureHandle texture, const Image& image);
  bool UpdateTexture(TextureHandle texture, int width, int height, std::span<const std::uint8_t> rgba);
  void DestroyTexture(TextureHandle texture);
  /// The magenta and black checker shown for pictures that could not be read. Never destroyed.
  TextureHandle placeholderTexture() const { return placeholder_; }
  /// Width and height in pixels, (0, 0) for a dead handle.
  Vector2 TextureSize(TextureHandle texture) const;

  // The frame.
  /// Starts a frame on the whole drawable, `width` × `height` pixels (the window's drawable size).
  void BeginFrame(int width, int height);
  void BeginScene(const Camera& camera, const Lighting& lighting);
  void DrawMesh(MeshHandle mesh, const Material& material, const Matrix4x4& localToWorld);
  /// Camera-facing quads, one per particle.
  void DrawParticles(std::span<const ParticleQuad> particles, const ParticleStyle& style = {});
  void EndScene();

  void BeginUi();
  void DrawRect(const UiRect& rect, Color color, const Transform2D& transform = {});
  /// `uv` picks the part of the texture shown (normalised, (0,0) = top-left of the picture).
  void DrawImage(const UiRect& rect, TextureHandle texture, Color tint = Color::white(),
                 const ImageFill& fill = {}, const UiRect& uv = {0, 0, 1, 1}, const Transform2D& transform = {});
  /// Lays `text` out in `box` (see Font::Layout) and draws it; the box does not clip.
  void DrawText(const Font& font, std::string_view text, const UiRect& box, const TextStyle& style,
                const Transform2D& transform = {});
  /// Clips later UI draws to `rect` (intersected with the clip in force) until the matching PopClip.
  void PushClip(const UiRect& rect);
  void PopClip();
  void EndUi();

  /// Finishes the frame (closing an open scene or UI) and returns its counts. Then swap the window.
  FrameStats EndFrame();
  const FrameStats& lastFrameStats() const { return lastStats_; }

  /// The frame drawn so far (call after EndFrame, before the window swap), rows top to bottom.
  Image ReadPixels() const;
  /// ReadPixels written as PNG; on failure one error line naming the file, and false.
  bool SaveScreenshot(const std::string& path) const;

 private:
  struct Impl;
  explicit RenderDevice(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  TextureHandle placeholder_;
  FrameStats lastStats_;
};

}  // namespace platform::render
