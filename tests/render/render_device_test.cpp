// The renderer in a real window (run under Xvfb): what it draws is read back and checked pixel by pixel.
// Skipped when there is no display.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "gl_context.hpp"
#include "tests/support/log_capture.hpp"
#include "platform/render/render_device.hpp"
#include "platform/render/window.hpp"

using namespace platform;
using namespace platform::render;
using namespace render_test;
using testsupport::LogCapture;

namespace {

// Compares red, green and blue, leaving alpha out. The tolerance absorbs rounding in lighting and
// blending; 128 against 131 passes at the default of 6.
bool Near(Rgba8 got, Rgba8 want, int tolerance = 6) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

// Spells the channels out as numbers for failure messages, since byte-sized values streamed
// directly would print as characters.
std::string Show(Rgba8 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A unit quad (x and y in [-0.5, 0.5]) whose front faces the −z side, i.e. a camera looking along +z.
struct QuadData {
  std::vector<Vector3> positions{{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
  std::vector<Vector2> uvs{{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // (0, 0) at the bottom-left corner
  std::vector<Color> colors;
  // For the first triangle, b − a is (0, 1, 0) and c − a is (1, 1, 0), whose cross product is (0,
  // 0, −1). Reversing the order would turn the front away from the camera and blank the quad under
  // back-face culling.
  std::vector<int> triangles{0, 1, 2, 0, 2, 3};
  // The view is built from this object's own vectors, so take it again after changing them. An
  // empty colours vector stands for a mesh without vertex colours.
  MeshView view() const { return {positions, {}, uvs, colors, triangles}; }
};

// A unit cube; every face's normal (Cross(b − a, c − a)) points outward.
struct CubeData {
  std::vector<Vector3> positions;
  std::vector<int> triangles;
  CubeData() {
    // Swapping u and v in a row flips that face's winding, so the cross product in each row has to
    // hold.
    const Vector3 faces[6][3] = {  // normal, u, v with Cross(u, v) = normal
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    // Each face gets four corners of its own, giving 24 vertices and 12 triangles. For the first
    // row c is (0.5, 0, 0), and the corners run from (0.5, −0.5, −0.5) through (0.5, 0.5, −0.5)
    // and (0.5, 0.5, 0.5) to (0.5, −0.5, 0.5).
    for (const auto& f : faces) {
      Vector3 c = f[0] * 0.5f, u = f[1] * 0.5f, v = f[2] * 0.5f;
      // Taken before the insert, so the indices refer to this face's corners: the second face has
      // base 4 and triangles 4, 5, 6 and 4, 6, 7.
      int base = static_cast<int>(positions.size());
      positions.insert(positions.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
      triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  MeshView view() const { return {positions, {}, {}, {}, triangles}; }
};

// Blue marks the pixels that no mesh covered, so tests can tell an undrawn object from a black
// one.
Camera FrontCamera() {
  Camera camera;
  camera.position = {0, 0, 0};
  camera.clearColor = {0, 0, 1, 1};
  return camera;
}

// With ambient at zero, an expected colour depends on the light direction and the material alone.
Lighting NoAmbient() {
  Lighting lighting;
  lighting.direction = {0, 0, 1};  // travels with the camera's view: faces turned to the camera get it all
  lighting.ambient = {0, 0, 0, 1};
  return lighting;
}

// Leaves the light out of the result, so tests of culling, blending or textures can expect the
// plain colour.
Material Unlit(Color c) {
  Material m;
  m.color = c;
  m.lit = false;
  return m;
}

// Has to run before the shared window opens, otherwise it skips. It hides both display variables,
// tries to create a window, and expects the returned message to match the single logged error.
TEST(WindowCreationTest, WithoutADisplayCreationFailsWithOneLine) {
  if (SharedGl().window) GTEST_SKIP() << "a window is already open in this process";
  // The values are copied into strings because the pointers from getenv may no longer be valid
  // once the variables are removed.
  std::string display = HasDisplay() ? std::getenv("DISPLAY") : "";
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::string waylandSaved = wayland ? wayland : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  LogCapture capture;
  std::string error;
  auto window = Window::Create({}, error);
  // The environment is put back before the first check, since a failing ASSERT returns at once and
  // would leave later tests without a display.
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!waylandSaved.empty()) setenv("WAYLAND_DISPLAY", waylandSaved.c_str(), 1);
  EXPECT_EQ(window, nullptr);
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_EQ(capture.errors[0], error);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

// Borrows the shared window and device and gives each test fresh quad and cube meshes. A test
// queues its frame through r(), then calls Finish to get the picture and the counters in stats_.
// DrawOne wraps the whole sequence for a single mesh.
class RenderDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    gl_ = Gl();
    ASSERT_NE(gl_, nullptr) << "the window or the render device did not start";
    window_ = gl_->window.get();
    // Tests sample fixed pixel positions, so a drawable scaled or resized by the window system
    // would make those samples meaningless.
    ASSERT_EQ(window_->drawableWidth(), kWidth);
    ASSERT_EQ(window_->drawableHeight(), kHeight);
    // The temporary QuadData lives until the end of this full expression, so its view stays valid
    // throughout the call.
    quad_ = r().CreateMesh(QuadData().view());
    cube_ = r().CreateMesh(CubeData().view());
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after SetUp skips or fails, and then there may be no device to
    // release the meshes with.
    if (!gl_) return;
    r().DestroyMesh(quad_);
    r().DestroyMesh(cube_);
  }

  // Valid only once SetUp has found a context; it dereferences gl_ without a check.
  RenderDevice& r() { return *gl_->device; }
  /// Ends the frame, reads it back and presents it.
  Image Finish() {
    // Kept for the checks that follow; each later Finish replaces these counters with those of its
    // own frame.
    stats_ = r().EndFrame();
    // Read before the swap, because the back buffer's contents are undefined after it.
    Image image = r().ReadPixels();
    window_->SwapBuffers();
    window_->PollEvents();
    return image;
  }
  // Draws one mesh in a frame of its own. The default camera sits at the origin looking along +z,
  // so a model needs a positive z to be seen.
  Image DrawOne(MeshHandle mesh, const Material& material, const Matrix4x4& model,
                const Lighting& lighting = NoAmbient(), Camera camera = FrontCamera()) {
    r().BeginFrame(kWidth, kHeight);
    r().BeginScene(camera, lighting);
    r().DrawMesh(mesh, material, model);
    return Finish();
  }

  GlContext* gl_ = nullptr;
  Window* window_ = nullptr;
  MeshHandle quad_, cube_;
  FrameStats stats_;
};

// Draws a lit cube and a UI on top, checks sample pixels and counters, then repeats the frame to
// compare the saved file with the first picture.
TEST_F(RenderDeviceTest, SceneAndUiLandInTheScreenshot) {
  auto font = Font::Default(true);
  ASSERT_NE(font, nullptr);
  r().BeginFrame(kWidth, kHeight);
  r().BeginScene(FrontCamera(), NoAmbient());
  Material red;
  red.color = {1, 0, 0, 1};
  // The cube is 2 units wide and centred 5 ahead, so the face towards the camera is at z = 4. The
  // light meets it head on and leaves the red at full strength.
  r().DrawMesh(cube_, red, Matrix4x4::TRS({0, 0, 5}, Quaternion::identity(), {2, 2, 2}));
  r().EndScene();
  r().BeginUi();
  r().DrawRect({10, 10, 60, 40}, {0, 1, 0, 1});
  TextStyle style;
  style.size = 28;
  style.color = Color::white();
  r().DrawText(*font, "CRASH 123", {10, 190, 300, 40}, style);
  r().EndUi();
  Image shot = Finish();

  EXPECT_TRUE(Near(shot.At(kWidth / 2, kHeight / 2), {255, 0, 0})) << Show(shot.At(kWidth / 2, kHeight / 2));
  EXPECT_TRUE(Near(shot.At(40, 30), {0, 255, 0})) << Show(shot.At(40, 30));
  EXPECT_TRUE(Near(shot.At(kWidth - 5, 5), {0, 0, 255})) << Show(shot.At(kWidth - 5, 5));
  // Counts nearly white pixels in a box whose right and bottom edges are excluded. The wide
  // tolerance of 40 also accepts slightly softened glyph edges.
  auto whiteIn = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Near(shot.At(x, y), {255, 255, 255}, 40);
    return n;
  };
  EXPECT_GT(whiteIn(10, 190, 310, 230), 200) << "the text is missing";
  EXPECT_EQ(whiteIn(0, 0, kWidth, 180), 0) << "white pixels outside the text box";
  // The cube, then the rectangle and the text together: the atlas lets them share one draw call.
  EXPECT_EQ(stats_.drawCalls, 2);
  // "CRASH 123" has nine characters but the space adds no quad, so the total is 12 + 2 + 16 = 30.
  EXPECT_EQ(stats_.triangles, 12 + 2 + 2 * 8);  // cube, rectangle, eight glyphs

  // Kept for people to look at; the file must read back as the same picture.
  std::string path = (std::filesystem::path(::testing::TempDir()) / "render_test_screenshot.png").string();
  r().BeginFrame(kWidth, kHeight);  // the same frame again, as SaveScreenshot reads the current one
  r().BeginScene(FrontCamera(), NoAmbient());
  r().DrawMesh(cube_, red, Matrix4x4::TRS({0, 0, 5}, Quaternion::identity(), {2, 2, 2}));
  r().BeginUi();
  r().DrawRect({10, 10, 60, 40}, {0, 1, 0, 1});
  r().DrawText(*font, "CRASH 123", {10, 190, 300, 40}, style);
  r().EndFrame();
  // Comes after EndFrame, when the queued work has been drawn, and before the swap, while the
  // finished picture is still there to read.
  ASSERT_TRUE(r().SaveScreenshot(path));
  window_->SwapBuffers();
  auto back = DecodeImageFile(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, kWidth);
  EXPECT_EQ(back->height, kHeight);
  // An exact match is possible because PNG is lossless and both frames are queued with the same
  // contents.
  EXPECT_EQ(back->pixels, shot.pixels);
}

// Draws the same red quad under different lighting and compares its centre pixel with a colour
// worked out by hand.
TEST_F(RenderDeviceTest, LightAmbientFogAndUnlitMaterials) {
  struct Case {
    const char* name;
    Vector3 lightDirection;
    Color ambient;
    bool lit;
    Fog fog;
    Rgba8 expected;
  };
  const Fog none;
  // The fog runs from 0 to 8, so a surface at 4 is half fog: red becomes (255 + 128) / 2, about
  // 191, and the other channels 128 / 2 = 64.
  const Fog halfGrey{FogMode::Linear, {0.5f, 0.5f, 0.5f, 1}, 0.0f, 8.0f, 0.0f};
  // Ambient 0.2 gives 0.2 × 255 = 51. The slanted direction normalizes to (0, −0.87, 0.5), so the
  // quad receives half the light, 128.
  const Case cases[] = {
      {"facing the light", {0, 0, 1}, {0, 0, 0, 1}, true, none, {255, 0, 0}},
      {"lit from behind: ambient only", {0, 0, -1}, {0.2f, 0.2f, 0.2f, 1}, true, none, {51, 0, 0}},
      {"light at 60 degrees", Vector3(0, -std::sqrt(3.0f), 1).normalized(), {0, 0, 0, 1}, true, none, {128, 0, 0}},
      {"unlit ignores the light", {0, 0, -1}, {0, 0, 0, 1}, false, none, {255, 0, 0}},
      {"linear fog halfway", {0, 0, 1}, {0, 0, 0, 1}, true, halfGrey, {191, 64, 64}},
  };
  for (const Case& c : cases) {
    Lighting lighting;
    lighting.direction = c.lightDirection;
    lighting.ambient = c.ambient;
    lighting.fog = c.fog;
    Material m;
    m.color = {1, 0, 0, 1};
    m.lit = c.lit;
    // The quad's centre is 4 m ahead: halfway into fog that ends at 8 m.
    Image shot = DrawOne(quad_, m, Matrix4x4::TRS({0, 0, 4}, Quaternion::identity(), {4, 4, 1}), lighting);
    Rgba8 got = shot.At(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(Near(got, c.expected, 4)) << c.name << ": " << Show(got);
  }
}

TEST_F(RenderDeviceTest, BackFacesAreCulledUnlessTheMaterialIsTwoSided) {
  const Matrix4x4 facing = Matrix4x4::TRS({0, 0, 3}, Quaternion::identity(), {2, 2, 1});
  // Half a turn about y shows the camera the quad's reverse side without changing its outline, so
  // only culling can decide whether the centre is yellow or blue.
  const Matrix4x4 turned = Matrix4x4::TRS({0, 0, 3}, Quaternion::Euler(0, 180, 0), {2, 2, 1});
  const Rgba8 clear{0, 0, 255}, yellow{255, 255, 0};
  struct Case {
    const char* name;
    const Matrix4x4* model;
    CullMode cull;
    Rgba8 expected;
  };
  const Case cases[] = {
      {"front, cull back", &facing, CullMode::Back, yellow}, {"back, cull back", &turned, CullMode::Back, clear},
      {"back, cull off", &turned, CullMode::Off, yellow},    {"front, cull front", &facing, CullMode::Front, clear},
  };
  // The two-sided case matters as much as the culled ones: it proves that the turned quad really
  // is in view, so the blue result for it comes from culling.
  for (const Case& c : cases) {
    Material m = Unlit({1, 1, 0, 1});
    m.cull = c.cull;
    Image shot = DrawOne(quad_, m, *c.model);
    EXPECT_TRUE(Near(shot.At(kWidth / 2, kHeight / 2), c.expected)) << c.name;
  }
}

TEST_F(RenderDeviceTest, BlendingAndParticles) {
  // A black background adds nothing to a blend, which keeps the expected sums simple:
  // half-transparent white over it gives 0.5 × 255, about 128.
  Camera black = FrontCamera();
  black.clearColor = {0, 0, 0, 1};
  Material glass = Unlit({1, 1, 1, 0.5f});
  glass.blend = BlendMode::Alpha;
  Image half = DrawOne(quad_, glass, Matrix4x4::TRS({0, 0, 3}, Quaternion::identity(), {2, 2, 1}), NoAmbient(), black);
  EXPECT_TRUE(Near(half.At(kWidth / 2, kHeight / 2), {128, 128, 128}, 3)) << Show(half.At(kWidth / 2, kHeight / 2));

  // An opaque quad behind a transparent one drawn first still shows through it.
  r().BeginFrame(kWidth, kHeight);
  r().BeginScene(black, NoAmbient());
  // The nearer glass is queued before the red quad on purpose. The expected (255, 128, 128) is
  // half white plus half red, which needs the opaque quad to be drawn first whatever the call
  // order.
  r().DrawMesh(quad_, glass, Matrix4x4::TRS({0, 0, 3}, Quaternion::identity(), {2, 2, 1}));
  r().DrawMesh(quad_, Unlit({1, 0, 0, 1}), Matrix4x4::TRS({0, 0, 6}, Quaternion::identity(), {8, 8, 1}));
  Image layered = Finish();
  EXPECT_TRUE(Near(layered.At(kWidth / 2, kHeight / 2), {255, 128, 128}, 3)) << Show(layered.At(kWidth / 2, kHeight / 2));

  // Additive particles add up where they overlap; the soft spot is brightest in its centre.
  std::vector<ParticleQuad> sparks(2, ParticleQuad{{0, 0, 5}, 2.0f, {0.4f, 0.2f, 0, 1}, 0, {}});
  r().BeginFrame(kWidth, kHeight);
  r().BeginScene(black, NoAmbient());
  r().DrawParticles(sparks, {BlendMode::Additive, {}});
  Image lit = Finish();
  Rgba8 centre = lit.At(kWidth / 2, kHeight / 2);
  // Two sparks × colour × the spot's alpha at its centre (about 0.95).
  EXPECT_NEAR(centre.r, 195, 10) << Show(centre);
  EXPECT_NEAR(centre.g, 97, 10) << Show(centre);
  EXPECT_LT(lit.At(kWidth / 2 + 40, kHeight / 2).r, centre.r / 2);
  EXPECT_EQ(lit.At(5, 5), (Rgba8{0, 0, 0, 255}));
  // Both sparks go out in one batch, and each is a quad of two triangles.
  EXPECT_EQ(stats_.drawCalls, 1);
  EXPECT_EQ(stats_.triangles, 4);
}

// UI rectangles count y down from the top, as the screenshot does, so sample points can be read
// straight off the rectangles.
TEST_F(RenderDeviceTest, ClipsAndFillsInTheUi) {
  r().BeginFrame(kWidth, kHeight);
  r().BeginUi();
  r().PushClip({0, 0, 160, 120});
  r().PushClip({80, 0, 320, 240});  // intersected: x 80..160, y 0..120
  r().DrawRect({0, 0, kWidth, kHeight}, {1, 0, 0, 1});
  // Both clips are popped before the images are drawn; a clip left in place would cut them away,
  // as they start at y = 120 or lower.
  r().PopClip();
  r().PopClip();
  // A quarter of 320 is 80 pixels from the left, so x = 70 is filled and x = 90 is not. The next
  // image fills half from the other end, covering x from 160 to 320.
  ImageFill quarter{FillMethod::Horizontal, 0.25f, 0};
  r().DrawImage({0, 160, 320, 80}, {}, {0, 1, 0, 1}, quarter);
  r().DrawImage({0, 120, 320, 40}, {}, {1, 1, 0, 1}, {FillMethod::Horizontal, 0.5f, 1});
  Image shot = Finish();
  EXPECT_TRUE(Near(shot.At(120, 60), {255, 0, 0}));
  EXPECT_TRUE(Near(shot.At(60, 60), {0, 0, 0}));   // outside the inner clip
  EXPECT_TRUE(Near(shot.At(200, 60), {0, 0, 0}));  // outside the outer clip
  EXPECT_TRUE(Near(shot.At(120, 130), {0, 0, 0}));
  EXPECT_TRUE(Near(shot.At(70, 200), {0, 255, 0}));
  EXPECT_TRUE(Near(shot.At(90, 200), {0, 0, 0}));
  EXPECT_TRUE(Near(shot.At(170, 140), {255, 255, 0}));
  EXPECT_TRUE(Near(shot.At(150, 140), {0, 0, 0}));
}

// Uses a picture with different halves to catch a vertical flip, first in the UI, where y runs
// down, and then on a mesh, where v runs up.
TEST_F(RenderDeviceTest, TexturesAreUprightInTheUiAndOnMeshes) {
  Image picture = Image::Filled(8, 8, {255, 255, 0, 255});  // top half yellow, bottom half cyan
  for (int y = 4; y < 8; ++y)
    for (int x = 0; x < 8; ++x) picture.Set(x, y, {0, 255, 255, 255});
  std::string path = (std::filesystem::path(::testing::TempDir()) / "render_test_picture.png").string();
  ASSERT_TRUE(WritePng(picture, path));
  // Nearest filtering keeps the yellow and cyan rows from mixing, so the samples hold pure
  // colours.
  TextureHandle texture = r().LoadTexture(path, {TextureFilter::Nearest, TextureWrap::Clamp, false});
  ASSERT_TRUE(texture);
  // A failed load also returns a usable handle, the placeholder's, so a valid handle alone does
  // not prove that the file was read.
  EXPECT_NE(texture, r().placeholderTexture());
  EXPECT_EQ(r().TextureSize(texture), Vector2(8, 8));

  r().BeginFrame(kWidth, kHeight);
  r().BeginUi();
  r().DrawImage({0, 0, 80, 80}, texture);
  Image ui = Finish();
  // Eight rows stretched over 80 pixels give 10 pixels per row: y = 10 falls in the yellow upper
  // half and y = 70 in the cyan lower half.
  EXPECT_TRUE(Near(ui.At(40, 10), {255, 255, 0}));
  EXPECT_TRUE(Near(ui.At(40, 70), {0, 255, 255}));

  Material m = Unlit(Color::white());
  m.texture = texture;
  Image mesh = DrawOne(quad_, m, Matrix4x4::TRS({0, 0, 2}, Quaternion::identity(), {2, 2, 1}));
  EXPECT_TRUE(Near(mesh.At(kWidth / 2, kHeight / 2 - 30), {255, 255, 0})) << Show(mesh.At(kWidth / 2, kHeight / 2 - 30));
  EXPECT_TRUE(Near(mesh.At(kWidth / 2, kHeight / 2 + 30), {0, 255, 255}));

  r().DestroyTexture(texture);
  EXPECT_EQ(r().TextureSize(texture), Vector2(0, 0));
  // The material still holds the old handle. With no texture behind it the quad shows the
  // material's own colour, white.
  Image gone = DrawOne(quad_, m, Matrix4x4::TRS({0, 0, 2}, Quaternion::identity(), {2, 2, 1}));
  EXPECT_TRUE(Near(gone.At(kWidth / 2, kHeight / 2 - 30), {255, 255, 255})) << "a dead texture draws as none";
  std::filesystem::remove(path);
}

TEST_F(RenderDeviceTest, MissingTextureShowsThePlaceholderAndOneErrorLine) {
  LogCapture capture;
  TextureHandle texture = r().LoadTexture("/nonexistent/garage_banner.png");
  EXPECT_EQ(texture, r().placeholderTexture());
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_NE(capture.errors[0].find("/nonexistent/garage_banner.png"), std::string::npos);
  const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 0, 0};
  // Data from memory has no path, so the name given with it is what identifies the picture in the
  // error line.
  EXPECT_EQ(r().LoadTextureFromMemory(junk, "promo picture 3"), r().placeholderTexture());
  ASSERT_EQ(capture.errors.size(), 2u);
  EXPECT_NE(capture.errors[1].find("promo picture 3"), std::string::npos);

  r().DestroyTexture(texture);  // the placeholder outlives attempts to destroy it
  r().BeginFrame(kWidth, kHeight);
  r().BeginUi();
  r().DrawImage({0, 0, kWidth, kHeight}, texture);
  Image shot = Finish();
  int magenta = 0, black = 0;
  // Every third pixel each way gives 80 × 107 = 8560 samples. Asking for 1000 of each colour
  // leaves ample room for blended pixels at cell borders.
  for (int y = 0; y < kHeight; y += 3)
    for (int x = 0; x < kWidth; x += 3) {
      magenta += Near(shot.At(x, y), {255, 0, 255}, 30);
      black += Near(shot.At(x, y), {0, 0, 0}, 30);
    }
  EXPECT_GT(magenta, 1000);
  EXPECT_GT(black, 1000);
}

// Replaces a mesh's colours and positions in place, then checks that invalid data is refused and
// that the last good version keeps drawing.
TEST_F(RenderDeviceTest, UpdatedMeshesShowTheirNewData) {
  QuadData data;
  data.colors.assign(4, Color(1, 0, 0, 1));
  MeshHandle mesh = r().CreateMesh(data.view());
  ASSERT_TRUE(mesh);
  Material m = Unlit(Color::white());
  // Lets the per-vertex colours show; the white material colour leaves them unchanged.
  m.vertexColors = true;
  const Matrix4x4 model = Matrix4x4::TRS({0, 0, 2}, Quaternion::identity(), Vector3::one());
  EXPECT_TRUE(Near(DrawOne(mesh, m, model).At(kWidth / 2, kHeight / 2), {255, 0, 0}));

  data.colors.assign(4, Color(0, 1, 0, 1));
  // The quad now spans x from −1.5 to −0.5, so the blue background has to appear to the right of
  // centre.
  for (Vector3& p : data.positions) p.x -= 1.0f;  // now left of the centre line
  ASSERT_TRUE(r().UpdateMesh(mesh, data.view()));
  Image moved = DrawOne(mesh, m, model);
  EXPECT_TRUE(Near(moved.At(kWidth / 2 - 60, kHeight / 2), {0, 255, 0}));
  EXPECT_TRUE(Near(moved.At(kWidth / 2 + 60, kHeight / 2), {0, 0, 255}));

  LogCapture capture;
  QuadData broken = data;
  // Index 9 is out of range for a mesh of four vertices. Two more indices complete the triangle,
  // so the count stays a multiple of three and the range is what is wrong.
  broken.triangles.push_back(9);
  broken.triangles.push_back(0);
  broken.triangles.push_back(1);
  EXPECT_FALSE(r().UpdateMesh(mesh, broken.view()));
  EXPECT_EQ(capture.errors.size(), 1u);
  broken = data;
  // Three colours for four vertices: optional vertex data must be absent or match the positions in
  // number.
  broken.colors.pop_back();
  EXPECT_FALSE(r().CreateMesh(broken.view()));
  EXPECT_EQ(capture.errors.size(), 2u);
  EXPECT_TRUE(Near(DrawOne(mesh, m, model).At(kWidth / 2 - 60, kHeight / 2), {0, 255, 0})) << "refused data changes nothing";

  r().DestroyMesh(mesh);
  // Drawing through the dead handle is tolerated and adds no draw call.
  DrawOne(mesh, m, model);
  EXPECT_EQ(stats_.drawCalls, 0);
}

// Changes the set of meshes between queueing and drawing. The frame must leave out the destroyed
// mesh and still find the surviving one.
TEST_F(RenderDeviceTest, MeshesMadeOrDestroyedWhileASceneIsQueuedAreSafe) {
  LogCapture capture;
  r().BeginFrame(kWidth, kHeight);
  r().BeginScene(FrontCamera(), NoAmbient());
  MeshHandle doomed = r().CreateMesh(QuadData().view());
  // This red quad is nearer and larger than the green one, so it would hide the centre if it were
  // still drawn.
  r().DrawMesh(doomed, Unlit({1, 0, 0, 1}), Matrix4x4::TRS({0, 0, 2}, Quaternion::identity(), {8, 8, 1}));
  r().DrawMesh(quad_, Unlit({0, 1, 0, 1}), Matrix4x4::TRS({0, 0, 3}, Quaternion::identity(), {2, 2, 1}));
  // First drawn meshes are created while the frame is queued (the render system does that).
  std::vector<MeshHandle> made;
  // Many creations after the draws were queued give the device's mesh storage reason to grow,
  // which queued draws have to survive.
  for (int i = 0; i < 64; ++i) made.push_back(r().CreateMesh(CubeData().view()));
  r().DestroyMesh(doomed);
  Image shot = Finish();
  for (MeshHandle m : made) r().DestroyMesh(m);
  EXPECT_TRUE(Near(shot.At(kWidth / 2, kHeight / 2), {0, 255, 0})) << Show(shot.At(kWidth / 2, kHeight / 2));
  EXPECT_EQ(stats_.drawCalls, 1);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(capture.warnings.empty()) << capture.warnings.front();
}

// Fills the glyph atlas several times over in one frame. Text queued before a refill has to be
// drawn before its glyphs are replaced, hence the extra draw calls.
TEST_F(RenderDeviceTest, AFullGlyphAtlasIsDrawnOutAndRefilledWithinTheFrame) {
  auto font = Font::Default(false);
  ASSERT_NE(font, nullptr);
  LogCapture capture;
  r().BeginFrame(kWidth, kHeight);
  r().BeginUi();
  TextStyle style;
  style.color = Color::white();
  // Big glyphs at many sizes: far more than one 1024 × 1024 atlas holds.
  for (int size = 100; size <= 300; size += 8) {
    style.size = static_cast<float>(size);
    r().DrawText(*font, "MW@#", {0, 0, kWidth, kHeight}, style);
  }
  style.size = 40;
  style.color = {1, 0, 0, 1};
  // Red sets the last text apart from the white glyphs it is drawn over, so the count below
  // measures this call alone.
  r().DrawText(*font, "HHHH", {0, 0, kWidth, kHeight}, style);
  Image shot = Finish();
  EXPECT_GT(stats_.drawCalls, 1) << "the atlas was drawn out at least once";
  int red = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < kWidth; ++x) red += Near(shot.At(x, y), {255, 0, 0}, 30);
  EXPECT_GT(red, 200) << "the last text, drawn after the refill, shows";
  EXPECT_TRUE(capture.warnings.empty()) << capture.warnings.front();
}

TEST_F(RenderDeviceTest, MeshesOutOfViewAreNotDrawn) {
  r().BeginFrame(kWidth, kHeight);
  r().BeginScene(FrontCamera(), NoAmbient());
  Material m = Unlit(Color::white());
  r().DrawMesh(cube_, m, Matrix4x4::TRS({0, 0, -5}, Quaternion::identity(), Vector3::one()));   // behind
  r().DrawMesh(cube_, m, Matrix4x4::TRS({50, 0, 5}, Quaternion::identity(), Vector3::one()));   // far right
  r().DrawMesh(cube_, m, Matrix4x4::TRS({0, 0, 2000}, Quaternion::identity(), Vector3::one())); // past far clip
  r().DrawMesh(cube_, m, Matrix4x4::TRS({1.9f, 0, 3}, Quaternion::identity(), Vector3::one()));  // partly in view
  Finish();
  // The first three cubes fail in different ways: behind the camera, off to the side and too far
  // away. The fourth spans x from 1.4 to 2.4 and must survive although its outer part may be off
  // screen.
  EXPECT_EQ(stats_.meshesCulled, 3);
  EXPECT_EQ(stats_.drawCalls, 1);
}

TEST_F(RenderDeviceTest, RealPointerAndKeyEventsArriveAsInputEvents) {
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  // Empties the queue, so that events left from earlier tests are not counted among the expected
  // ones.
  window_->PollEvents();
  // Finds the window by the title that Gl() gives it, so the two have to change together. The
  // pointer moves to (50, 60) inside the window before the click.
  std::string command = "xdotool search --name '^render test$' windowfocus --sync mousemove --window %1 50 60 "
                        "click 1 key Escape key F12 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<InputEvent> events;
  // Seven events are expected: one move, a press and a release of the button, and the same pair
  // for each of two keys. Delivery is asynchronous, so the loop polls for up to 200 × 10 ms, about
  // two seconds.
  for (int i = 0; i < 200 && events.size() < 7; ++i) {
    for (InputEvent& e : window_->PollEvents())
      if (e.type != InputEventType::FocusGained && e.type != InputEventType::FocusLost) events.push_back(e);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Returns a pointer into events, which is valid because the vector no longer changes. Without a
  // key argument it matches events whose key is empty, as pointer events are expected to be.
  auto find = [&](InputEventType type, const std::string& key = "") -> const InputEvent* {
    for (const InputEvent& e : events)
      if (e.type == type && e.key == key) return &e;
    return nullptr;
  };
  const InputEvent* down = find(InputEventType::PointerDown);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->pointer, 0);
  EXPECT_FLOAT_EQ(down->position.x, 50.0f);
  EXPECT_FLOAT_EQ(down->position.y, 60.0f);
  EXPECT_NE(find(InputEventType::PointerUp), nullptr);
  EXPECT_NE(find(InputEventType::KeyDown, "escape"), nullptr);
  EXPECT_NE(find(InputEventType::KeyUp, "escape"), nullptr);
  EXPECT_NE(find(InputEventType::KeyDown, "f12"), nullptr);
}

}  // namespace

TEST_F(RenderDeviceTest, SunShadowsFallBehindCastersOntoReceivers) {
  // A cube 4 m in front of a wall, the sun slanting in from the left: the shadow lands right of it.
  struct Case {
    const char* name;
    bool shadows, cubeCasts, wallReceives;
    bool shadowSeen;
  };
  const Case cases[] = {
      {"shadows on", true, true, true, true},
      {"shadows off", false, true, true, false},
      {"the cube casts none", true, false, true, false},
      {"the wall receives none", true, true, false, false},
  };
  // From the cube at (0, 0, 6) the light moves one unit right per unit forward, so it meets the
  // wall at z = 10 with x = 4. The mirrored point at x = −4 stays lit.
  const Vector3 shadowOnWall{4, 0, 10}, litWall{-4, 0, 10};
  // Projects a world point to the pixel to sample, so the test does not depend on the camera's
  // field of view.
  auto pixelOf = [](Vector3 p) {
    Vector3 s = WorldToScreenPoint(FrontCamera(), p, kWidth, kHeight);
    return std::pair<int, int>(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  for (const Case& c : cases) {
    Lighting lighting = NoAmbient();
    lighting.direction = Vector3(1, 0, 1).normalized();
    lighting.shadows.enabled = c.shadows;
    // The focus distance of 8 lies midway between the cube at 6 and the wall at 10.
    lighting.shadows.focusDistance = 8;
    lighting.shadows.radius = 10;
    lighting.shadows.strength = 1;
    Material wall, cube;
    wall.receiveShadows = c.wallReceives;
    cube.castShadows = c.cubeCasts;
    r().BeginFrame(kWidth, kHeight);
    r().BeginScene(FrontCamera(), lighting);
    r().DrawMesh(quad_, wall, Matrix4x4::TRS({0, 0, 10}, Quaternion::identity(), {20, 20, 1}));
    r().DrawMesh(cube_, cube, Matrix4x4::TRS({0, 0, 6}, Quaternion::identity(), {1, 1, 1}));
    Image shot = Finish();
    auto [sx, sy] = pixelOf(shadowOnWall);
    auto [lx, ly] = pixelOf(litWall);
    const Rgba8 lit = shot.At(lx, ly), shaded = shot.At(sx, sy);
    // Light at 45 degrees to the wall gives 0.707 × 255, about 180. With no ambient and full
    // strength, the shadowed point goes nearly black.
    EXPECT_TRUE(Near(lit, {180, 180, 180}, 8)) << c.name << ": the lit wall is " << Show(lit);
    if (c.shadowSeen)
      EXPECT_LT(shaded.r, 20) << c.name << ": the shadow is " << Show(shaded);
    else
      EXPECT_TRUE(Near(shaded, lit, 4)) << c.name << ": " << Show(shaded) << " against " << Show(lit);
    // The wall casts too, so turning off the cube's casting leaves one caster. Refusing to receive
    // shadows does not change the count.
    EXPECT_EQ(stats_.shadowCasters, c.shadows && c.cubeCasts ? 2 : c.shadows ? 1 : 0) << c.name;
  }
}

TEST_F(RenderDeviceTest, HighlightsOnShinyMaterialsAndLightFromTheGroundBelow) {
  struct Case {
    const char* name;
    float cameraHeight;  // above or below the quad, looking at it
    float intensity;     // of the sun, shining straight down
    float specular;
    Rgba8 expected;
  };
  // A red quad lying flat; the sky's ambient is green, the ground's blue.
  const Case cases[] = {
      {"from above: the sky's light", 4, 0, 0, {51, 0, 0}},
      {"from below: the ground's light", -4, 0, 0, {102, 0, 0}},
      {"matte in the sun", 4, 0.5f, 0, {179, 0, 0}},
      {"the sun's highlight on a shiny face", 4, 0.5f, 1, {255, 128, 128}},
      {"no highlight on the face turned away", -4, 0.5f, 1, {102, 0, 0}},
  };
  for (const Case& c : cases) {
    Lighting lighting;
    lighting.direction = {0, -1, 0};
    lighting.intensity = c.intensity;
    lighting.ambient = {0.2f, 0, 0, 1};
    lighting.groundAmbient = Color{0.4f, 0, 0, 1};
    Camera camera = FrontCamera();
    camera.position = {0, c.cameraHeight, 0};
    // The camera is turned straight down or straight up, so the quad at the origin fills the
    // centre pixel from either side.
    camera.rotation = Quaternion::Euler(c.cameraHeight > 0 ? 90.0f : -90.0f, 0, 0);
    Material m;
    m.color = {1, 0, 0, 1};
    // Without this the view from below would show the background, since the quad's front faces up.
    m.cull = CullMode::Off;
    m.specular = c.specular;
    m.shininess = 8;
    Image shot = DrawOne(quad_, m, Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(90, 0, 0), {4, 4, 1}), lighting, camera);
    Rgba8 got = shot.At(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(Near(got, c.expected, 8)) << c.name << ": " << Show(got);
  }
}

TEST_F(RenderDeviceTest, TheSkyFillsOnlyWhatNoMeshCoversWithItsGradientAndSun) {
  Lighting lighting = NoAmbient();
  // The direction is the way light travels, so the sun stands opposite it, towards +z.
  lighting.direction = {0, 0, -1};  // the sun straight ahead
  lighting.sky.enabled = true;
  lighting.sky.zenith = {0, 0, 1, 1};
  lighting.sky.horizon = {1, 0, 0, 1};
  lighting.sky.sunColor = {1, 1, 1, 1};
  lighting.sky.sunSize = 3;
  // With no glow and no clouds, the samples away from the disc hold just the gradient.
  lighting.sky.sunGlow = 0;
  lighting.sky.cloudCover = 0;
  Camera camera = FrontCamera();
  camera.rotation = Quaternion::Euler(-20, 0, 0);  // looking up a little: the horizon is low on the screen
  Material green;
  green.color = {0, 1, 0, 1};
  green.lit = false;
  r().BeginFrame(kWidth, kHeight);
  r().BeginScene(camera, lighting);
  // Placed up and to the left, clear of the sun and of the two gradient samples.
  r().DrawMesh(quad_, green, Matrix4x4::TRS({-3, 2, 10}, Quaternion::identity(), {1, 1, 1}));
  Image shot = Finish();
  // A point far along +z at camera height marks both the sun's centre and the horizon line on the
  // screen.
  const Vector3 sun = WorldToScreenPoint(camera, {0, 0, 100}, kWidth, kHeight);
  const Vector3 box = WorldToScreenPoint(camera, {-3, 2, 10}, kWidth, kHeight);
  // The low sample is four rows above the horizon and near the right edge, far from the sun's
  // disc, which would otherwise turn it white.
  const Rgba8 top = shot.At(kWidth / 2, 2), low = shot.At(kWidth - 10, static_cast<int>(sun.y) - 4);
  EXPECT_GT(top.b, top.r) << "the zenith's colour at the top: " << Show(top);
  EXPECT_GT(low.r, low.b) << "the horizon's colour near the horizon: " << Show(low);
  EXPECT_TRUE(Near(shot.At(static_cast<int>(sun.x), static_cast<int>(sun.y) - 2), {255, 255, 255}, 30))
      << "the sun's disc: " << Show(shot.At(static_cast<int>(sun.x), static_cast<int>(sun.y) - 2));
  EXPECT_TRUE(Near(shot.At(static_cast<int>(box.x), static_cast<int>(box.y)), {0, 255, 0}))
      << "a mesh in front of the sky stays as it is";
}
