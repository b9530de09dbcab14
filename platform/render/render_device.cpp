/*
 * Draws a frame with OpenGL: meshes and particles of a scene first, then a 2D interface on top.
 * Between the Begin and End calls, drawing mostly just queues: EndScene sorts the mesh queues by
 * depth, draws them and then the particles, while EndUi sends the gathered quads as a few batches
 * in call order. Meshes and textures live in slot vectors and are reached by handles of index and
 * generation, so a handle to something destroyed finds nothing. Beginning one pass ends another
 * that is still open, and EndFrame closes what is left. A GL context must be current on the
 * calling thread throughout, up to destruction.
 */
#include "platform/render/render_device.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/core/log.hpp"
#include "platform/render/glyph_atlas.hpp"
#include "platform/render/shaders.hpp"

namespace platform::render {
namespace {
constexpr const char* kTag = "render";

// One interleaved vertex as it lies in the GPU buffer. SetupMeshVao describes these members to GL
// by offset, so the two must change together.
struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
  Rgba8 color;
};
// Eight floats make 32 bytes and the packed colour adds 4; the assertion catches padding or a new
// member before the buffers grow unnoticed.
static_assert(sizeof(MeshVertex) == 36);

struct ColorVertex {  // particles
  float position[3];
  float uv[2];
  Rgba8 color;
};
// Five floats and four colour bytes: 20 + 4.
static_assert(sizeof(ColorVertex) == 24);

// Positions are canvas pixels with y growing downwards, transforms already applied; the projection
// set in FlushUi turns them into clip space.
struct UiVertex {
  float position[2];
  float uv[2];
  Rgba8 color;
};
static_assert(sizeof(UiVertex) == 20);

// Compiles one stage and returns its GL name, or 0 after logging the driver's message. The header
// is passed as the first of two strings because `#version` must open the source, so a body must
// not bring its own.
GLuint CompileShader(GLenum type, const char* body, const char* name) {
  const bool es = !epoxy_is_desktop_gl();
  // GLSL ES has no default float precision in fragment shaders, so the ES header has to set one.
  const char* header = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  const char* sources[2] = {header, body};
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 2, sources, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zero-filled, so the text is terminated even if the driver writes nothing.
    char info[1024] = {};
    glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    log::Always(log::Level::Error, kTag, std::string("shader '") + name + "' does not compile: " + info);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Returns the linked program, or 0 after logging. Both stages are compiled before either is
// tested, so one run reports the errors of both.
GLuint LinkProgram(const char* vertex, const char* fragment, const char* name) {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, name);
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, name);
  if (!vs || !fs) {
    // One stage may have compiled although the other failed; it would leak if it were not deleted
    // here.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here; GL frees it together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetProgramInfoLog(program, sizeof info, nullptr, info);
    log::Always(log::Level::Error, kTag, std::string("shader '") + name + "' does not link: " + info);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// The mesh program with its uniform locations. Locations belong to one linked program, so Locate
// runs once `id` is set and before the first scene.
struct MeshProgram {
  GLuint id = 0;
  GLint model, viewProjection, normalMatrix, uvTransform, texture, color, vertexColorWeight, lit, lightDirection,
      lightColor, ambient, cameraPosition, fogMode, fogParams, fogColor;
  void Locate() {
    // A name the linked program doesn't use gives -1, and GL silently ignores values set at -1, so
    // a misspelt uniform shows no error.
    auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
    model = at("u_model");
    viewProjection = at("u_viewProjection");
    normalMatrix = at("u_normalMatrix");
    uvTransform = at("u_uvTransform");
    texture = at("u_texture");
    color = at("u_color");
    vertexColorWeight = at("u_vertexColorWeight");
    lit = at("u_lit");
    lightDirection = at("u_lightDirection");
    lightColor = at("u_lightColor");
    ambient = at("u_ambient");
    cameraPosition = at("u_cameraPosition");
    fogMode = at("u_fogMode");
    fogParams = at("u_fogParams");
    fogColor = at("u_fogColor");
  }
};

// Serves both particles and UI, which share a fragment shader and differ in the vertex shader and
// in the name of its matrix, hence the parameter of Locate.
struct TexturedProgram {
  GLuint id = 0;
  // `coverage` is set to 1 for batches drawn from the one-channel glyph atlas and to 0 for
  // ordinary pictures and particles.
  GLint transform, texture, coverage;
  void Locate(const char* transformName) {
    transform = glGetUniformLocation(id, transformName);
    texture = glGetUniformLocation(id, "u_texture");
    coverage = glGetUniformLocation(id, "u_coverage");
  }
};

// A place for one mesh. Slots are reused but not removed from the vector, so indices stay valid
// while handles tell the occupants apart by generation.
struct MeshSlot {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  // Centre and radius of a sphere in the mesh's own space, refreshed by each Upload; DrawMesh
  // moves it into the world for culling.
  Vector3 boundsCentre;
  float boundsRadius = 0;
  // Raised by one at each destruction and carried over to the next occupant, which is what makes
  // old handles fail.
  std::uint32_t generation = 0;
  bool alive = false;
};

struct TextureSlot {
  GLuint id = 0;
  int width = 0, height = 0;
  // Kept after creation so that a later UploadImage knows whether to rebuild the mipmaps.
  TextureOptions options;
  std::uint32_t generation = 0;
  bool alive = false;
  // Set for the textures the device itself relies on (white, placeholder, spot); UpdateTexture and
  // DestroyTexture refuse them.
  bool permanent = false;
};

// A queued mesh draw. Material and matrix are copies, so the caller may change its own after
// DrawMesh; the geometry is read only when the scene ends.
struct DrawItem {
  std::uint32_t mesh;  // slot index: meshes created later in the frame may move the slots
  Material material;
  Matrix4x4 model;
  float depth;  // along the view direction
};

// The quads of one DrawParticles call. `firstIndex` counts indices, not bytes.
struct ParticleBatch {
  GLint firstIndex;
  GLsizei indexCount;
  BlendMode blend;
  GLuint texture;
};

// A clip in GL window coordinates, with y counted from the bottom edge. The default value means no
// clipping; the comparison lets UseBatch see whether the clip has changed.
struct ScissorBox {
  bool enabled = false;
  GLint x = 0, y = 0;
  GLsizei width = 0, height = 0;
  bool operator==(const ScissorBox&) const = default;
};

// A run of `uiIndices` drawn with the same texture, coverage flag and clip.
struct UiCommand {
  GLuint texture;
  bool coverage;
  ScissorBox scissor;
  std::size_t firstIndex;
  std::size_t indexCount;
};

// Builds the round spot for particles without a texture: white throughout, with alpha falling from
// the centre as the square of the remaining distance. Pixel (48, 32) lies 0.516 from the centre,
// so fade is 0.484 and alpha 0.234 × 255, rounded to 60.
Image MakeSpotImage() {
  constexpr int kSize = 64;
  // Even the transparent pixels are white, so filtering between neighbours doesn't darken the rim.
  Image image = Image::Filled(kSize, kSize, {255, 255, 255, 0});
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Samples at pixel centres, from -0.984 for pixel 0 to 0.984 for pixel 63, which keeps the
      // spot symmetric.
      float dx = (x + 0.5f) / kSize * 2.0f - 1.0f, dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
      // The corners lie farther than 1 from the centre; without the clamp their negative fade
      // would be squared into visible alpha.
      float fade = mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
      image.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(fade * fade * 255.0f))});
    }
  }
  return image;
}

// Frustum planes (a, b, c, d) from a view-projection matrix, inside where a·x + b·y + c·z + d ≥ 0.
std::array<Vector4, 6> FrustumPlanes(const Matrix4x4& m) {
  auto row = [&](int r) { return Vector4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto add = [](Vector4 a, Vector4 b, float s) { return Vector4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w}; };
  // A point is inside the clip volume when -w ≤ x ≤ w, and likewise for y and z. Each inequality
  // is row 3 plus or minus another row, giving left, right, bottom, top, near and far in that
  // order.
  std::array<Vector4, 6> planes{add(r3, r0, 1), add(r3, r0, -1), add(r3, r1, 1),
                                add(r3, r1, -1), add(r3, r2, 1), add(r3, r2, -1)};
  for (Vector4& p : planes) {
    // Unit-length normals make the plane equation a true distance, which DrawMesh compares with a
    // radius. A plane without a direction is left as it is to avoid dividing by zero.
    float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (len > 0) p = {p.x / len, p.y / len, p.z / len, p.w / len};
  }
  return planes;
}

void NormalMatrix(const Matrix4x4& model, float out[9]) {
  // Inverse transpose of the upper 3×3, column-major.
  Matrix4x4 inv = model.inverse();
  // `out[c * 3 + r]` is row r, column c of the result, and reading the inverse at (c, r) does the
  // transposing. A model stretched to double width thus halves the x of its normals, keeping them
  // perpendicular to the surface.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.at(c, r);
}
}  // namespace

// Holds the GL objects, the queues and the state of the current frame. The public methods check
// the pass they belong to and the handles, then work through the helpers here.
struct RenderDevice::Impl {
  MeshProgram meshProgram;
  TexturedProgram particleProgram;
  TexturedProgram uiProgram;

  // Starts with one dead slot, so index 0 is not handed out and an empty handle resolves to
  // nothing.
  std::vector<MeshSlot> meshes{1};
  // Indices of destroyed slots; the one freed last is reused first.
  std::vector<std::uint32_t> freeMeshes;
  std::vector<TextureSlot> textures{1};
  std::vector<std::uint32_t> freeTextures;
  TextureHandle white, spot;

  GlyphAtlas atlas{1024};
  GLuint atlasTexture = 0;

  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  // Interface geometry waiting for FlushUi, which draws and empties these three together;
  // `uiCommands` holds positions in `uiIndices`, so none may be cleared alone.
  std::vector<UiVertex> uiVertices;
  std::vector<std::uint32_t> uiIndices;
  std::vector<UiCommand> uiCommands;
  // Each entry is already intersected with those below it, so the last one alone is the clip in
  // force.
  std::vector<UiRect> clipStack;

  GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
  std::vector<ColorVertex> particleVertices;
  std::vector<std::uint32_t> particleIndices;
  std::vector<ParticleBatch> particleBatches;
  // Depth and particle index, rebuilt by each DrawParticles call; sorting these small pairs avoids
  // moving the particles.
  std::vector<std::pair<float, std::size_t>> particleOrder;

  // Written by Fill and read by Upload, so the two must run back to back for the same mesh.
  std::vector<MeshVertex> scratchVertices;

  // Frame state.
  int width = 1, height = 1;
  FrameStats stats;
  // `cleared` tells whether the window has been cleared in this frame; see EnsureCleared.
  bool inScene = false, inUi = false, cleared = false;
  Camera camera;
  Lighting lighting;
  Matrix4x4 viewProjection;
  std::array<Vector4, 6> frustum{};
  Vector3 cameraForward, cameraRight, cameraUp;
  // Filled by DrawMesh and emptied by DrawQueue when the scene ends.
  std::vector<DrawItem> opaque, transparent;
  // Error codes already logged; it isn't reset between frames, so a fault repeated in each frame
  // gives one line, not thousands.
  std::set<GLenum> reportedErrors;

  // Only live slots own GL objects. The other names may still be 0 when Create gave up early, and
  // GL ignores 0 in these delete calls.
  ~Impl() {
    for (MeshSlot& m : meshes) {
      if (!m.alive) continue;
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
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
  }

  // Resolves a handle, or gives null for an empty, unknown or outdated one. The pointer leads into
  // the vector, so creating a mesh may invalidate it.
  MeshSlot* mesh(MeshHandle h) {
    if (h.index == 0 || h.index >= meshes.size()) return nullptr;
    MeshSlot& slot = meshes[h.index];
    // After slot 3 of generation 0 is destroyed it has generation 1, so the old handle (3, 0) no
    // longer matches even when a new mesh lives there.
    return slot.alive && slot.generation == h.generation ? &slot : nullptr;
  }
  TextureSlot* texture(TextureHandle h) {
    if (h.index == 0 || h.index >= textures.size()) return nullptr;
    TextureSlot& slot = textures[h.index];
    return slot.alive && slot.generation == h.generation ? &slot : nullptr;
  }
  const TextureSlot* texture(TextureHandle h) const { return const_cast<Impl*>(this)->texture(h); }
  // The fallback needs no test of its own: `white` is permanent, and Create fails without it.
  GLuint textureOrWhite(TextureHandle h) {
    const TextureSlot* t = texture(h);
    return t ? t->id : texture(white)->id;
  }

  // Draws go through here so that the frame statistics stay right. `count` is in indices: a quad's
  // 6 count as 2 triangles.
  void Draw(GLenum mode, GLsizei count, GLenum type, const void* offset) {
    glDrawElements(mode, count, type, offset);
    ++stats.drawCalls;
    stats.triangles += count / 3;
  }

  // Clears the window to black unless something has already cleared it in this frame, so no pass
  // draws over leftovers of an earlier frame.
  void EnsureCleared() {
    if (cleared) return;
    // glClear obeys both the scissor box and the depth mask, so either one left over from earlier
    // drawing would leave part of the buffers untouched.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    cleared = true;
  }

  // Colour and alpha get separate factors. Additive leaves the target's alpha as it was; Alpha
  // accumulates it, so drawing over an opaque pixel keeps it opaque: 0.5 + 1 × (1 - 0.5) = 1.
  static void ApplyBlend(BlendMode blend) {
    if (blend == BlendMode::Additive) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else if (blend == BlendMode::Alpha) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
  }

  // Which side counts as the front is decided by the clockwise winding set in RenderScene.
  static void ApplyCull(CullMode cull) {
    if (cull == CullMode::Off) {
      glDisable(GL_CULL_FACE);
      return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
  }

  // --- Meshes -------------------------------------------------------------------------------------

  bool Fill(const MeshView& m, std::string_view name) {
    // Checks the mesh and converts it into `scratchVertices`. The checks all come before the first
    // write and before any GL call, so a refused update leaves the mesh on the GPU as it was.
    const std::string refused = "mesh '" + std::string(name) + "' refused: ";
    const std::size_t n = m.positions.size();
    auto badLength = [&](const char* what, std::size_t got) {
      log::Always(log::Level::Error, kTag,
                  refused + what + " has " + std::to_string(got) + " entries for " +
                      std::to_string(n) + " vertices");
      return false;
    };
    // Normals, uvs and colours are optional: an empty list means a default, while any other length
    // must match the positions.
    if (!m.normals.empty() && m.normals.size() != n) return badLength("normals", m.normals.size());
    if (!m.uvs.empty() && m.uvs.size() != n) return badLength("uvs", m.uvs.size());
    if (!m.colors.empty() && m.colors.size() != n) return badLength("colours", m.colors.size());
    if (m.triangles.size() % 3 != 0) {
      log::Always(log::Level::Error, kTag,
                  refused + std::to_string(m.triangles.size()) + " triangle indices is not a multiple of 3");
      return false;
    }
    // An index outside the vertices would make the normal sums below, and later the GPU, read past
    // the arrays.
    for (int index : m.triangles) {
      if (index < 0 || static_cast<std::size_t>(index) >= n) {
        log::Always(log::Level::Error, kTag,
                    refused + "triangle index " + std::to_string(index) + " out of range for " +
                        std::to_string(n) + " vertices");
        return false;
      }
    }
    scratchVertices.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      MeshVertex& v = scratchVertices[i];
      v.position[0] = m.positions[i].x;
      v.position[1] = m.positions[i].y;
      v.position[2] = m.positions[i].z;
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
        // The cross product is twice as long as the triangle's area, which is where the weighting
        // comes from: right-angled legs of 2 and 3 add a vector of length 6, legs of 1 and 1 a
        // vector of length 1.
        Vector3 face = Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        sum[a] += face;
        sum[b] += face;
        sum[c] += face;
      }
      for (std::size_t i = 0; i < n; ++i) {
        Vector3 normal = sum[i].normalized();
        // Relies on Vector3 starting with x, y and z as three adjacent floats.
        std::memcpy(scratchVertices[i].normal, &normal, sizeof(float) * 3);
      }
    }
    return true;
  }

  // Sends the vertices left by Fill and the indices of `m`, which must be the view given to Fill.
  // The buffers are allocated anew, so an update may change the number of vertices and triangles.
  void Upload(MeshSlot& slot, const MeshView& m, GLenum usage) {
    // The index buffer binding is part of the vertex array's state, so the array has to be bound
    // before the index buffer.
    glBindVertexArray(slot.vao);
    glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratchVertices.size() * sizeof(MeshVertex)),
                 scratchVertices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.ibo);
    // The signed indices go up unchanged and are drawn as unsigned; that works because Fill has
    // refused negative ones.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles.size() * sizeof(int)),
                 m.triangles.data(), usage);
    glBindVertexArray(0);
    slot.indexCount = static_cast<GLsizei>(m.triangles.size());
    Vector3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (const Vector3& p : m.positions) {
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
    // Without points the box would still be infinite, and the centre would come out as NaN.
    if (m.positions.empty()) lo = hi = {};
    // The sphere goes through the corners of the box: from (0, 0, 0) to (2, 4, 4) the centre is
    // (1, 2, 2), the diagonal 6 and the radius 3.
    slot.boundsCentre = (lo + hi) * 0.5f;
    slot.boundsRadius = (hi - lo).magnitude() * 0.5f;
  }

  // Creates the GL objects of a slot and records the vertex layout once; later uploads only
  // replace the buffers' contents. Attribute numbers 0 to 3 must agree with the inputs of the mesh
  // vertex shader.
  void SetupMeshVao(MeshSlot& slot) {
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
    // GL_TRUE scales the bytes from 0–255 to 0–1 for the shader.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    // Unbinding keeps a later index buffer binding from replacing the one recorded here.
    glBindVertexArray(0);
  }

  // --- Textures -----------------------------------------------------------------------------------

  static void ApplyOptions(const TextureOptions& o) {
    // Acts on whichever texture is bound to GL_TEXTURE_2D, so the caller binds it first.
    GLint wrap = o.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    bool linear = o.filter == TextureFilter::Linear;
    // Only minification can use mipmaps. Asking for them on a texture without any would make it
    // incomplete, so UploadImage builds them under the same option.
    GLint minFilter = o.mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                : (linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  }

  // Replaces the picture of a slot whose GL name exists. On refusal it returns false and the
  // earlier picture and size stay.
  bool UploadImage(TextureSlot& slot, int width, int height, std::span<const std::uint8_t> rgba) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The tests for zero and negative sizes come before the multiplication, so the byte count is
    // worked out from positive numbers only. A picture of 2 by 3 needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize ||
        rgba.size() != static_cast<std::size_t>(width) * height * 4) {
      log::Always(log::Level::Error, kTag,
                  "texture upload refused: " + std::to_string(rgba.size()) + " bytes for a picture of " +
                      std::to_string(width) + "x" + std::to_string(height) + " (the size limit is " +
                      std::to_string(maxSize) + ")");
      return false;
    }
    glBindTexture(GL_TEXTURE_2D, slot.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Specifies the storage afresh, so the new picture may have another size. It fills level 0
    // alone, and the smaller levels must be generated after it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (slot.options.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    slot.width = width;
    slot.height = height;
    return true;
  }

  // Takes a freed slot or appends one, and gives it a texture with the picture. An empty handle
  // comes back when the upload is refused.
  TextureHandle NewTexture(int width, int height, std::span<const std::uint8_t> rgba, const TextureOptions& options,
                           bool permanent) {
    std::uint32_t index;
    if (!freeTextures.empty()) {
      index = freeTextures.back();
      freeTextures.pop_back();
    } else {
      index = static_cast<std::uint32_t>(textures.size());
      textures.emplace_back();
    }
    // Taken only after the vector has grown, since growing may move the slots.
    TextureSlot& slot = textures[index];
    glGenTextures(1, &slot.id);
    slot.options = options;
    glBindTexture(GL_TEXTURE_2D, slot.id);
    ApplyOptions(options);
    if (!UploadImage(slot, width, height, rgba)) {
      // No handle to this slot has been given out, so it can return to the free list with its
      // generation unchanged.
      glDeleteTextures(1, &slot.id);
      freeTextures.push_back(index);
      return {};
    }
    slot.alive = true;
    slot.permanent = permanent;
    return {index, slot.generation};
  }

  // --- UI -----------------------------------------------------------------------------------------

  ScissorBox CurrentScissor() const {
    if (clipStack.empty()) return {};
    const UiRect& c = clipStack.back();
    ScissorBox box;
    box.enabled = true;
    // Edges are rounded outwards so that partly covered pixels stay visible: a clip from 10.4 to
    // 20.2 becomes x = 10, width 11.
    box.x = static_cast<GLint>(std::floor(c.x));
    box.width = static_cast<GLsizei>(std::ceil(c.right()) - box.x);
    GLint top = static_cast<GLint>(std::floor(c.y));
    box.height = static_cast<GLsizei>(std::ceil(c.bottom()) - top);
    // With a window 600 high, a clip from row 100 to 150 counted from the top starts at 600 - 150
    // = 450 from the bottom.
    box.y = height - (top + box.height);  // GL counts rows from the bottom
    return box;
  }

  /// False when the clip in force hides everything within these bounds.
  bool Visible(float x0, float y0, float x1, float y1) const {
    if (clipStack.empty()) return true;
    const UiRect& c = clipStack.back();
    // The comparisons are strict, so something that merely touches the clip's edge is hidden, and
    // a clip without area hides everything.
    return c.width > 0 && c.height > 0 && x1 > c.x && y1 > c.y && x0 < c.right() && y0 < c.bottom();
  }

  /// Continues the last batch when texture and clip are the same, else starts a new one.
  void UseBatch(GLuint tex, bool coverage) {
    ScissorBox scissor = CurrentScissor();
    // Only the last batch can be continued. Adding to an earlier one would paint the new triangles
    // beneath whatever was queued since.
    if (uiCommands.empty() || uiCommands.back().texture != tex || uiCommands.back().coverage != coverage ||
        !(uiCommands.back().scissor == scissor)) {
      // The batch begins at the current end of the indices with a count of 0, so the caller must
      // append its indices straight away and add to the count.
      uiCommands.push_back({tex, coverage, scissor, uiIndices.size(), 0});
    }
  }

  /// Appends triangles (positions in canvas pixels, uvs in the texture).
  void AddUiTriangles(std::span<const Vector2> positions, std::span<const Vector2> uvs, Rgba8 color, GLuint tex,
                      bool coverage) {
    // Returns before UseBatch so that no empty batch is opened. `uvs` must have an entry for each
    // position.
    if (positions.empty()) return;
    UseBatch(tex, coverage);
    auto base = static_cast<std::uint32_t>(uiVertices.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
      uiVertices.push_back({{positions[i].x, positions[i].y}, {uvs[i].x, uvs[i].y}, color});
      uiIndices.push_back(base + static_cast<std::uint32_t>(i));
    }
    uiCommands.back().indexCount += positions.size();
  }

  // Queues a quad that may be rotated, unless its surrounding box lies outside the clip. That box
  // can be larger than the quad, so some hidden quads are still queued and left to the scissor.
  void AddUiQuad(const std::array<Vector2, 4>& corners, Vector2 uv0, Vector2 uv1, Rgba8 color, GLuint tex,
                 bool coverage) {
    // corners: top-left, top-right, bottom-right, bottom-left
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vector2& p : corners) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    if (!Visible(x0, y0, x1, y1)) return;
    UseBatch(tex, coverage);
    auto base = static_cast<std::uint32_t>(uiVertices.size());
    uiVertices.push_back({{corners[0].x, corners[0].y}, {uv0.x, uv0.y}, color});
    uiVertices.push_back({{corners[1].x, corners[1].y}, {uv1.x, uv0.y}, color});
    uiVertices.push_back({{corners[2].x, corners[2].y}, {uv1.x, uv1.y}, color});
    uiVertices.push_back({{corners[3].x, corners[3].y}, {uv0.x, uv1.y}, color});
    // Two triangles share the diagonal from top-left to bottom-right.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) uiIndices.push_back(base + i);
    uiCommands.back().indexCount += 6;
  }

  // Sends only the rows changed since the last upload, at full width. If rows 32 to 64 are dirty
  // in an atlas 1024 wide, 32 rows go up from byte 32 × 1024.
  void UploadAtlas() {
    if (atlas.dirtyTop() == atlas.dirtyBottom()) return;
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, atlas.dirtyTop(), atlas.size(), atlas.dirtyBottom() - atlas.dirtyTop(), GL_RED,
                    GL_UNSIGNED_BYTE, atlas.pixels().data() + static_cast<std::size_t>(atlas.dirtyTop()) * atlas.size());
    atlas.MarkUploaded();
  }

  // Draws and empties the queue. It runs at the end of the UI and also in the middle of a text
  // when the atlas is full, so it leaves `inUi`, the clips and the blending alone.
  void FlushUi() {
    if (uiCommands.empty()) return;
    // Must come before the draws, because the queued quads may show glyphs that have not reached
    // the GPU yet.
    UploadAtlas();
    glUseProgram(uiProgram.id);
    // Passing the height as the bottom and 0 as the top puts the origin in the top-left corner.
    Matrix4x4 projection = Matrix4x4::Ortho(0, static_cast<float>(width), static_cast<float>(height), 0, -1, 1);
    glUniformMatrix4fv(uiProgram.transform, 1, GL_FALSE, projection.m);
    glUniform1i(uiProgram.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIndices.size() * sizeof(std::uint32_t)),
                 uiIndices.data(), GL_STREAM_DRAW);
    for (const UiCommand& cmd : uiCommands) {
      if (cmd.scissor.enabled) {
        // Nested clips can leave no area, and glScissor reports an error for a negative size.
        if (cmd.scissor.width <= 0 || cmd.scissor.height <= 0) continue;
        glEnable(GL_SCISSOR_TEST);
        glScissor(cmd.scissor.x, cmd.scissor.y, cmd.scissor.width, cmd.scissor.height);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glBindTexture(GL_TEXTURE_2D, cmd.texture);
      glUniform1f(uiProgram.coverage, cmd.coverage ? 1.0f : 0.0f);
      // GL wants a byte offset into the index buffer: a batch starting at index 12 starts at byte
      // 48.
      Draw(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
           reinterpret_cast<void*>(cmd.firstIndex * sizeof(std::uint32_t)));
    }
    // A scissor left on would also cut later clears.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    uiVertices.clear();
    uiIndices.clear();
    uiCommands.clear();
  }

  /// The atlas entry for a glyph; when the atlas is full, draws what is queued and starts it afresh.
  const AtlasGlyph* Glyph(const Font& font, int glyph, int pixelSize) {
    if (const AtlasGlyph* g = atlas.Find(font, glyph, pixelSize)) return g;
    // The queued quads refer to places in the atlas, so they must be drawn before Clear lets other
    // glyphs take those places.
    FlushUi();
    atlas.Clear();
    // This can still give null, which DrawText checks. Clear may also have dropped entries found
    // earlier, so an entry is best used before the next lookup.
    return atlas.Find(font, glyph, pixelSize);
  }

  // --- Scene --------------------------------------------------------------------------------------

  void DrawQueue(std::vector<DrawItem>& items, bool transparent) {
    if (items.empty()) return;
    const MeshProgram& p = meshProgram;
    // Transparent surfaces are tested against the depth buffer but don't write to it, otherwise
    // they would hide what is drawn behind them later.
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    if (!transparent) glDisable(GL_BLEND);
    // 0 can mean "nothing bound yet", because slot 0 holds no mesh and GL gives no created texture
    // the name 0.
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
      // The scale travels in x and y, the offset in z and w.
      glUniform4f(p.uvTransform, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
      glUniform1f(p.vertexColorWeight, m.vertexColors ? 1.0f : 0.0f);
      glUniform1f(p.lit, m.lit ? 1.0f : 0.0f);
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

  // Runs after both mesh queues with the depth test still on, so solid objects hide the particles
  // behind them. Batches are drawn in the order of the DrawParticles calls and aren't sorted
  // against each other.
  void DrawParticleBatches() {
    if (particleBatches.empty()) return;
    glUseProgram(particleProgram.id);
    glUniformMatrix4fv(particleProgram.transform, 1, GL_FALSE, viewProjection.m);
    glUniform1i(particleProgram.texture, 0);
    glUniform1f(particleProgram.coverage, 0.0f);
    glDepthMask(GL_FALSE);
    // The last mesh drawn may have left culling on.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices.size() * sizeof(ColorVertex)),
                 particleVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleIndices.size() * sizeof(std::uint32_t)),
                 particleIndices.data(), GL_STREAM_DRAW);
    for (const ParticleBatch& batch : particleBatches) {
      // Opaque particles are blended by alpha too; otherwise the transparent corners of the spot
      // would show as squares.
      ApplyBlend(batch.blend == BlendMode::Opaque ? BlendMode::Alpha : batch.blend);
      glBindTexture(GL_TEXTURE_2D, batch.texture);
      Draw(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT,
           reinterpret_cast<void*>(static_cast<std::size_t>(batch.firstIndex) * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
    // Depth writing must be on again, or the next clear would skip the depth buffer.
    glDepthMask(GL_TRUE);
    particleVertices.clear();
    particleIndices.clear();
    particleBatches.clear();
  }

  // Draws the queued scene: shared uniforms first, then opaque meshes, transparent meshes and
  // particles. The state the UI doesn't expect is switched off at the end.
  void RenderScene() {
    glEnable(GL_DEPTH_TEST);
    // Lets a surface at exactly the same depth as an earlier one be drawn over it.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
    const MeshProgram& p = meshProgram;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform1i(p.texture, 0);
    Vector3 dir = lighting.direction.normalized();
    // Lighting without a direction shines straight down, so the shader still gets a unit vector.
    if (dir.sqrMagnitude() == 0) dir = Vector3::down();
    glUniform3f(p.lightDirection, dir.x, dir.y, dir.z);
    const Color& lc = lighting.color;
    glUniform3f(p.lightColor, lc.r * lighting.intensity, lc.g * lighting.intensity, lc.b * lighting.intensity);
    glUniform3f(p.ambient, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
    glUniform3f(p.cameraPosition, camera.position.x, camera.position.y, camera.position.z);
    const Fog& fog = lighting.fog;
    // The enum goes to the shader as a plain number, so the order of its values must match the
    // shader's tests.
    glUniform1f(p.fogMode, static_cast<float>(static_cast<int>(fog.mode)));
    glUniform3f(p.fogParams, fog.start, fog.end, fog.density);
    glUniform3f(p.fogColor, fog.color.r, fog.color.g, fog.color.b);

    // Near objects go first, so the depth test can reject hidden pixels before they are shaded.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    // Far objects go first, as blending needs. The stable sort keeps call order at equal depth, so
    // such surfaces don't swap from frame to frame.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    DrawQueue(opaque, false);
    DrawQueue(transparent, true);
    glBindVertexArray(0);
    DrawParticleBatches();
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
  }
};

RenderDevice::RenderDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because Impl must be a complete type where the unique_ptr deletes it.
RenderDevice::~RenderDevice() = default;

// Builds the device, or returns null when a shader or a built-in texture fails. On an early return
// the destructor of Impl releases what was already made.
std::unique_ptr<RenderDevice> RenderDevice::Create() {
  auto impl = std::make_unique<Impl>();
  // CRASHGAME_GL_DEBUG=1 reports every GL error where it happens (a developer aid; needs KHR_debug).
  if (const char* debug = std::getenv("CRASHGAME_GL_DEBUG"); debug && *debug && epoxy_has_gl_extension("GL_KHR_debug")) {
    // Synchronous output makes the callback run inside the GL call that failed, so a debugger's
    // call stack shows the culprit.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glEnable(GL_DEBUG_OUTPUT);
    glDebugMessageCallback(
        [](GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void*) {
          if (type == GL_DEBUG_TYPE_ERROR) log::Always(log::Level::Warning, kTag, std::string("OpenGL: ") + message);
        },
        nullptr);
  }
  impl->meshProgram.id = LinkProgram(shaders::kMeshVertex, shaders::kMeshFragment, "mesh");
  impl->particleProgram.id = LinkProgram(shaders::kParticleVertex, shaders::kTexturedFragment, "particles");
  impl->uiProgram.id = LinkProgram(shaders::kUiVertex, shaders::kTexturedFragment, "ui");
  if (!impl->meshProgram.id || !impl->particleProgram.id || !impl->uiProgram.id) return nullptr;
  impl->meshProgram.Locate();
  impl->particleProgram.Locate("u_viewProjection");
  impl->uiProgram.Locate("u_projection");

  TextureOptions nearest{TextureFilter::Nearest, TextureWrap::Repeat, false};
  auto permanent = [&](const Image& image, const TextureOptions& options) {
    return impl->NewTexture(image.width, image.height, image.pixels, options, true);
  };
  impl->white = permanent(Image::Filled(1, 1, {255, 255, 255, 255}), nearest);
  TextureHandle placeholder = permanent(Image::Placeholder(), nearest);
  impl->spot = permanent(MakeSpotImage(), {});

  glGenTextures(1, &impl->atlasTexture);
  glBindTexture(GL_TEXTURE_2D, impl->atlasTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Reserves the storage only; the pixels arrive row by row through UploadAtlas.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, impl->atlas.size(), impl->atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);

  // Shared setup for UI and particles, whose attributes have the same numbers: 0 position, 1 uv, 2
  // colour. Only the size of the position (2 or 3 floats), the stride and the offsets differ.
  auto setupVao = [](GLuint& vao, GLuint& vbo, GLuint& ibo, int positionSize, GLsizei stride, std::size_t uvOffset,
                     std::size_t colorOffset) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(uvOffset));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(colorOffset));
    glBindVertexArray(0);
  };
  setupVao(impl->uiVao, impl->uiVbo, impl->uiIbo, 2, sizeof(UiVertex), offsetof(UiVertex, uv),
           offsetof(UiVertex, color));
  setupVao(impl->particleVao, impl->particleVbo, impl->particleIbo, 3, sizeof(ColorVertex), offsetof(ColorVertex, uv),
           offsetof(ColorVertex, color));

  if (!impl->white || !placeholder || !impl->spot) return nullptr;
  std::unique_ptr<RenderDevice> renderer(new RenderDevice(std::move(impl)));
  renderer->placeholder_ = placeholder;
  return renderer;
}

// --- Meshes ---------------------------------------------------------------------------------------

MeshHandle RenderDevice::CreateMesh(const MeshView& mesh, std::string_view name) {
  Impl& r = *impl_;
  // Checked before a slot is taken, so a refused mesh costs neither a slot nor GL objects.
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

// Replaces the geometry under the same handle; false leaves the old one in place. Draws already
// queued in the open scene show the new geometry, though they were culled and sorted by the old
// bounds.
bool RenderDevice::UpdateMesh(MeshHandle handle, const MeshView& data, std::string_view name) {
  Impl& r = *impl_;
  MeshSlot* slot = r.mesh(handle);
  if (!slot || !r.Fill(data, name)) return false;
  r.Upload(*slot, data, GL_DYNAMIC_DRAW);
  return true;
}

// Does nothing for an empty or outdated handle, so destroying twice is harmless.
void RenderDevice::DestroyMesh(MeshHandle handle) {
  Impl& r = *impl_;
  MeshSlot* slot = r.mesh(handle);
  if (!slot) return;
  glDeleteVertexArrays(1, &slot->vao);
  glDeleteBuffers(1, &slot->vbo);
  glDeleteBuffers(1, &slot->ibo);
  // Saved and raised before the slot is reset, since the reset would put it back to 0 and let old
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

// Gives the placeholder picture when the file can't be decoded or uploaded, so the caller always
// has something to draw. Destroying that result has no effect, because the placeholder is
// permanent.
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
  return texture ? texture : placeholder_;
}

bool RenderDevice::UpdateTexture(TextureHandle handle, const Image& image) {
  return UpdateTexture(handle, image.width, image.height, image.pixels);
}

// Keeps handle and options while the size may change. False for a dead handle, a permanent texture
// or a refused picture.
bool RenderDevice::UpdateTexture(TextureHandle handle, int width, int height, std::span<const std::uint8_t> rgba) {
  TextureSlot* slot = impl_->texture(handle);
  if (!slot || slot->permanent) return false;
  return impl_->UploadImage(*slot, width, height, rgba);
}

// Ignores dead handles and the built-in textures; the raised generation works as in DestroyMesh.
void RenderDevice::DestroyTexture(TextureHandle handle) {
  Impl& r = *impl_;
  TextureSlot* slot = r.texture(handle);
  if (!slot || slot->permanent) return;
  glDeleteTextures(1, &slot->id);
  std::uint32_t generation = slot->generation + 1;
  *slot = TextureSlot{};
  slot->generation = generation;
  r.freeTextures.push_back(handle.index);
}

// Gives (0, 0) for a handle that no longer leads to a texture.
Vector2 RenderDevice::TextureSize(TextureHandle handle) const {
  const TextureSlot* slot = impl_->texture(handle);
  return slot ? Vector2(static_cast<float>(slot->width), static_cast<float>(slot->height)) : Vector2{};
}

// --- Frame ----------------------------------------------------------------------------------------

void RenderDevice::BeginFrame(int width, int height) {
  Impl& r = *impl_;
  // At least one pixel, so a minimised window doesn't lead to a division by zero in the aspect
  // ratio.
  r.width = std::max(width, 1);
  r.height = std::max(height, 1);
  r.stats = {};
  // Nothing is cleared yet: the first pass does that, in its camera's colour or in black.
  r.cleared = false;
  r.clipStack.clear();
  glViewport(0, 0, r.width, r.height);
  glDisable(GL_SCISSOR_TEST);
}

// Opens a scene and ends a pass still open, so one frame may hold several scenes. The matrices,
// frustum and camera axes worked out here serve the draws up to EndScene.
void RenderDevice::BeginScene(const Camera& camera, const Lighting& lighting) {
  Impl& r = *impl_;
  if (r.inUi) EndUi();
  if (r.inScene) EndScene();
  r.inScene = true;
  r.camera = camera;
  r.lighting = lighting;
  float aspect = static_cast<float>(r.width) / static_cast<float>(r.height);
  r.viewProjection = ProjectionMatrix(camera, aspect) * ViewMatrix(camera);
  r.frustum = FrustumPlanes(r.viewProjection);
  // The forward axis measures depth for sorting; right and up span the particle quads so that they
  // face the camera.
  r.cameraForward = camera.rotation * Vector3::forward();
  r.cameraRight = camera.rotation * Vector3::right();
  r.cameraUp = camera.rotation * Vector3::up();

  // Both settings would otherwise limit the clears below.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (camera.clear == ClearMode::Color) {
    glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r.cleared = true;
  } else {
    // The other modes keep the picture so far, but the first pass of a frame still needs a cleared
    // window. DepthOnly then drops the old depths, so this scene is drawn over the earlier ones.
    r.EnsureCleared();
    if (camera.clear == ClearMode::DepthOnly) glClear(GL_DEPTH_BUFFER_BIT);
  }
}

// Queues a mesh unless its bounding sphere lies wholly outside one frustum plane. Calls outside a
// scene, with dead handles or with empty meshes are ignored.
void RenderDevice::DrawMesh(MeshHandle handle, const Material& material, const Matrix4x4& localToWorld) {
  Impl& r = *impl_;
  if (!r.inScene) return;
  const MeshSlot* slot = r.mesh(handle);
  if (!slot || slot->indexCount == 0) return;
  Vector3 centre = localToWorld.MultiplyPoint(slot->boundsCentre);
  auto columnLength = [&](int c) {
    return Vector3(localToWorld.at(0, c), localToWorld.at(1, c), localToWorld.at(2, c)).magnitude();
  };
  // The length of a matrix column is the scale along that axis. Taking the largest keeps the
  // sphere big enough: radius 3 with scales 1, 2 and 1 becomes 6.
  float radius = slot->boundsRadius * std::max({columnLength(0), columnLength(1), columnLength(2)});
  for (const Vector4& plane : r.frustum) {
    // For radius 6, a centre 7 behind a plane is culled and one 5 behind is kept, as part of the
    // sphere may still reach inside.
    if (plane.x * centre.x + plane.y * centre.y + plane.z * centre.z + plane.w < -radius) {
      ++r.stats.meshesCulled;
      return;
    }
  }
  // Measured along the view direction rather than straight to the camera, so objects on a plane
  // parallel to the screen count as equally far.
  float depth = Vector3::Dot(centre - r.camera.position, r.cameraForward);
  auto& queue = material.blend == BlendMode::Opaque ? r.opaque : r.transparent;
  queue.push_back({handle.index, material, localToWorld, depth});
}

// Turns particles into camera-facing quads in one batch. Sorting covers this call alone, not
// particles of other calls.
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
  GLuint textureId = tex ? tex->id : r.texture(r.spot)->id;
  // Opened with a count of 0 and completed at the end, once the quads are in.
  r.particleBatches.push_back({static_cast<GLint>(r.particleIndices.size()), 0, style.blend, textureId});
  for (const auto& [depth, i] : r.particleOrder) {
    const ParticleQuad& p = particles[i];
    float half = p.size * 0.5f;
    float cs = std::cos(p.rotation * mathf::Deg2Rad), sn = std::sin(p.rotation * mathf::Deg2Rad);
    // The camera's axes turned by the particle's rotation and scaled to half its size. At 90
    // degrees, right becomes the camera's up and up becomes its left, a counter-clockwise turn on
    // the screen.
    Vector3 right = (r.cameraRight * cs + r.cameraUp * sn) * half;
    Vector3 up = (r.cameraUp * cs - r.cameraRight * sn) * half;
    Rgba8 color = ToRgba8(p.color);
    auto base = static_cast<std::uint32_t>(r.particleVertices.size());
    auto push = [&](Vector3 v, float u, float w) {
      r.particleVertices.push_back({{v.x, v.y, v.z}, {u, w}, color});
    };
    // Top-left, top-right, bottom-right, bottom-left, with v = 0 at the top; the indices below
    // count on this order.
    push(p.position - right + up, 0, 0);
    push(p.position + right + up, 1, 0);
    push(p.position + right - up, 1, 1);
    push(p.position - right - up, 0, 1);
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) r.particleIndices.push_back(base + k);
  }
  r.particleBatches.back().indexCount = static_cast<GLsizei>(particles.size() * 6);
}

void RenderDevice::EndScene() {
  Impl& r = *impl_;
  if (!r.inScene) return;
  r.inScene = false;
  r.RenderScene();
}

// Ends an open scene so the interface lies on top, and clears the window if no scene has. With the
// depth test off, later elements cover earlier ones.
void RenderDevice::BeginUi() {
  Impl& r = *impl_;
  if (r.inScene) EndScene();
  r.EnsureCleared();
  r.inUi = true;
  r.clipStack.clear();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  r.ApplyBlend(BlendMode::Alpha);
}

// Draws with the atlas's white point as its texture, so rectangles and texts can share a batch.
// The transform is applied to the corners here, so differing transforms don't split batches.
void RenderDevice::DrawRect(const UiRect& rect, Color color, const Transform2D& t) {
  Impl& r = *impl_;
  if (!r.inUi || rect.width <= 0 || rect.height <= 0) return;
  Vector2 w{r.atlas.whiteU(), r.atlas.whiteV()};
  r.AddUiQuad({t.Apply({rect.x, rect.y}), t.Apply({rect.right(), rect.y}), t.Apply({rect.right(), rect.bottom()}),
               t.Apply({rect.x, rect.bottom()})},
              w, w, ToRgba8(color), r.atlasTexture, true);
}

void RenderDevice::DrawImage(const UiRect& rect, TextureHandle texture, Color tint, const ImageFill& fill,
                         const UiRect& uv, const Transform2D& t) {
  Impl& r = *impl_;
  if (!r.inUi || rect.width <= 0 || rect.height <= 0) return;
  const TextureSlot* slot = r.texture(texture);
  // No picture: a plain rectangle in the tint, drawn from the atlas so it batches with texts.
  GLuint tex = slot ? slot->id : r.atlasTexture;
  bool coverage = slot == nullptr;
  Rgba8 color = ToRgba8(tint);
  // The full picture needs just four vertices; every other fill, including other methods at full
  // amount, takes the triangle path below.
  if (fill.method == FillMethod::Horizontal && fill.amount >= 1.0f) {
    Vector2 uv0 = slot ? Vector2{uv.x, uv.y} : Vector2{r.atlas.whiteU(), r.atlas.whiteV()};
    Vector2 uv1 = slot ? Vector2{uv.right(), uv.bottom()} : uv0;
    r.AddUiQuad({t.Apply({rect.x, rect.y}), t.Apply({rect.right(), rect.y}), t.Apply({rect.right(), rect.bottom()}),
                 t.Apply({rect.x, rect.bottom()})},
                uv0, uv1, color, tex, coverage);
    return;
  }
  // The triangles lie in a unit square and are stretched over both rectangle and uv area, so the
  // picture is cut off, not squeezed. In a rectangle at x = 100 with width 50, 0.5 becomes 125.
  std::vector<Vector2> unit = FillTriangles(fill);
  if (unit.empty()) return;
  std::vector<Vector2> positions, uvs;
  positions.reserve(unit.size());
  uvs.reserve(unit.size());
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const Vector2& n : unit) {
    Vector2 p = t.Apply({rect.x + n.x * rect.width, rect.y + n.y * rect.height});
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
    positions.push_back(p);
    uvs.push_back(slot ? Vector2{uv.x + n.x * uv.width, uv.y + n.y * uv.height}
                       : Vector2{r.atlas.whiteU(), r.atlas.whiteV()});
  }
  if (!r.Visible(x0, y0, x1, y1)) return;
  r.AddUiTriangles(positions, uvs, color, tex, coverage);
}

void RenderDevice::DrawText(const Font& font, std::string_view text, const UiRect& box, const TextStyle& style,
                        const Transform2D& t) {
  Impl& r = *impl_;
  if (!r.inUi || text.empty()) return;
  // Rounded because the atlas stores glyphs by whole pixel size; at least 1, so a tiny size still
  // gives a valid one.
  const int pixelSize = std::max(1, mathf::RoundToInt(style.size));
  const float size = static_cast<float>(pixelSize);
  TextLayout layout = font.Layout(text, size, style.wrap ? box.width : 0.0f);
  const float lineStep = layout.lineHeight * style.lineSpacing;
  const float blockHeight = lineStep * static_cast<float>(layout.lines.size() - 1) + layout.lineHeight;
  float top = box.y;
  if (style.verticalAlign == TextVerticalAlign::Middle) top += (box.height - blockHeight) * 0.5f;
  else if (style.verticalAlign == TextVerticalAlign::Bottom) top += box.height - blockHeight;
  // Whole-pixel glyph placement keeps small text crisp; only possible without rotation or scale.
  const bool snap = t.translationOnly();
  // Rounds the position as it will be after the translation, then takes the translation off again.
  // With v = 10.3 and offset 0.5 it gives 10.5, which lands on pixel 11.
  auto place = [&](float v, float offset) { return snap ? std::round(v + offset) - offset : v; };
  const Rgba8 color = ToRgba8(style.color);

  for (std::size_t li = 0; li < layout.lines.size(); ++li) {
    const TextLine& line = layout.lines[li];
    float x = box.x;
    if (style.align == TextAlign::Center) x += (box.width - line.width) * 0.5f;
    else if (style.align == TextAlign::Right) x += box.width - line.width;
    const float baseline = place(top + lineStep * static_cast<float>(li) + layout.ascent, t.ty);
    std::string_view s = text.substr(line.begin, line.end - line.begin);
    std::size_t pos = 0;
    // Decoding moves `pos` onwards, so the current glyph must be read before the next one; -1
    // marks the end of the line.
    int glyph = pos < s.size() ? font.GlyphIndex(DecodeUtf8(s, pos)) : -1;
    while (glyph >= 0) {
      int next = pos < s.size() ? font.GlyphIndex(DecodeUtf8(s, pos)) : -1;
      // Glyphs without a picture, such as a space, are not drawn but still move `x` below.
      if (const AtlasGlyph* g = r.Glyph(font, glyph, pixelSize); g && g->width > 0) {
        // Only the drawn position is rounded while `x` keeps its fraction, so rounding errors
        // don't add up along the line.
        float gx = place(x, t.tx) + static_cast<float>(g->x0);
        float gy = baseline + static_cast<float>(g->y0);
        float gw = static_cast<float>(g->width), gh = static_cast<float>(g->height);
        r.AddUiQuad({t.Apply({gx, gy}), t.Apply({gx + gw, gy}), t.Apply({gx + gw, gy + gh}), t.Apply({gx, gy + gh})},
                    {g->u0, g->v0}, {g->u1, g->v1}, color, r.atlasTexture, true);
      }
      // The following glyph is passed along because the advance is asked for a pair; 0 stands for
      // none.
      x += font.Advance(glyph, next > 0 ? next : 0, size);
      glyph = next;
    }
  }
}

// Narrows the clip in force, so an inner clip can't reveal what an outer one hides. The rectangle
// is in canvas pixels and no transform is applied to it.
void RenderDevice::PushClip(const UiRect& rect) {
  Impl& r = *impl_;
  r.clipStack.push_back(r.clipStack.empty() ? rect : UiRect::Intersect(r.clipStack.back(), rect));
}

// A surplus pop is ignored.
void RenderDevice::PopClip() {
  if (!impl_->clipStack.empty()) impl_->clipStack.pop_back();
}

void RenderDevice::EndUi() {
  Impl& r = *impl_;
  if (!r.inUi) return;
  r.FlushUi();
  r.inUi = false;
  glDisable(GL_BLEND);
}

// Closes an open pass, makes sure that a frame without any drawing is black, and returns the
// frame's counts.
FrameStats RenderDevice::EndFrame() {
  Impl& r = *impl_;
  if (r.inScene) EndScene();
  if (r.inUi) EndUi();
  r.EnsureCleared();
  // glGetError hands out one recorded error at a time, so it is called until none is left.
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    if (r.reportedErrors.insert(error).second)
      log::Always(log::Level::Warning, kTag, "OpenGL error " + std::to_string(error) + " during the frame");
  }
  lastStats_ = r.stats;
  return lastStats_;
}

// Copies the window into an image with the top row first. It waits for the GPU to finish, and
// should run before the buffers are swapped, as the back buffer's contents are undefined
// afterwards.
Image RenderDevice::ReadPixels() const {
  const Impl& r = *impl_;
  Image image = Image::Filled(r.width, r.height, {0, 0, 0, 255});
  std::vector<std::uint8_t> rows(image.pixels.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL rows start at the bottom; the window has no alpha worth keeping.
  const std::size_t stride = static_cast<std::size_t>(r.width) * 4;
  // Turns the rows over: in a window 600 high, row 0 of the image comes from GL row 599.
  for (int y = 0; y < r.height; ++y)
    std::memcpy(&image.pixels[static_cast<std::size_t>(y) * stride],
                &rows[static_cast<std::size_t>(r.height - 1 - y) * stride], stride);
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

bool RenderDevice::SaveScreenshot(const std::string& path) const { return WritePng(ReadPixels(), path); }

}  // namespace platform::render
