/*
 * Compiles and links the five shader programs, looks up their uniforms and assembles a
 * RenderDevice ready to draw. Create drives it all and needs a current OpenGL context: it links,
 * checks that every program exists, locates uniforms, then makes the built-in textures, the glyph
 * atlas texture and the vertex arrays for UI and particles. Failures travel upwards as id 0 or an
 * empty handle and end in a null device, with shader errors written to the log. Whatever was made
 * before a failure is released by the destructor of Impl.
 */
#include <cstdlib>

#include "platform/core/log.hpp"
#include "platform/render/render_device_internal.hpp"
#include "platform/render/shaders.hpp"

namespace platform::render {
using namespace detail;

namespace {
// Returns 0 on failure, which GL never hands out as a shader name, so callers can test the id
// alone. The body must carry no #version line of its own and has to be valid in both GLSL 3.30 and
// GLSL ES 3.00.
GLuint CompileShader(GLenum type, const char* body, const char* name) {
  const bool es = !epoxy_is_desktop_gl();
  // GL joins the two strings in order, and #version has to come before anything else. ES fragment
  // shaders have no default float precision, hence the extra line there.
  const char* header = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  const char* sources[2] = {header, body};
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 2, sources, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    log::Always(log::Level::Error, kTag, std::string("shader '") + name + "' does not compile: " + info);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint LinkProgram(const char* vertex, const char* fragment, const char* name) {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, name);
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, name);
  // Both stages are compiled before this test, so one run logs the errors of both. The stage that
  // did compile is deleted here, as no program will own it.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting an attached shader only marks it: GL keeps it until the program goes, so deleting the
  // program later frees all three.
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
}  // namespace

// Needs id to be a linked program. A uniform that is misspelt or that the linker dropped as unused
// gives -1, and glUniform calls ignore -1 silently, so a wrong name shows up as a wrong picture
// and not as an error.
void MeshProgram::Locate() {
  auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
  model = at("u_model");
  viewProjection = at("u_viewProjection");
  normalMatrix = at("u_normalMatrix");
  uvTransform = at("u_uvTransform");
  texture = at("u_texture");
  color = at("u_color");
  vertexColorWeight = at("u_vertexColorWeight");
  lit = at("u_lit");
  mapping = at("u_mapping");
  lightDirection = at("u_lightDirection");
  lightColor = at("u_lightColor");
  ambient = at("u_ambient");
  groundAmbient = at("u_groundAmbient");
  cameraPosition = at("u_cameraPosition");
  specular = at("u_specular");
  shadowMatrix = at("u_shadowMatrix");
  shadowMap = at("u_shadowMap");
  shadowStrength = at("u_shadowStrength");
  shadowTexel = at("u_shadowTexel");
  fogMode = at("u_fogMode");
  fogParams = at("u_fogParams");
  fogColor = at("u_fogColor");
}

void DepthProgram::Locate() {
  model = glGetUniformLocation(id, "u_model");
  viewProjection = glGetUniformLocation(id, "u_viewProjection");
}

void SkyProgram::Locate() {
  auto at = [&](const char* n) { return glGetUniformLocation(id, n); };
  inverseViewProjection = at("u_inverseViewProjection");
  cameraPosition = at("u_cameraPosition");
  zenith = at("u_zenith");
  horizon = at("u_horizon");
  below = at("u_below");
  sunDirection = at("u_sunDirection");
  sunColor = at("u_sunColor");
  sun = at("u_sun");
  clouds = at("u_clouds");
  cloudColor = at("u_cloudColor");
}

// The particle and UI programs share this struct but name their matrix differently, so the caller
// passes that name in.
void TexturedProgram::Locate(const char* transformName) {
  transform = glGetUniformLocation(id, transformName);
  texture = glGetUniformLocation(id, "u_texture");
  coverage = glGetUniformLocation(id, "u_coverage");
}

std::unique_ptr<RenderDevice> RenderDevice::Create() {
  auto impl = std::make_unique<Impl>();
  // CRASHGAME_GL_DEBUG=1 reports every GL error where it happens (a developer aid; needs KHR_debug).
  if (const char* debug = std::getenv("CRASHGAME_GL_DEBUG");
      debug && *debug && epoxy_has_gl_extension("GL_KHR_debug")) {
    // Synchronous output runs the callback inside the GL call that caused the message, so a
    // breakpoint in it has the culprit on the stack.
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
  impl->depthProgram.id = LinkProgram(shaders::kDepthVertex, shaders::kDepthFragment, "shadow depth");
  impl->skyProgram.id = LinkProgram(shaders::kSkyVertex, shaders::kSkyFragment, "sky");
  // Tested only after all five links, so a single start logs every broken program.
  if (!impl->meshProgram.id || !impl->particleProgram.id || !impl->uiProgram.id || !impl->depthProgram.id ||
      !impl->skyProgram.id)
    return nullptr;
  impl->meshProgram.Locate();
  impl->depthProgram.Locate();
  impl->skyProgram.Locate();
  // A core profile refuses to draw without a vertex array bound, even when the shader reads no
  // attributes.
  glGenVertexArrays(1, &impl->skyVao);
  impl->particleProgram.Locate("u_viewProjection");
  impl->uiProgram.Locate("u_projection");

  TextureOptions nearest{TextureFilter::Nearest, TextureWrap::Repeat, false};
  // The last argument marks the slot permanent, which makes UpdateTexture and DestroyTexture
  // refuse it.
  auto permanent = [&](const Image& image, const TextureOptions& options) {
    return impl->NewTexture(image.width, image.height, image.pixels, options, true);
  };
  impl->white = permanent(Image::Filled(1, 1, {255, 255, 255, 255}), nearest);
  TextureHandle placeholder = permanent(Image::Placeholder(), nearest);
  impl->spot = permanent(MakeSpotImage(), {});

  // This texture has no slot in the textures table, so handles can't reach it and the destructor
  // deletes it by itself.
  glGenTextures(1, &impl->atlasTexture);
  glBindTexture(GL_TEXTURE_2D, impl->atlasTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // GL's default minifying filter expects mipmaps. Only level 0 is made here, so without this line
  // the texture would be incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Null data reserves the storage with undefined contents. One byte per pixel, read from the red
  // channel.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, impl->atlas.size(), impl->atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);

  // Fixes the attribute slots for both vertex types: 0 position, 1 uv, 2 colour. For UiVertex the
  // stride is 20 with uv at 8 and colour at 16; for ColorVertex it is 24 with 12 and 20.
  auto setupVao = [](GLuint& vao, GLuint& vbo, GLuint& ibo, int positionSize, GLsizei stride, std::size_t uvOffset,
                     std::size_t colorOffset) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The index buffer binding is stored in the bound vertex array, so this must follow
    // glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(uvOffset));
    glEnableVertexAttribArray(2);
    // Normalised: a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(colorOffset));
    glBindVertexArray(0);
  };
  setupVao(impl->uiVao, impl->uiVbo, impl->uiIbo, 2, sizeof(UiVertex), offsetof(UiVertex, uv),
           offsetof(UiVertex, color));
  setupVao(impl->particleVao, impl->particleVbo, impl->particleIbo, 3, sizeof(ColorVertex), offsetof(ColorVertex, uv),
           offsetof(ColorVertex, color));

  if (!impl->white || !placeholder || !impl->spot) return nullptr;
  std::unique_ptr<RenderDevice> renderer(new RenderDevice(std::move(impl)));
  // The placeholder belongs to RenderDevice and not to Impl, so it can only be stored once the
  // device exists. The texture loaders fall back on it.
  renderer->placeholder_ = placeholder;
  return renderer;
}

}  // namespace platform::render
