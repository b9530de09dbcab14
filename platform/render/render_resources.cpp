/*
 * Owns the meshes and textures on the GPU and hands them out as handles of slot index and
 * generation. Creating takes a freed slot or appends one; destroying raises the slot's generation,
 * so old handles stop resolving even after the slot is used again. Mesh data passes through Fill,
 * which checks it and builds scratchVertices, and then through Upload, which sends that shared
 * buffer to GL, so a successful Fill has to come right before each Upload. Calls that create,
 * update or destroy need the GL context current.
 */
#include <cmath>
#include <cstring>

#include "platform/core/log.hpp"
#include "platform/render/render_device_internal.hpp"

namespace platform::render {
using namespace detail;

// A round white spot whose alpha falls from the centre to nothing at the edge. The colour stays
// white where alpha is 0, so filtering between pixels brings in no dark fringe.
Image detail::MakeSpotImage() {
  constexpr int kSize = 64;
  Image image = Image::Filled(kSize, kSize, {255, 255, 255, 0});
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Maps pixel centres to -1..1, symmetric about the middle: x = 0 gives -0.984 and x = 63
      // gives 0.984.
      float dx = (x + 0.5f) / kSize * 2.0f - 1.0f, dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
      float fade = mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
      // Squaring softens the falloff: halfway out, fade 0.5 gives 0.25 * 255, rounded to 64. The
      // corners lie about 1.39 from the centre, so the clamp brings them to 0.
      image.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(fade * fade * 255.0f))});
    }
  }
  return image;
}

// The GL context must still be current. GL ignores the name 0 when deleting, so this also works on
// an Impl that Create gave up on halfway.
RenderDevice::Impl::~Impl() {
  for (MeshSlot& m : meshes) {
    if (!m.alive) continue;
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  // Permanent textures go here too; that flag only holds off the public calls.
  for (TextureSlot& t : textures)
    if (t.alive) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &atlasTexture);
  GLuint vaos[] = {uiVao, particleVao};
  GLuint buffers[] = {uiVbo, uiIbo, particleVbo, particleIbo};
  glDeleteVertexArrays(2, vaos);
  glDeleteBuffers(4, buffers);
  glDeleteProgram(meshProgram.id);
  glDeleteProgram(particleProgram.id);
  glDeleteProgram(uiProgram.id);
  glDeleteProgram(depthProgram.id);
  glDeleteProgram(skyProgram.id);
  glDeleteVertexArrays(1, &skyVao);
  if (shadow.framebuffer) glDeleteFramebuffers(1, &shadow.framebuffer);
  if (shadow.depthTexture) glDeleteTextures(1, &shadow.depthTexture);
}

// Null for the empty handle (slot 0 is reserved), an index out of range, a dead slot or an old
// generation. After slot 3 at generation 0 is destroyed, the slot holds 1 and the handle {3, 0} no
// longer matches. The pointer aims into the vector, so don't keep it across CreateMesh, which may
// move the slots.
MeshSlot* RenderDevice::Impl::mesh(MeshHandle h) {
  if (h.index == 0 || h.index >= meshes.size()) return nullptr;
  MeshSlot& slot = meshes[h.index];
  return slot.alive && slot.generation == h.generation ? &slot : nullptr;
}

TextureSlot* RenderDevice::Impl::texture(TextureHandle h) {
  if (h.index == 0 || h.index >= textures.size()) return nullptr;
  TextureSlot& slot = textures[h.index];
  return slot.alive && slot.generation == h.generation ? &slot : nullptr;
}

// The white texture is dereferenced unchecked: Create returns no device without it, and being
// permanent it can't be destroyed.
GLuint RenderDevice::Impl::textureOrWhite(TextureHandle h) {
  const TextureSlot* t = texture(h);
  return t ? t->id : texture(white)->id;
}

// Normals, uvs and colours may be empty, but otherwise need one entry per position. All checks
// come before the first write, so a refused mesh leaves scratchVertices as it was. The name serves
// only the log.
bool RenderDevice::Impl::Fill(const MeshView& m, std::string_view name) {
  const std::string refused = "mesh '" + std::string(name) + "' refused: ";
  const std::size_t n = m.positions.size();
  auto badLength = [&](const char* what, std::size_t got) {
    log::Always(log::Level::Error, kTag,
                refused + what + " has " + std::to_string(got) + " entries for " + std::to_string(n) + " vertices");
    return false;
  };
  if (!m.normals.empty() && m.normals.size() != n) return badLength("normals", m.normals.size());
  if (!m.uvs.empty() && m.uvs.size() != n) return badLength("uvs", m.uvs.size());
  if (!m.colors.empty() && m.colors.size() != n) return badLength("colours", m.colors.size());
  if (m.triangles.size() % 3 != 0) {
    log::Always(log::Level::Error, kTag,
                refused + std::to_string(m.triangles.size()) + " triangle indices is not a multiple of 3");
    return false;
  }
  // The indices are used below to address positions and sums, and later by the GPU to fetch
  // vertices, so a single bad one refuses the whole mesh.
  for (int index : m.triangles) {
    if (index < 0 || static_cast<std::size_t>(index) >= n) {
      log::Always(
          log::Level::Error, kTag,
          refused + "triangle index " + std::to_string(index) + " out of range for " + std::to_string(n) + " vertices");
      return false;
    }
  }
  // Resizing keeps the capacity, so meshes updated often don't allocate this buffer anew each
  // time.
  scratchVertices.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    MeshVertex& v = scratchVertices[i];
    v.position[0] = m.positions[i].x;
    v.position[1] = m.positions[i].y;
    v.position[2] = m.positions[i].z;
    // Only a filler when normals are missing; the block after this loop overwrites it.
    Vector3 normal = m.normals.empty() ? Vector3{} : m.normals[i];
    v.normal[0] = normal.x;
    v.normal[1] = normal.y;
    v.normal[2] = normal.z;
    Vector2 uv = m.uvs.empty() ? Vector2{} : m.uvs[i];
    v.uv[0] = uv.x;
    v.uv[1] = uv.y;
    v.color = m.colors.empty() ? Rgba8{255, 255, 255, 255} : ToRgba8(m.colors[i]);
  }
  if (m.normals.empty()) {
    // Area-weighted face normals, summed per vertex.
    std::vector<Vector3> sum(n);
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
      int a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
      // The cross product is twice the triangle's area long, which does the weighting: right
      // triangles with legs 1 and 2 add lengths 1 and 4. Its direction follows the winding, so
      // swapping two indices flips the normal.
      Vector3 face = Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
      sum[a] += face;
      sum[b] += face;
      sum[c] += face;
    }
    for (std::size_t i = 0; i < n; ++i) {
      // Triangles that share a vertex blend into one smooth normal here. A hard edge needs the
      // vertex repeated for each face.
      Vector3 normal = sum[i].normalized();
      std::memcpy(scratchVertices[i].normal, &normal, sizeof(float) * 3);
    }
  }
  return true;
}

// Vertices come from scratchVertices, but indices and bounds from m, so m must be the mesh that
// Fill has just accepted. The buffers get new storage each time, so the counts may change between
// uploads.
void RenderDevice::Impl::Upload(MeshSlot& slot, const MeshView& m, GLenum usage) {
  // Bound first because the index buffer binding below is recorded in whichever vertex array is
  // current.
  glBindVertexArray(slot.vao);
  glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratchVertices.size() * sizeof(MeshVertex)),
               scratchVertices.data(), usage);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.ibo);
  // The indices go up as 32-bit ints. Fill has refused negative ones, so they read the same as
  // unsigned.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles.size() * sizeof(int)), m.triangles.data(),
               usage);
  glBindVertexArray(0);
  slot.indexCount = static_cast<GLsizei>(m.triangles.size());
  // Starts inside out, so the first point sets both corners.
  Vector3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
  for (const Vector3& p : m.positions) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  // Without this an empty mesh would add infinity to minus infinity and get a NaN centre.
  if (m.positions.empty()) lo = hi = {};
  slot.boundsCentre = (lo + hi) * 0.5f;
  // Half the box's diagonal, so the sphere holds every vertex though it may not be the tightest. A
  // box from (0,0,0) to (2,4,4) has centre (1,2,2) and radius 3.
  slot.boundsRadius = (hi - lo).magnitude() * 0.5f;
}

// The attributes remember the buffer's name and not its storage, so this runs once per mesh and
// later uploads need no new setup. Offsets in the 36-byte vertex are 0 position, 12 normal, 24 uv
// and 32 colour; the locations 0 to 3 must agree with the mesh shader.
void RenderDevice::Impl::SetupMeshVao(MeshSlot& slot) {
  glGenVertexArrays(1, &slot.vao);
  glGenBuffers(1, &slot.vbo);
  glGenBuffers(1, &slot.ibo);
  glBindVertexArray(slot.vao);
  glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.ibo);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glBindVertexArray(0);
}

// Acts on the texture bound at the moment, so the caller binds first.
void RenderDevice::Impl::ApplyOptions(const TextureOptions& o) {
  GLint wrap = o.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  bool linear = o.filter == TextureFilter::Linear;
  // A mipmap filter needs the full chain of levels, which UploadImage generates from the same
  // option. Magnifying never uses mipmaps, so its filter has no such variant.
  GLint minFilter =
      o.mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : (linear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
}

// Refuses before touching the texture, so after a failed update the old picture and size remain.
bool RenderDevice::Impl::UploadImage(TextureSlot& slot, int width, int height, std::span<const std::uint8_t> rgba) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // The size test runs last, when both sides are known to be positive, and multiplies as size_t so
  // that a large picture doesn't overflow int. A 64x64 picture needs exactly 16384 bytes.
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize ||
      rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    log::Always(log::Level::Error, kTag,
                "texture upload refused: " + std::to_string(rgba.size()) + " bytes for a picture of " +
                    std::to_string(width) + "x" + std::to_string(height) + " (the size limit is " +
                    std::to_string(maxSize) + ")");
    return false;
  }
  glBindTexture(GL_TEXTURE_2D, slot.id);
  // Alignment is state of the whole context, so it is set and not assumed: at 8, the 4-byte rows
  // of a one-pixel-wide picture would be read as padded.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // The upload replaces level 0 only; without this the smaller levels would be missing or show the
  // old picture.
  if (slot.options.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  slot.width = width;
  slot.height = height;
  return true;
}

TextureHandle RenderDevice::Impl::NewTexture(int width, int height, std::span<const std::uint8_t> rgba,
                                             const TextureOptions& options, bool permanent) {
  std::uint32_t index;
  if (!freeTextures.empty()) {
    index = freeTextures.back();
    freeTextures.pop_back();
  } else {
    index = static_cast<std::uint32_t>(textures.size());
    textures.emplace_back();
  }
  // Taken only after the table has grown, since emplace_back may move the slots.
  TextureSlot& slot = textures[index];
  glGenTextures(1, &slot.id);
  // Must be stored before UploadImage, which reads the mipmap option from the slot.
  slot.options = options;
  glBindTexture(GL_TEXTURE_2D, slot.id);
  ApplyOptions(options);
  if (!UploadImage(slot, width, height, rgba)) {
    glDeleteTextures(1, &slot.id);
    // The slot was never alive and no handle to it got out, so it goes back without a new
    // generation.
    freeTextures.push_back(index);
    return {};
  }
  slot.alive = true;
  slot.permanent = permanent;
  return {index, slot.generation};
}

// --- Meshes ---------------------------------------------------------------------------------------

MeshHandle RenderDevice::CreateMesh(const MeshView& mesh, std::string_view name) {
  Impl& r = *impl_;
  // Checked before a slot is taken, so a refused mesh costs nothing and returns the empty handle.
  if (!r.Fill(mesh, name)) return {};
  std::uint32_t index;
  if (!r.freeMeshes.empty()) {
    index = r.freeMeshes.back();
    r.freeMeshes.pop_back();
  } else {
    index = static_cast<std::uint32_t>(r.meshes.size());
    r.meshes.emplace_back();
  }
  MeshSlot& slot = r.meshes[index];
  r.SetupMeshVao(slot);
  r.Upload(slot, mesh, GL_STATIC_DRAW);
  slot.alive = true;
  return {index, slot.generation};
}

// The handle stays valid and the new data may have a different size. On false the mesh keeps its
// former contents; a dead handle is not logged, refused data is.
bool RenderDevice::UpdateMesh(MeshHandle handle, const MeshView& data, std::string_view name) {
  Impl& r = *impl_;
  MeshSlot* slot = r.mesh(handle);
  if (!slot || !r.Fill(data, name)) return false;
  r.Upload(*slot, data, GL_DYNAMIC_DRAW);
  return true;
}

// Empty or old handles are ignored, so destroying twice does no harm.
void RenderDevice::DestroyMesh(MeshHandle handle) {
  Impl& r = *impl_;
  MeshSlot* slot = r.mesh(handle);
  if (!slot) return;
  glDeleteVertexArrays(1, &slot->vao);
  glDeleteBuffers(1, &slot->vbo);
  glDeleteBuffers(1, &slot->ibo);
  // Saved first, because resetting the slot puts the generation back to 0 and would let old
  // handles match again.
  std::uint32_t generation = slot->generation + 1;
  *slot = MeshSlot{};
  slot->generation = generation;
  r.freeMeshes.push_back(handle.index);
}

// --- Textures -------------------------------------------------------------------------------------

TextureHandle RenderDevice::CreateTexture(const Image& image, const TextureOptions& options) {
  return impl_->NewTexture(image.width, image.height, image.pixels, options, false);
}

TextureHandle RenderDevice::CreateTexture(int width, int height, std::span<const std::uint8_t> rgba,
                                          const TextureOptions& options) {
  return impl_->NewTexture(width, height, rgba, options, false);
}

// A failed load gives the placeholder and not an empty handle, so testing the result doesn't
// reveal the failure. Passing the placeholder to DestroyTexture does nothing, as it is permanent.
TextureHandle RenderDevice::LoadTexture(const std::string& path, const TextureOptions& options) {
  std::optional<Image> image = DecodeImageFile(path);
  if (!image) return placeholder_;
  TextureHandle texture = CreateTexture(*image, options);
  return texture ? texture : placeholder_;
}

TextureHandle RenderDevice::LoadTextureFromMemory(std::span<const std::uint8_t> bytes, const std::string& name,
                                                  const TextureOptions& options) {
  std::optional<Image> image = DecodeImageMemory(bytes, name);
  if (!image) return placeholder_;
  TextureHandle texture = CreateTexture(*image, options);
  // Decoding can succeed and the upload still be refused, for example when the picture exceeds the
  // GL size limit.
  return texture ? texture : placeholder_;
}

bool RenderDevice::UpdateTexture(TextureHandle handle, const Image& image) {
  return UpdateTexture(handle, image.width, image.height, image.pixels);
}

// The size may change, but filter, wrap and mipmaps stay as chosen at creation.
bool RenderDevice::UpdateTexture(TextureHandle handle, int width, int height, std::span<const std::uint8_t> rgba) {
  TextureSlot* slot = impl_->texture(handle);
  if (!slot || slot->permanent) return false;
  return impl_->UploadImage(*slot, width, height, rgba);
}

void RenderDevice::DestroyTexture(TextureHandle handle) {
  Impl& r = *impl_;
  TextureSlot* slot = r.texture(handle);
  // Built-in textures are shared as fallbacks, so a caller that was given one can't delete it for
  // the others.
  if (!slot || slot->permanent) return;
  glDeleteTextures(1, &slot->id);
  std::uint32_t generation = slot->generation + 1;
  *slot = TextureSlot{};
  slot->generation = generation;
  r.freeTextures.push_back(handle.index);
}

// An unknown handle gives a default Vector2, so check the result before dividing by it.
Vector2 RenderDevice::TextureSize(TextureHandle handle) const {
  const TextureSlot* slot = impl_->texture(handle);
  return slot ? Vector2(static_cast<float>(slot->width), static_cast<float>(slot->height)) : Vector2{};
}

}  // namespace platform::render
