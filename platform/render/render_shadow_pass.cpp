/*
 * Fits a box around a point ahead of the camera, aligned to the sun, and renders the depth of
 * shadow casters in it. PlaceShadowMap runs at the start of a scene and sets the box and matrices,
 * after EnsureShadowTarget has supplied a depth texture of the right size. InShadowBox then tests
 * spheres against that box, both while meshes are queued and again when RenderShadowMap draws
 * them. The shadow struct in Impl carries the result on to the mesh pass.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/render/render_device_internal.hpp"

namespace platform::render {
using namespace detail;

namespace {
// Casters taller than the box (trees, walls) still throw their shadow into it: the sun's view reaches
// this far beyond the box towards the light.
constexpr float kCasterReach = 80.0f;

struct SunBasis {
  Vector3 right, up, forward;  // forward: the way the light travels
};

// Builds perpendicular unit axes from the light's direction. Its callers pass the same
// lighting.direction within a scene, so they get the same axes.
SunBasis BasisFor(Vector3 direction) {
  Vector3 f = direction.normalized();
  if (f.sqrMagnitude() == 0) f = Vector3::down();
  // Up is useless as a helper when the light is nearly vertical, within about 8 degrees, because
  // the cross product shrinks towards zero.
  Vector3 helper = std::fabs(f.y) > 0.99f ? Vector3::forward() : Vector3::up();
  Vector3 r = Vector3::Cross(helper, f).normalized();
  return {r, Vector3::Cross(f, r), f};
}

// World to the sun's eye space (looking down its −z, as GL expects) from a point on its near side.
Matrix4x4 SunView(const SunBasis& b, Vector3 eye) {
  Matrix4x4 m;
  const Vector3 rows[3] = {b.right, b.up, -b.forward};
  for (int r = 0; r < 3; ++r) {
    m.at(r, 0) = rows[r].x;
    m.at(r, 1) = rows[r].y;
    m.at(r, 2) = rows[r].z;
    // Moves the eye to the origin. The bottom row is not written, so this relies on a new
    // Matrix4x4 starting as the identity.
    m.at(r, 3) = -Vector3::Dot(rows[r], eye);
  }
  return m;
}
}  // namespace

// Returns false when the scene should go without shadows: switched off, no radius, no sunlight or
// no usable target.
bool RenderDevice::Impl::PlaceShadowMap() {
  const Shadows& s = lighting.shadows;
  if (!s.enabled || s.radius <= 0 || lighting.intensity <= 0) return false;
  if (!EnsureShadowTarget(std::clamp(s.mapSize, 256, 4096))) return false;
  const SunBasis basis = BasisFor(lighting.direction);
  Vector3 centre = camera.position + cameraForward * s.focusDistance;
  // Move the box in whole texels as seen by the sun, so shadow edges do not crawl as the camera moves.
  const float texel = 2.0f * s.radius / static_cast<float>(shadow.size);
  auto snap = [&](float v) { return std::floor(v / texel) * texel; };
  float along = Vector3::Dot(centre, basis.forward);
  // The centre is rebuilt from its three components. The one along the light stays unsnapped,
  // since moving that way does not shift the texel grid.
  centre = basis.right * snap(Vector3::Dot(centre, basis.right)) + basis.up * snap(Vector3::Dot(centre, basis.up)) +
           basis.forward * along;
  shadow.centre = centre;
  shadow.radius = s.radius;
  // With radius 40 the eye sits 120 before the centre and the far plane at 160, which is 40 behind
  // the centre.
  const Vector3 eye = centre - basis.forward * (s.radius + kCasterReach);
  const float depth = 2.0f * s.radius + kCasterReach;
  shadow.viewProjection = Matrix4x4::Ortho(-s.radius, s.radius, -s.radius, s.radius, 0.0f, depth) * SunView(basis, eye);
  // Clip space [-1, 1] to texture space [0, 1], with a small depth bias against self-shadowing.
  Matrix4x4 bias;
  bias.at(0, 0) = bias.at(1, 1) = bias.at(2, 2) = 0.5f;
  bias.at(0, 3) = bias.at(1, 3) = 0.5f;
  bias.at(2, 3) = 0.5f - 0.0015f;
  shadow.textureMatrix = bias * shadow.viewProjection;
  return true;
}

// Sphere against box, each side widened by the sphere's radius. The range along the light matches
// the near and far planes set in PlaceShadowMap, which must have succeeded first.
bool RenderDevice::Impl::InShadowBox(Vector3 centre, float radius) const {
  const SunBasis basis = BasisFor(lighting.direction);
  const Vector3 d = centre - shadow.centre;
  const float reach = shadow.radius + radius;
  const float along = Vector3::Dot(d, basis.forward);
  return std::fabs(Vector3::Dot(d, basis.right)) <= reach && std::fabs(Vector3::Dot(d, basis.up)) <= reach &&
         along >= -(shadow.radius + kCasterReach + radius) && along <= reach;
}

// Keeps the present target while the size is unchanged. Otherwise the struct is reset, matrices
// and centre included, so callers must set those afterwards.
bool RenderDevice::Impl::EnsureShadowTarget(int size) {
  if (shadow.framebuffer && shadow.size == size) return true;
  if (shadow.framebuffer) glDeleteFramebuffers(1, &shadow.framebuffer);
  if (shadow.depthTexture) glDeleteTextures(1, &shadow.depthTexture);
  shadow = {};
  glGenTextures(1, &shadow.depthTexture);
  glBindTexture(GL_TEXTURE_2D, shadow.depthTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling now returns the result of comparing a reference depth with the stored one, and linear
  // filtering blends neighbouring results into softer edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadow.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow.depthTexture, 0);
  // There is no colour attachment, so drawing to and reading from colour are turned off for this
  // framebuffer.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  if (!complete) {
    log::Always(log::Level::Warning, kTag, "no shadow map: its framebuffer is not complete on this driver");
    glDeleteFramebuffers(1, &shadow.framebuffer);
    glDeleteTextures(1, &shadow.depthTexture);
    shadow = {};
    return false;
  }
  // Recorded on success alone, so a failed target is never taken for a reusable one.
  shadow.size = size;
  return true;
}

void RenderDevice::Impl::RenderShadowMap() {
  glBindFramebuffer(GL_FRAMEBUFFER, shadow.framebuffer);
  glViewport(0, 0, shadow.size, shadow.size);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Must precede the clear, which leaves depth untouched while the mask is off.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both faces: the game's models are not all closed, and the slope bias keeps lit faces clear.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depthProgram.id);
  glUniformMatrix4fv(depthProgram.viewProjection, 1, GL_FALSE, shadow.viewProjection.m);
  auto cast = [&](const DrawItem& item) {
    // Queued opaque meshes were tested against the camera's view, not the box, so the test is
    // needed here too.
    if (!item.material.castShadows || !InShadowBox(item.centre, item.radius)) return;
    const MeshSlot& mesh = meshes[item.mesh];
    if (!mesh.alive) return;
    glUniformMatrix4fv(depthProgram.model, 1, GL_FALSE, item.model.m);
    glBindVertexArray(mesh.vao);
    Draw(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.shadowCasters;
  };
  for (const DrawItem& item : opaque) cast(item);
  for (const DrawItem& item : shadowOnly) cast(item);
  // The opaque queue is left filled, because the mesh pass still has to draw it.
  shadowOnly.clear();
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // The mesh pass draws to the window, so its framebuffer and full viewport are put back.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

}  // namespace platform::render
