#pragma once
// The engine system that draws the active scene once per frame (the frame loop's render step):
// every camera in order of depth with the scene's renderers, the brightest directional light, the
// scene's ambient sky colour and its Atmosphere (sky, ground light, fog, shadows) when it has one; then the UI layer (the canvases' widgets, then any added UiLayer);
// then the cameras marked to draw over the UI.
//
// The windowed host owns the window and the render device and attaches the device here; the
// headless host attaches none, and Render draws nothing. Meshes and textures are uploaded when first
// drawn and again whenever their version changes; GPU copies of meshes and textures that no longer
// exist are released a little later.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/render_device.hpp"
#include "platform/scene/engine.hpp"

namespace platform {

class Atmosphere;
class Camera;
class CanvasPainter;
class Light;
class Mesh;
class Renderer;
class Texture2D;
struct Material;
class RenderSystem;

/// Something painted in the UI layer (the UI module's canvases). Whoever adds one removes it
/// before it goes away.
class UiLayer {
 public:
  virtual ~UiLayer() = default;
  /// Layers with higher orders are painted later, on top.
  virtual int sortingOrder() const { return 0; }
  /// Paints between the device's BeginUi and EndUi, in drawable pixels (origin top-left).
  virtual void DrawUi(RenderSystem& system, render::RenderDevice& device) = 0;
};

class RenderSystem : public EngineSystem {
 public:
  RenderSystem();
  ~RenderSystem() override;

  /// Attaching another device (or nullptr) first releases everything uploaded to the previous one:
  /// detach before destroying the device.
  void AttachDevice(render::RenderDevice* device);
  render::RenderDevice* device() const { return device_; }
  /// The drawable size in pixels; the host sets it at start and on every resize.
  void SetScreenSize(int width, int height);
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  /// Fog of the 3D scene (off by default; a scene's Atmosphere brings its own).
  render::Fog fog;

  void Render() override;

  // For renderers while they are asked to draw (Renderer::Render).
  const Camera* currentCamera() const { return currentCamera_; }
  void DrawMesh(const std::shared_ptr<const Mesh>& mesh, const Material& material, const Matrix4x4& localToWorld);
  void DrawParticles(std::span<const render::ParticleQuad> quads, const render::ParticleStyle& style);
  /// The GPU copy of a texture (uploaded now if new or changed); none without a device. Materials
  /// tile their textures (Repeat); the UI clamps them. A picture used both ways is uploaded twice.
  render::TextureHandle TextureFor(const std::shared_ptr<Texture2D>& texture,
                                   render::TextureWrap wrap = render::TextureWrap::Clamp);

  /// Writes the next frame drawn as a PNG (after the next Render).
  void RequestScreenshot(std::string path);
  /// Writes the frame drawn last; valid until the host swaps the window. False without a device.
  bool SaveScreenshot(const std::string& path) const;
  const render::FrameStats& lastFrameStats() const { return stats_; }

  // Registration by the components themselves (OnEnable / OnDisable).
  void Add(Camera& camera);
  void Remove(const Camera& camera);
  void Add(Light& light);
  void Remove(const Light& light);
  void Add(Atmosphere& atmosphere);
  void Remove(const Atmosphere& atmosphere);
  void Add(Renderer& renderer);
  void Remove(const Renderer& renderer);
  void AddUiLayer(UiLayer& layer);
  void RemoveUiLayer(const UiLayer& layer);

  /// Enabled cameras on active objects, in the order they draw (by depth, then by when they were enabled).
  std::vector<Camera*> cameras() const;
  /// The light the scene is lit by this frame, nullptr when none.
  Light* sun() const;
  /// The sky, ambient, fog and shadows the scene is drawn with: the last enabled one, nullptr when none.
  Atmosphere* atmosphere() const;
  /// Meshes and textures with a GPU copy now.
  std::size_t uploadedMeshCount() const { return meshes_.size(); }
  std::size_t uploadedTextureCount() const { return textures_.size(); }

 private:
  template <class Resource, class GpuHandle>
  struct Uploaded {
    std::weak_ptr<const Resource> owner;
    std::uint64_t version = 0;
    GpuHandle handle;
    bool failed = false;  // this version was refused; not retried until it changes
  };
  void DrawCamera(Camera& camera, const render::Lighting& lighting);
  void ReleaseExpired();
  void ReleaseAll();

  render::RenderDevice* device_ = nullptr;
  int width_ = 1280, height_ = 720;
  std::vector<Handle<Camera>> cameras_;
  std::vector<Handle<Light>> lights_;
  std::vector<Handle<Atmosphere>> atmospheres_;
  std::vector<Handle<Renderer>> renderers_;
  std::vector<UiLayer*> uiLayers_;
  std::unique_ptr<CanvasPainter> canvasPainter_;
  std::unordered_map<const Mesh*, Uploaded<Mesh, render::MeshHandle>> meshes_;
  std::map<std::pair<const Texture2D*, render::TextureWrap>, Uploaded<Texture2D, render::TextureHandle>> textures_;
  const Camera* currentCamera_ = nullptr;
  std::vector<std::string> screenshotRequests_;
  render::FrameStats stats_;
  std::uint64_t frames_ = 0;
};

}  // namespace platform
