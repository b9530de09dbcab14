/*
 * Camera joins the RenderSystem's list in OnEnable and leaves it in OnDisable, and main picks from
 * that list. The view method gathers the transform and fields into a render::Camera on each call,
 * so later changes show at the next call. WorldToScreenPoint projects through that same view with
 * the current screen size.
 */
#include "platform/render/camera.hpp"

#include "platform/render/render_system.hpp"

namespace platform {

Camera* Camera::main() {
  if (!Engine::Exists()) return nullptr;
  const RenderSystem* system = Engine::Get().FindSystem<RenderSystem>();
  if (!system) return nullptr;
  std::vector<Camera*> cameras = system->cameras();
  for (Camera* camera : cameras)
    if (camera->gameObject().CompareTag("MainCamera")) return camera;
  return cameras.empty() ? nullptr : cameras.front();
}

float Camera::aspect() const {
  // The cast before the division matters: 1920 by 1080 gives 1.78, where integers would give 1.
  if (!Engine::Exists()) return 16.0f / 9.0f;
  const RenderSystem& system = Engine::Get().System<RenderSystem>();
  return static_cast<float>(system.screenWidth()) / static_cast<float>(system.screenHeight());
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const RenderSystem& system = Engine::Get().System<RenderSystem>();
  return render::WorldToScreenPoint(view(), world, static_cast<float>(system.screenWidth()),
                                    static_cast<float>(system.screenHeight()));
}

render::Camera Camera::view() const {
  render::Camera v;
  v.position = transform().position();
  v.rotation = transform().rotation();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.clearColor = backgroundColor;
  // Skybox and SolidColor both end in the last branch, Color.
  v.clear = clearFlags == ClearFlags::Depth     ? render::ClearMode::DepthOnly
            : clearFlags == ClearFlags::Nothing ? render::ClearMode::Nothing
                                                : render::ClearMode::Color;
  return v;
}

void Camera::OnEnable() { Engine::Get().System<RenderSystem>().Add(*this); }

void Camera::OnDisable() {
  // With no engine there is no list to leave, so disabling does nothing.
  if (Engine::Exists()) Engine::Get().System<RenderSystem>().Remove(*this);
}

// A field is known to reflection only by the name given here, so a new one needs its own entry.
void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("drawOverUI", &Camera::drawOverUI);
}
PLATFORM_REGISTER_TYPE(Camera);

}  // namespace platform
