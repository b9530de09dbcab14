/*
 * Turns the registered cameras, lights, renderers and UI layers into calls on the render device,
 * once per frame. Render gathers the lighting, then draws cameras, UI and the cameras marked to go
 * over it. DrawCamera opens a scene and asks each visible renderer to draw, and renderers call
 * back into DrawMesh and DrawParticles. Meshes and textures pass through two caches keyed by
 * address, which upload on first use or on a new version. Cached handles belong to the attached
 * device, so they are released before it is replaced.
 */
#include "platform/render/render_system.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/render/atmosphere.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/canvas_painter.hpp"
#include "platform/render/light.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/handle_list.hpp"
#include "platform/ui/texture.hpp"

namespace platform {
namespace {
// A GPU copy can thus outlive its mesh or texture by up to this many frames.
constexpr std::uint64_t kSweepEveryFrames = 60;

// An attribute whose length differs from the vertex count counts as absent.
template <class T>
std::span<const T> IfComplete(const std::vector<T>& values, std::size_t vertexCount) {
  return values.size() == vertexCount ? std::span<const T>(values) : std::span<const T>();
}

// Spans hold no copy, so the view is for immediate use while the mesh is alive and unchanged. A
// mesh with 24 vertices but 20 normals is uploaded without normals.
render::MeshView ViewOf(const Mesh& mesh) {
  const std::size_t n = mesh.vertices().size();
  return {mesh.vertices(), IfComplete(mesh.normals(), n), IfComplete(mesh.uv(), n), IfComplete(mesh.colors(), n),
          mesh.triangles()};
}

render::TextureOptions WrapOptions(render::TextureWrap wrap) {
  render::TextureOptions options;
  options.wrap = wrap;
  return options;
}

render::Material ToDevice(const Material& m, render::TextureHandle texture) {
  render::Material out;
  out.color = m.color;
  out.texture = texture;
  out.vertexColors = m.vertexColors;
  // A mode that is neither Transparent nor Additive becomes Opaque, which also decides the queue
  // the device puts the mesh in.
  out.blend = m.renderMode == Material::RenderMode::Transparent ? render::BlendMode::Alpha
              : m.renderMode == Material::RenderMode::Additive  ? render::BlendMode::Additive
                                                                 : render::BlendMode::Opaque;
  out.lit = m.lit;
  out.cull = m.cull == Material::Cull::Front ? render::CullMode::Front
             : m.cull == Material::Cull::Off ? render::CullMode::Off
                                              : render::CullMode::Back;
  out.textureScale = m.mainTextureScale;
  out.textureOffset = m.mainTextureOffset;
  // Converted by number, so both Mapping enums must list their values in the same order.
  out.mapping = static_cast<render::Material::Mapping>(static_cast<int>(m.mapping));
  out.specular = m.specular;
  out.shininess = m.shininess;
  out.castShadows = m.castShadows;
  out.receiveShadows = m.receiveShadows;
  return out;
}
}  // namespace

RenderSystem::RenderSystem() : canvasPainter_(std::make_unique<CanvasPainter>()) {}

// Uses device_, so the device must still exist at this point or have been detached.
RenderSystem::~RenderSystem() { ReleaseAll(); }

void RenderSystem::AttachDevice(render::RenderDevice* device) {
  if (device == device_) return;
  // Must run before device_ changes, as the cached handles mean nothing to another device.
  ReleaseAll();
  device_ = device;
}

void RenderSystem::SetScreenSize(int width, int height) {
  // At least 1 each, so a window reported as 0 by 0 still gives a finite aspect ratio.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

void RenderSystem::Add(Camera& camera) { AddOnce(cameras_, camera); }
void RenderSystem::Remove(const Camera& camera) { RemoveAndPrune(cameras_, &camera); }
void RenderSystem::Add(Light& light) { AddOnce(lights_, light); }
void RenderSystem::Remove(const Light& light) { RemoveAndPrune(lights_, &light); }
void RenderSystem::Add(Atmosphere& atmosphere) { AddOnce(atmospheres_, atmosphere); }
void RenderSystem::Remove(const Atmosphere& atmosphere) { RemoveAndPrune(atmospheres_, &atmosphere); }

Atmosphere* RenderSystem::atmosphere() const {
  // Walks backwards so that the latest active registration wins; handles whose object is gone are
  // skipped.
  for (auto it = atmospheres_.rbegin(); it != atmospheres_.rend(); ++it)
    if (*it && (*it)->isActiveAndEnabled()) return it->get();
  return nullptr;
}

void RenderSystem::Add(Renderer& renderer) { AddOnce(renderers_, renderer); }
void RenderSystem::Remove(const Renderer& renderer) { RemoveAndPrune(renderers_, &renderer); }

void RenderSystem::AddUiLayer(UiLayer& layer) {
  if (std::find(uiLayers_.begin(), uiLayers_.end(), &layer) == uiLayers_.end()) uiLayers_.push_back(&layer);
}

void RenderSystem::RemoveUiLayer(const UiLayer& layer) {
  uiLayers_.erase(std::remove(uiLayers_.begin(), uiLayers_.end(), &layer), uiLayers_.end());
}

std::vector<Camera*> RenderSystem::cameras() const {
  std::vector<Camera*> out;
  for (const auto& c : cameras_)
    if (c && c->isActiveAndEnabled()) out.push_back(c.get());
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Light* RenderSystem::sun() const {
  Light* best = nullptr;
  // Starting below zero lets a light of zero intensity be chosen when there is no other.
  float bestPower = -1.0f;
  for (const auto& l : lights_) {
    if (!l || !l->isActiveAndEnabled() || l->type != Light::Type::Directional) continue;
    // Strength is intensity times the brightest channel: pure red at intensity 2 scores 2 and
    // beats white at 1.5. On a tie the light registered first stays.
    float power = l->intensity * std::max({l->color.r, l->color.g, l->color.b});
    if (power > bestPower) {
      best = l.get();
      bestPower = power;
    }
  }
  return best;
}

void RenderSystem::Render() {
  // Counted even without a device.
  ++frames_;
  if (!device_) return;
  render::Lighting lighting;
  if (const Light* light = sun()) {
    lighting.direction = light->transform().forward();
    lighting.color = light->color;
    lighting.intensity = light->intensity;
  } else {
    // Zero intensity means no sunlight, and it also makes PlaceShadowMap decline to set up
    // shadows.
    lighting.intensity = 0.0f;
  }
  const Scene* scene = Engine::Exists() ? Engine::Get().activeScene() : nullptr;
  lighting.ambient = scene ? scene->ambientLight : Color::black();
  lighting.fog = fog;
  // Applied last so that the atmosphere can replace the ambient colour and fog set above. The
  // result is shared by all cameras of the frame.
  if (const Atmosphere* atmosphere = this->atmosphere()) atmosphere->Apply(lighting);

  device_->BeginFrame(width_, height_);
  const std::vector<Camera*> order = cameras();
  for (Camera* camera : order)
    if (!camera->drawOverUI) DrawCamera(*camera, lighting);
  device_->BeginUi();
  canvasPainter_->Paint(*this, *device_, height_);
  // Sorted as a copy: registration order stays intact for ties, and a layer may add or remove
  // layers while painting without disturbing this loop.
  std::vector<UiLayer*> layers = uiLayers_;
  std::stable_sort(layers.begin(), layers.end(),
                   [](const UiLayer* a, const UiLayer* b) { return a->sortingOrder() < b->sortingOrder(); });
  for (UiLayer* layer : layers) layer->DrawUi(*this, *device_);
  device_->EndUi();
  for (Camera* camera : order)
    if (camera->drawOverUI) DrawCamera(*camera, lighting);
  stats_ = device_->EndFrame();

  // Requests wait for a finished frame. Several pending ones save the same picture, and without a
  // device they stay queued.
  for (const std::string& path : screenshotRequests_) device_->SaveScreenshot(path);
  screenshotRequests_.clear();
  if (frames_ % kSweepEveryFrames == 0) ReleaseExpired();
}

void RenderSystem::DrawCamera(Camera& camera, const render::Lighting& lighting) {
  // Set for the duration of the scene, so renderers can ask which camera they are drawn for.
  currentCamera_ = &camera;
  device_->BeginScene(camera.view(), lighting);
  // A renderer may enable or disable others while drawing; walk a snapshot.
  std::vector<Handle<Renderer>> snapshot = renderers_;
  for (const auto& r : snapshot) {
    // Checked when its turn comes, so a renderer disabled by an earlier one is skipped. One added
    // meanwhile waits for the next snapshot.
    if (!r || !r->isActiveAndEnabled()) continue;
    // Bit n of the mask stands for layer n: a mask of 8 shows layer 3 alone. The unsigned cast
    // keeps a mask of -1, meaning all layers, well behaved when shifted.
    if (((static_cast<unsigned>(camera.cullingMask) >> r->gameObject().layer()) & 1u) == 0) continue;
    r->Render(*this);
  }
  // Up to here the device has just collected items; this call draws them.
  device_->EndScene();
  currentCamera_ = nullptr;
}

void RenderSystem::DrawMesh(const std::shared_ptr<const Mesh>& mesh, const Material& material,
                            const Matrix4x4& localToWorld) {
  if (!device_ || !mesh || mesh->triangles().empty()) return;
  // Creates an empty entry on first sight. An entry is then either uploaded, with a handle, or
  // refused, with failed set. The reference stays valid below because TextureFor changes the other
  // map.
  auto& entry = meshes_[mesh.get()];
  // The key is a bare address, which a new mesh may reuse; the weak owner tells the two apart.
  if ((entry.handle || entry.failed) && entry.owner.lock() != mesh) {
    // A new mesh at the address of one that is gone.
    device_->DestroyMesh(entry.handle);
    entry = {};
  }
  if (!entry.handle && !entry.failed) {
    entry.owner = mesh;
    entry.version = mesh->version();
    entry.handle = device_->CreateMesh(ViewOf(*mesh), mesh->name());
    // A refusal is remembered, so bad data is not uploaded again on each draw but waits for a new
    // version.
    entry.failed = !entry.handle;
  } else if (entry.version != mesh->version()) {
    entry.version = mesh->version();
    if (entry.handle) {
      // A failed update keeps its handle, and the next version tries to update it again.
      entry.failed = !device_->UpdateMesh(entry.handle, ViewOf(*mesh), mesh->name());
    } else {
      entry.handle = device_->CreateMesh(ViewOf(*mesh), mesh->name());
      entry.failed = !entry.handle;
    }
  }
  // A refused mesh is skipped, whereas a refused texture is replaced by a placeholder in
  // TextureFor.
  if (entry.failed) return;
  device_->DrawMesh(entry.handle, ToDevice(material, TextureFor(material.mainTexture.ptr, render::TextureWrap::Repeat)),
                    localToWorld);
}

void RenderSystem::DrawParticles(std::span<const render::ParticleQuad> quads, const render::ParticleStyle& style) {
  if (device_) device_->DrawParticles(quads, style);
}

render::TextureHandle RenderSystem::TextureFor(const std::shared_ptr<Texture2D>& texture, render::TextureWrap wrap) {
  // No texture is not an error: the empty handle makes the device use its own fallback.
  if (!device_ || !texture) return {};
  // The wrap mode is part of the key because it is fixed when the texture is created, so each mode
  // needs its own copy.
  auto& entry = textures_[{texture.get(), wrap}];
  if ((entry.handle || entry.failed) && entry.owner.lock() != texture) {
    device_->DestroyTexture(entry.handle);
    entry = {};
  }
  if (!entry.handle && !entry.failed) {
    entry.owner = texture;
    entry.version = texture->version();
    entry.handle = device_->CreateTexture(texture->width(), texture->height(), texture->pixels(), WrapOptions(wrap));
    entry.failed = !entry.handle;
  } else if (entry.version != texture->version()) {
    entry.version = texture->version();
    if (entry.handle) {
      entry.failed = !device_->UpdateTexture(entry.handle, texture->width(), texture->height(), texture->pixels());
    } else {
      entry.handle = device_->CreateTexture(texture->width(), texture->height(), texture->pixels(), WrapOptions(wrap));
      entry.failed = !entry.handle;
    }
  }
  return entry.failed ? device_->placeholderTexture() : entry.handle;
}

void RenderSystem::RequestScreenshot(std::string path) { screenshotRequests_.push_back(std::move(path)); }

bool RenderSystem::SaveScreenshot(const std::string& path) const {
  if (!device_) {
    log::Always(log::Level::Error, "render", "cannot write screenshot '" + path + "': nothing is drawn without a window");
    return false;
  }
  return device_->SaveScreenshot(path);
}

// Drops entries whose owner is gone, refused ones included. Needs a device, which Render has
// checked by then.
void RenderSystem::ReleaseExpired() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      device_->DestroyMesh(it->second.handle);
      // Erasing invalidates the iterator, so the loop continues from the one erase returns.
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      device_->DestroyTexture(it->second.handle);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void RenderSystem::ReleaseAll() {
  // Without a device there is nothing to destroy, but the caches are emptied either way.
  if (device_) {
    for (auto& [mesh, entry] : meshes_) device_->DestroyMesh(entry.handle);
    for (auto& [key, entry] : textures_) device_->DestroyTexture(entry.handle);
  }
  meshes_.clear();
  textures_.clear();
}

}  // namespace platform
