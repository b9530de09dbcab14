#pragma once
// Inside the renderer: the state RenderDevice keeps and the parts it is built from. Programs and
// the start-up are in render_programs.cpp, meshes and textures in render_resources.cpp, the 3D pass
// in render_scene_pass.cpp, the UI pass in render_ui_pass.cpp and the frame in render_device.cpp.

#include <epoxy/gl.h>

#include <array>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/glyph_atlas.hpp"
#include "platform/render/render_device.hpp"

namespace platform::render {
namespace detail {
inline constexpr const char* kTag = "render";

struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
  Rgba8 color;
};
static_assert(sizeof(MeshVertex) == 36);

struct ColorVertex {  // particles
  float position[3];
  float uv[2];
  Rgba8 color;
};
static_assert(sizeof(ColorVertex) == 24);

struct UiVertex {
  float position[2];
  float uv[2];
  Rgba8 color;
};
static_assert(sizeof(UiVertex) == 20);

struct MeshProgram {
  GLuint id = 0;
  GLint model, viewProjection, normalMatrix, uvTransform, texture, color, vertexColorWeight, lit, mapping,
      lightDirection,
      lightColor, ambient, groundAmbient, cameraPosition, specular, shadowMatrix, shadowMap, shadowStrength,
      shadowTexel, fogMode, fogParams, fogColor;
  void Locate();
};

struct DepthProgram {
  GLuint id = 0;
  GLint model, viewProjection;
  void Locate();
};

struct SkyProgram {
  GLuint id = 0;
  GLint inverseViewProjection, cameraPosition, zenith, horizon, below, sunDirection, sunColor, sun, clouds,
      cloudColor;
  void Locate();
};

/// The sun's depth picture of the casters around the view, and where it looks.
struct ShadowMap {
  GLuint framebuffer = 0, depthTexture = 0;
  int size = 0;
  bool active = false;     // drawn this scene
  Vector3 centre;          // of the box it covers
  float radius = 0;        // half the box's width
  Matrix4x4 viewProjection;
  Matrix4x4 textureMatrix;  // world to its texture space
};

struct TexturedProgram {
  GLuint id = 0;
  GLint transform, texture, coverage;
  void Locate(const char* transformName);
};

struct MeshSlot {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  Vector3 boundsCentre;
  float boundsRadius = 0;
  std::uint32_t generation = 0;
  bool alive = false;
};

struct TextureSlot {
  GLuint id = 0;
  int width = 0, height = 0;
  TextureOptions options;
  std::uint32_t generation = 0;
  bool alive = false;
  bool permanent = false;
};

struct DrawItem {
  std::uint32_t mesh;  // slot index: meshes created later in the frame may move the slots
  Material material;
  Matrix4x4 model;
  float depth;  // along the view direction
  Vector3 centre;  // of the bounding sphere, world
  float radius;
};

struct ParticleBatch {
  GLint firstIndex;
  GLsizei indexCount;
  BlendMode blend;
  GLuint texture;
};

struct ScissorBox {
  bool enabled = false;
  GLint x = 0, y = 0;
  GLsizei width = 0, height = 0;
  bool operator==(const ScissorBox&) const = default;
};

struct UiCommand {
  GLuint texture;
  bool coverage;
  ScissorBox scissor;
  std::size_t firstIndex;
  std::size_t indexCount;
};

Image MakeSpotImage();
}  // namespace detail

struct RenderDevice::Impl {
  detail::MeshProgram meshProgram;
  detail::TexturedProgram particleProgram;
  detail::TexturedProgram uiProgram;
  detail::DepthProgram depthProgram;
  detail::SkyProgram skyProgram;
  GLuint skyVao = 0;  // no attributes: the sky's corners come from the vertex index
  detail::ShadowMap shadow;

  std::vector<detail::MeshSlot> meshes{1};
  std::vector<std::uint32_t> freeMeshes;
  std::vector<detail::TextureSlot> textures{1};
  std::vector<std::uint32_t> freeTextures;
  TextureHandle white, spot;

  GlyphAtlas atlas{1024};
  GLuint atlasTexture = 0;

  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  std::vector<detail::UiVertex> uiVertices;
  std::vector<std::uint32_t> uiIndices;
  std::vector<detail::UiCommand> uiCommands;
  std::vector<UiRect> clipStack;

  GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
  std::vector<detail::ColorVertex> particleVertices;
  std::vector<std::uint32_t> particleIndices;
  std::vector<detail::ParticleBatch> particleBatches;
  std::vector<std::pair<float, std::size_t>> particleOrder;

  std::vector<detail::MeshVertex> scratchVertices;

  // Frame state.
  int width = 1, height = 1;
  FrameStats stats;
  bool inScene = false, inUi = false, cleared = false;
  Camera camera;
  Lighting lighting;
  Matrix4x4 viewProjection;
  std::array<Vector4, 6> frustum{};
  Vector3 cameraForward, cameraRight, cameraUp;
  std::vector<detail::DrawItem> opaque, transparent;
  std::vector<detail::DrawItem> shadowOnly;  // out of view, but their shadows may fall into it
  std::set<GLenum> reportedErrors;

  ~Impl();
  detail::MeshSlot* mesh(MeshHandle h);
  detail::TextureSlot* texture(TextureHandle h);
  const detail::TextureSlot* texture(TextureHandle h) const { return const_cast<Impl*>(this)->texture(h); }
  GLuint textureOrWhite(TextureHandle h);
  void Draw(GLenum mode, GLsizei count, GLenum type, const void* offset);
  void EnsureCleared();
  static void ApplyBlend(BlendMode blend);
  static void ApplyCull(CullMode cull);

  // --- Meshes -------------------------------------------------------------------------------------
  bool Fill(const MeshView& m, std::string_view name);
  void Upload(detail::MeshSlot& slot, const MeshView& m, GLenum usage);
  void SetupMeshVao(detail::MeshSlot& slot);

  // --- Textures -----------------------------------------------------------------------------------
  static void ApplyOptions(const TextureOptions& o);
  bool UploadImage(detail::TextureSlot& slot, int width, int height, std::span<const std::uint8_t> rgba);
  TextureHandle NewTexture(int width, int height, std::span<const std::uint8_t> rgba, const TextureOptions& options,
                           bool permanent);

  // --- UI -----------------------------------------------------------------------------------------
  detail::ScissorBox CurrentScissor() const;
  /// False when the clip in force hides everything within these bounds.
  bool Visible(float x0, float y0, float x1, float y1) const;
  /// Continues the last batch when texture and clip are the same, else starts a new one.
  void UseBatch(GLuint tex, bool coverage);
  /// Appends triangles (positions in canvas pixels, uvs in the texture).
  void AddUiTriangles(std::span<const Vector2> positions, std::span<const Vector2> uvs, Rgba8 color, GLuint tex,
                      bool coverage);
  void AddUiQuad(const std::array<Vector2, 4>& corners, Vector2 uv0, Vector2 uv1, Rgba8 color, GLuint tex,
                 bool coverage);
  void UploadAtlas();
  void FlushUi();
  /// The atlas entry for a glyph; when the atlas is full, draws what is queued and starts it afresh.
  const AtlasGlyph* Glyph(const Font& font, int glyph, int pixelSize);

  // --- Scene --------------------------------------------------------------------------------------
  void DrawQueue(std::vector<detail::DrawItem>& items, bool transparent);
  void DrawParticleBatches();
  void RenderScene();
  void DrawSky();

  // --- Shadows ------------------------------------------------------------------------------------
  /// Fits the shadow map around the view (lighting.shadows) and says whether it is used this scene.
  bool PlaceShadowMap();
  /// True when an item's bounds reach into the shadow map's box.
  bool InShadowBox(Vector3 centre, float radius) const;
  bool EnsureShadowTarget(int size);
  void RenderShadowMap();
};

}  // namespace platform::render
