/*
 * Records one camera's meshes and particles, then draws them in a fixed order of passes.
 * BeginScene stores the camera and lighting, derives the view-projection and frustum, places the
 * shadow box and clears the target at once. DrawMesh culls and DrawParticles builds quads, both
 * appending to queues held in Impl without drawing. EndScene hands the queues to RenderScene,
 * which runs shadow map, opaque meshes, sky, transparent meshes and particles. The queues are
 * emptied as they are drawn, and submissions outside an open scene are dropped.
 */
#include <algorithm>
#include <cmath>

#include "platform/render/render_device_internal.hpp"

namespace platform::render {
using namespace detail;

namespace {
// Frustum planes (a, b, c, d) from a view-projection matrix, inside where a·x + b·y + c·z + d ≥ 0.
std::array<Vector4, 6> FrustumPlanes(const Matrix4x4& m) {
  auto row = [&](int r) { return Vector4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto add = [](Vector4 a, Vector4 b, float s) {
    return Vector4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
  };
  // A point is inside when its clip coordinates satisfy -w ≤ x, y, z ≤ w, so each plane is the w
  // row plus or minus another row: x ≥ -w gives r3 + r0, x ≤ w gives r3 - r0.
  std::array<Vector4, 6> planes{add(r3, r0, 1),  add(r3, r0, -1), add(r3, r1, 1),
                                add(r3, r1, -1), add(r3, r2, 1),  add(r3, r2, -1)};
  for (Vector4& p : planes) {
    // With a unit normal the plane equation yields a distance in world units, which DrawMesh
    // compares with a bounding radius. A zero normal is left alone to avoid dividing by zero.
    float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (len > 0) p = {p.x / len, p.y / len, p.z / len, p.w / len};
  }
  return planes;
}

void NormalMatrix(const Matrix4x4& model, float out[9]) {
  // Inverse transpose of the upper 3×3, column-major.
  Matrix4x4 inv = model.inverse();
  // Reading inv at (c, r) does the transpose: out[1], row 1 of column 0, takes row 0, column 1 of
  // the inverse. Using the model matrix itself would tilt normals off the surface under uneven
  // scale.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.at(c, r);
}
}  // namespace

// Draws one queue in its present order and empties it, so sorting and the shadow pass, which reads
// opaque, must come first. The caller must have meshProgram in use and texture unit 0 active.
void RenderDevice::Impl::DrawQueue(std::vector<DrawItem>& items, bool transparent) {
  if (items.empty()) return;
  const MeshProgram& p = meshProgram;
  // Transparent surfaces are tested against depth but do not write it, so one cannot hide another
  // that is drawn after it.
  glDepthMask(transparent ? GL_FALSE : GL_TRUE);
  if (!transparent) glDisable(GL_BLEND);
  std::uint32_t boundMesh = 0;
  GLuint boundTexture = 0;
  for (const DrawItem& item : items) {
    const Material& m = item.material;
    if (transparent) ApplyBlend(m.blend);
    ApplyCull(m.cull);
    GLuint tex = textureOrWhite(m.texture);
    if (tex != boundTexture) {
      glBindTexture(GL_TEXTURE_2D, tex);
      boundTexture = tex;
    }
    float normal[9];
    NormalMatrix(item.model, normal);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, item.model.m);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
    glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform4f(p.uvTransform, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
    glUniform1f(p.vertexColorWeight, m.vertexColors ? 1.0f : 0.0f);
    glUniform1f(p.lit, m.lit ? 1.0f : 0.0f);
    glUniform1f(p.mapping, static_cast<float>(static_cast<int>(m.mapping)));
    glUniform2f(p.specular, std::max(m.specular, 0.0f), std::max(m.shininess, 1.0f));
    // Strength 0 covers both a scene without a shadow map and a material that opts out, so the
    // same program serves either case.
    glUniform1f(p.shadowStrength, shadow.active && m.receiveShadows ? lighting.shadows.strength : 0.0f);
    const MeshSlot& mesh = meshes[item.mesh];
    if (!mesh.alive) continue;  // destroyed after it was queued
    if (item.mesh != boundMesh) {
      glBindVertexArray(mesh.vao);
      boundMesh = item.mesh;
    }
    Draw(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  items.clear();
}

void RenderDevice::Impl::DrawParticleBatches() {
  if (particleBatches.empty()) return;
  glUseProgram(particleProgram.id);
  glUniformMatrix4fv(particleProgram.transform, 1, GL_FALSE, viewProjection.m);
  glUniform1i(particleProgram.texture, 0);
  glUniform1f(particleProgram.coverage, 0.0f);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  // The element buffer binding is part of the vertex array's state, so particleVao has to be bound
  // before particleIbo.
  glBindVertexArray(particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices.size() * sizeof(ColorVertex)),
               particleVertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleIndices.size() * sizeof(std::uint32_t)),
               particleIndices.data(), GL_STREAM_DRAW);
  for (const ParticleBatch& batch : particleBatches) {
    // Depth writes are off here, so a batch submitted as Opaque is blended as Alpha instead.
    ApplyBlend(batch.blend == BlendMode::Opaque ? BlendMode::Alpha : batch.blend);
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    // The last argument is a byte offset into the bound index buffer: a firstIndex of 12 starts at
    // byte 48.
    Draw(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT,
         reinterpret_cast<void*>(static_cast<std::size_t>(batch.firstIndex) * sizeof(std::uint32_t)));
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  particleVertices.clear();
  particleIndices.clear();
  particleBatches.clear();
}

void RenderDevice::Impl::RenderScene() {
  // Comes first because the mesh pass samples this map, because DrawQueue will empty opaque, and
  // because it switches program and framebuffer.
  if (shadow.active) RenderShadowMap();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  const MeshProgram& p = meshProgram;
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m);
  glUniform1i(p.texture, 0);
  glUniform1i(p.shadowMap, 1);
  // The shadow map stays on unit 1 for the whole mesh pass. Unit 0 is made active again because
  // the later glBindTexture calls act on whichever unit is active.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow.depthTexture);
  glActiveTexture(GL_TEXTURE0);
  glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, shadow.textureMatrix.m);
  glUniform1f(p.shadowTexel, shadow.size > 0 ? 1.0f / static_cast<float>(shadow.size) : 0.0f);
  Vector3 dir = lighting.direction.normalized();
  // BasisFor falls back to the same direction, so shading and shadows agree when the light has no
  // direction.
  if (dir.sqrMagnitude() == 0) dir = Vector3::down();
  glUniform3f(p.lightDirection, dir.x, dir.y, dir.z);
  const Color& lc = lighting.color;
  glUniform3f(p.lightColor, lc.r * lighting.intensity, lc.g * lighting.intensity, lc.b * lighting.intensity);
  glUniform3f(p.ambient, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
  // Without a separate ground colour both ambient uniforms are equal.
  const Color ground = lighting.groundAmbient.value_or(lighting.ambient);
  glUniform3f(p.groundAmbient, ground.r, ground.g, ground.b);
  glUniform3f(p.cameraPosition, camera.position.x, camera.position.y, camera.position.z);
  const Fog& fog = lighting.fog;
  glUniform1f(p.fogMode, static_cast<float>(static_cast<int>(fog.mode)));
  glUniform3f(p.fogParams, fog.start, fog.end, fog.density);
  glUniform3f(p.fogColor, fog.color.r, fog.color.g, fog.color.b);

  // Near to far lets the depth test reject hidden pixels early. Transparent items go far to near
  // for correct blending, and the stable sort keeps equal depths in the order they were submitted.
  std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  DrawQueue(opaque, false);
  // The sky after the opaque meshes: only the pixels they left are shaded.
  DrawSky();
  // DrawSky may have switched programs. The mesh uniforms set above are kept by the program object
  // and need no second upload.
  glUseProgram(p.id);
  DrawQueue(transparent, true);
  glBindVertexArray(0);
  DrawParticleBatches();
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

void RenderDevice::Impl::DrawSky() {
  const Sky& sky = lighting.sky;
  if (!sky.enabled) return;
  const SkyProgram& p = skyProgram;
  glUseProgram(p.id);
  Matrix4x4 inverse = viewProjection.inverse();
  glUniformMatrix4fv(p.inverseViewProjection, 1, GL_FALSE, inverse.m);
  glUniform3f(p.cameraPosition, camera.position.x, camera.position.y, camera.position.z);
  auto rgb = [](GLint at, const Color& c) { glUniform3f(at, c.r, c.g, c.b); };
  rgb(p.zenith, sky.zenith);
  rgb(p.horizon, sky.horizon);
  rgb(p.below, sky.below);
  rgb(p.sunColor, sky.sunColor);
  rgb(p.cloudColor, sky.cloudColor);
  Vector3 toSun = -lighting.direction.normalized();
  glUniform3f(p.sunDirection, toSun.x, toSun.y, toSun.z);
  // The disc edge is passed as the cosine of an angle: a sunSize of 5 degrees gives about 0.996.
  // No cosine reaches 2, so that value means no disc, and the glow is zeroed with it.
  const float disc = sky.sunSize > 0 ? std::cos(sky.sunSize * mathf::Deg2Rad) : 2.0f;
  glUniform2f(p.sun, disc, sky.sunSize > 0 ? sky.sunGlow : 0.0f);
  glUniform4f(p.clouds, mathf::Clamp01(sky.cloudCover), sky.cloudDrift.x, sky.cloudDrift.y, sky.cloudScale);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // This draw does not go through Draw, so it is added to the statistics by hand.
  ++stats.drawCalls;
  ++stats.triangles;
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void RenderDevice::BeginScene(const Camera& camera, const Lighting& lighting) {
  Impl& r = *impl_;
  // An open UI pass or scene is finished first, so its queued items are drawn with the old camera
  // before the state below is overwritten.
  if (r.inUi) EndUi();
  if (r.inScene) EndScene();
  r.inScene = true;
  r.camera = camera;
  r.lighting = lighting;
  float aspect = static_cast<float>(r.width) / static_cast<float>(r.height);
  r.viewProjection = ProjectionMatrix(camera, aspect) * ViewMatrix(camera);
  r.frustum = FrustumPlanes(r.viewProjection);
  r.cameraForward = camera.rotation * Vector3::forward();
  r.cameraRight = camera.rotation * Vector3::right();
  r.cameraUp = camera.rotation * Vector3::up();
  // Needs the camera, lighting and cameraForward set above. The flag is assigned after the call
  // returns, as EnsureShadowTarget may reset the whole shadow struct.
  r.shadow.active = r.PlaceShadowMap();

  // glClear obeys the scissor box and the depth mask. A previous scene that ended with transparent
  // meshes can leave the mask off, and the depth clear would then do nothing.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (camera.clear == ClearMode::Color) {
    glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r.cleared = true;
  } else {
    r.EnsureCleared();
    if (camera.clear == ClearMode::DepthOnly) glClear(GL_DEPTH_BUFFER_BIT);
  }
}

// Queues a mesh by its bounding sphere in world space. An unknown handle or a mesh without indices
// is ignored.
void RenderDevice::DrawMesh(MeshHandle handle, const Material& material, const Matrix4x4& localToWorld) {
  Impl& r = *impl_;
  if (!r.inScene) return;
  const MeshSlot* slot = r.mesh(handle);
  if (!slot || slot->indexCount == 0) return;
  Vector3 centre = localToWorld.MultiplyPoint(slot->boundsCentre);
  auto columnLength = [&](int c) {
    return Vector3(localToWorld.at(0, c), localToWorld.at(1, c), localToWorld.at(2, c)).magnitude();
  };
  // The longest column is the largest axis scale, so the sphere still encloses a rotated, unevenly
  // scaled mesh: radius 2 under scale (1, 3, 2) becomes 6.
  float radius = slot->boundsRadius * std::max({columnLength(0), columnLength(1), columnLength(2)});
  // Distance along the view direction, not straight-line distance; this is the sort key in
  // RenderScene.
  float depth = Vector3::Dot(centre - r.camera.position, r.cameraForward);
  for (const Vector4& plane : r.frustum) {
    // Culled when the sphere lies wholly behind one plane: with radius 2, a distance of -1.5 is
    // kept and -2.5 is not.
    if (plane.x * centre.x + plane.y * centre.y + plane.z * centre.z + plane.w < -radius) {
      ++r.stats.meshesCulled;
      // An object out of view, such as a tree behind the camera, can still throw a shadow into it,
      // so it is kept for the depth pass alone.
      if (r.shadow.active && material.blend == BlendMode::Opaque && material.castShadows &&
          r.InShadowBox(centre, radius))
        r.shadowOnly.push_back({handle.index, material, localToWorld, depth, centre, radius});
      return;
    }
  }
  auto& queue = material.blend == BlendMode::Opaque ? r.opaque : r.transparent;
  queue.push_back({handle.index, material, localToWorld, depth, centre, radius});
}

void RenderDevice::DrawParticles(std::span<const ParticleQuad> particles, const ParticleStyle& style) {
  Impl& r = *impl_;
  if (!r.inScene || particles.empty()) return;
  // Alpha-blended particles are painted far to near; additive ones in any order.
  r.particleOrder.clear();
  for (std::size_t i = 0; i < particles.size(); ++i)
    r.particleOrder.emplace_back(Vector3::Dot(particles[i].position - r.camera.position, r.cameraForward), i);
  if (style.blend != BlendMode::Additive)
    std::sort(r.particleOrder.begin(), r.particleOrder.end(), [](auto& a, auto& b) { return a.first > b.first; });

  const TextureSlot* tex = r.texture(style.texture);
  // The batch stores the GL name; an unknown texture falls back to the built-in spot.
  GLuint textureId = tex ? tex->id : r.texture(r.spot)->id;
  // Opened with a count of 0, which is filled in after the loop. Sorting happens within a batch;
  // batches themselves are drawn in the order submitted.
  r.particleBatches.push_back({static_cast<GLint>(r.particleIndices.size()), 0, style.blend, textureId});
  for (const auto& [depth, i] : r.particleOrder) {
    const ParticleQuad& p = particles[i];
    float half = p.size * 0.5f;
    float cs = std::cos(p.rotation * mathf::Deg2Rad), sn = std::sin(p.rotation * mathf::Deg2Rad);
    // Turns the camera's axes within the view plane: at 90 degrees right becomes cameraUp and up
    // becomes minus cameraRight.
    Vector3 right = (r.cameraRight * cs + r.cameraUp * sn) * half;
    Vector3 up = (r.cameraUp * cs - r.cameraRight * sn) * half;
    if (p.stretch.sqrMagnitude() > 0) {
      // Along the stretch as seen on screen (its part across the view plane), the width across it.
      Vector3 toParticle = (p.position - r.camera.position).normalized();
      Vector3 along = p.stretch - toParticle * Vector3::Dot(p.stretch, toParticle);
      // A stretch pointing almost straight at the camera has no usable direction on screen, so the
      // plain rotated quad is kept.
      if (along.sqrMagnitude() > 1e-8f) {
        Vector3 axis = along.normalized();
        // Half the visible stretch plus half the size: size 0.2 with a visible stretch of 1 gives
        // a quad 1.2 long and 0.2 wide. The particle's rotation no longer counts.
        up = axis * (along.magnitude() * 0.5f + half);
        right = Vector3::Cross(toParticle, axis).normalized() * half;
      }
    }
    Rgba8 color = ToRgba8(p.color);
    auto base = static_cast<std::uint32_t>(r.particleVertices.size());
    auto push = [&](Vector3 v, float u, float w) { r.particleVertices.push_back({{v.x, v.y, v.z}, {u, w}, color}); };
    push(p.position - right + up, 0, 0);
    push(p.position + right + up, 1, 0);
    push(p.position + right - up, 1, 1);
    push(p.position - right - up, 0, 1);
    // Two triangles share the corners 0 and 2; the second quad in the buffer, with base 4, gets 4,
    // 5, 6, 4, 6, 7.
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) r.particleIndices.push_back(base + k);
  }
  r.particleBatches.back().indexCount = static_cast<GLsizei>(particles.size() * 6);
}

void RenderDevice::EndScene() {
  Impl& r = *impl_;
  if (!r.inScene) return;
  // Cleared before drawing, so a second EndScene without a new BeginScene does nothing.
  r.inScene = false;
  r.RenderScene();
}

}  // namespace platform::render
