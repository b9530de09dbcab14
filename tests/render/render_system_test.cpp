// The scene side of rendering: cameras, lights, mesh filters and renderers, textures, and the render
// system that draws the active scene. The drawing tests run in the shared window (under Xvfb).

#include <gtest/gtest.h>

#include <filesystem>

#include "gl_context.hpp"
#include "tests/support/log_capture.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_system.hpp"
#include "platform/scene/scene.hpp"

using namespace platform;
using render_test::Gl;
using render_test::GlContext;
using render_test::kHeight;
using render_test::kWidth;
using testsupport::LogCapture;

namespace {

// A unit cube whose faces' normals point outward.
std::shared_ptr<Mesh> CubeMesh() {
  // Each row holds a face's normal followed by two edge directions u and v, ordered so that u x v
  // equals the normal: for the first row, y x z = x. Swapping u and v in a row would reverse that
  // face's winding and turn its recalculated normal inward.
  const Vector3 faces[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                               {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                               {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  std::vector<Vector3> positions;
  std::vector<int> triangles;
  for (const auto& f : faces) {
    Vector3 c = f[0] * 0.5f, u = f[1] * 0.5f, v = f[2] * 0.5f;
    int base = static_cast<int>(positions.size());
    // Four fresh corners go in for each face, 24 in all, because a corner shared between faces
    // could hold only one normal and the flat faces would shade as if rounded. The first face has
    // c = (0.5, 0, 0) and starts at (0.5, -0.5, -0.5).
    positions.insert(positions.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
    // The quad splits along its first-to-third diagonal. The second face has base 4, so it adds 4,
    // 5, 6 and 4, 6, 7.
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  auto mesh = std::make_shared<Mesh>("cube");
  mesh->SetVertices(std::move(positions));
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateNormals();
  return mesh;
}

// Gives each test its own engine with an empty scene and the fixture folder as resource root. No
// device is attached here, so tests built directly on this class run without a window.
class RenderSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetRoot(std::string(CRASHGAME_TEST_FIXTURES) + "/render");
    engine_ = std::make_unique<Engine>();
    scene_ = &engine_->NewEmptyScene("Showroom");
  }
  void TearDown() override {
    // The device is detached while the render system still exists, since the drawing tests borrow
    // one that outlives the engine. engine_ is null here when a derived SetUp skipped or failed
    // before building it, because TearDown runs even then.
    if (engine_) engine_->System<RenderSystem>().AttachDevice(nullptr);
    engine_.reset();
    Resources::Clear();
  }

  RenderSystem& system() { return engine_->System<RenderSystem>(); }

  GameObject* Object(const std::string& name, Vector3 position = {}) {
    GameObject* o = Objects::Create(name);
    o->transform().setPosition(position);
    return o;
  }
  // The camera stays at the origin with no rotation and clears to opaque blue, so a blue pixel in
  // the drawing tests means that nothing covered the background there. The tag is what lets
  // Camera::main() prefer it.
  Camera* AddCamera(const std::string& name = "Main Camera", Color background = {0, 0, 1, 1}) {
    GameObject* o = Object(name);
    o->setTag("MainCamera");
    auto* camera = o->AddComponent<Camera>();
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = background;
    return camera;
  }
  // The default argument is evaluated on every call, so crates made without a mesh argument each
  // get a separate cube.
  MeshRenderer* AddCube(Vector3 position, Color color, std::shared_ptr<Mesh> mesh = CubeMesh()) {
    GameObject* o = Object("Crate", position);
    o->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* renderer = o->AddComponent<MeshRenderer>();
    renderer->material.color = color;
    return renderer;
  }
  Light* AddSun(float intensity = 1.0f) {
    auto* light = Object("Sun")->AddComponent<Light>();
    light->intensity = intensity;
    return light;  // facing +z: it lights faces turned to a camera that looks along +z
  }

  std::unique_ptr<Engine> engine_;
  Scene* scene_ = nullptr;
};

TEST_F(RenderSceneTest, SceneFilesBuildCamerasLightsAndRenderers) {
  LogCapture capture;
  ASSERT_TRUE(engine_->LoadSceneNow("Showroom")) << engine_->lastLoadError();
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->fieldOfView, 50.0f);
  EXPECT_EQ(camera->clearFlags, Camera::ClearFlags::SolidColor);
  EXPECT_EQ(camera->backgroundColor, Color(0, 0, 1, 1));
  Light* sun = system().sun();
  ASSERT_NE(sun, nullptr);
  EXPECT_FLOAT_EQ(sun->intensity, 0.8f);

  auto* renderer = Objects::FindObjectOfType<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->material.color, Color(1, 0, 0, 1));
  auto* filter = renderer->GetComponent<MeshFilter>();
  ASSERT_NE(filter->sharedMesh(), nullptr);
  EXPECT_EQ(filter->sharedMesh()->triangleCount(), 12);
  // The crate is 2 m wide at z = 5.
  Bounds b = renderer->bounds();
  EXPECT_NEAR(b.center().z, 5.0f, 1e-5f);
  EXPECT_NEAR(b.size().x, 2.0f, 1e-5f);

  // The missing picture stands in as the placeholder, reported once, naming the file.
  ASSERT_TRUE(renderer->material.mainTexture);
  EXPECT_TRUE(renderer->material.mainTexture->isPlaceholder());
  // The count is asserted, not just expected, because the next line indexes the list.
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_NE(capture.errors[0].find("missing_paint"), std::string::npos);
  EXPECT_FLOAT_EQ(engine_->activeScene()->ambientLight.r, 0.2f);
}

TEST_F(RenderSceneTest, AMeshFilterCopiesItsMeshBeforeChangingIt) {
  auto shared = CubeMesh();
  GameObject* a = Object("A");
  GameObject* b = Object("B");
  auto* fa = a->AddComponent<MeshFilter>();
  auto* fb = b->AddComponent<MeshFilter>();
  fa->SetSharedMesh(shared);
  fb->SetSharedMesh(shared);
  // Asking for mesh() is what triggers the copy; sharedMesh() hands back whatever is set. From
  // here on fa holds the private copy while fb still points at the original.
  Mesh* own = fa->mesh();
  ASSERT_NE(own, shared.get());
  EXPECT_TRUE(fa->ownsMesh());
  EXPECT_EQ(fa->mesh(), own) << "one copy, made once";
  own->EditVertices()[0] = {9, 9, 9};
  EXPECT_EQ(fa->sharedMesh().get(), own);
  EXPECT_EQ(fb->sharedMesh(), shared);
  EXPECT_NE(shared->vertices()[0], Vector3(9, 9, 9));
  EXPECT_NE(own->version(), shared->version());
}

TEST_F(RenderSceneTest, BoundsFollowTheTransform) {
  MeshRenderer* renderer = AddCube({10, 0, 0}, Color::white());
  // With scale 2 the half edge is 1. A corner at (1, 1) in the xz plane, turned by 45 degrees,
  // reaches cos 45 + sin 45 = 1.414 along x, while y keeps its half height of 1.
  renderer->transform().setRotation(Quaternion::Euler(0, 45, 0));
  renderer->transform().setLocalScale({2, 2, 2});
  Bounds b = renderer->bounds();
  EXPECT_NEAR(b.center().x, 10.0f, 1e-4f);
  EXPECT_NEAR(b.extents().x, std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(b.extents().y, 1.0f, 1e-4f);

  // A renderer without a mesh filter reports an empty box at its object's position, not at the
  // origin.
  auto* bare = Object("Bare", {3, 4, 5})->AddComponent<MeshRenderer>();
  EXPECT_EQ(bare->bounds().center(), Vector3(3, 4, 5));
  EXPECT_EQ(bare->bounds().size(), Vector3::zero());
}

TEST_F(RenderSceneTest, MainCameraAndSunFollowActivation) {
  Camera* plain = AddCamera("Plain");
  plain->gameObject().setTag("Untagged");
  plain->depth = 5;
  Camera* tagged = AddCamera("Tagged");
  tagged->depth = -1;
  EXPECT_EQ(Camera::main(), tagged);
  // Cameras are listed by ascending depth, not by creation: the tagged one at -1 precedes the
  // plain one at 5, although it was added later.
  EXPECT_EQ(system().cameras(), (std::vector<Camera*>{tagged, plain}));
  tagged->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), plain) << "without a tagged camera, the first enabled one";
  plain->setEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);

  Light* dim = AddSun(0.3f);
  Light* bright = AddSun(0.9f);
  // The point light is by far the strongest at 5.0, so the test fails if sun() compares intensity
  // without looking at the type.
  Light* point = AddSun(5.0f);
  point->type = Light::Type::Point;
  EXPECT_EQ(system().sun(), bright);
  bright->gameObject().SetActive(false);
  EXPECT_EQ(system().sun(), dim);
}

TEST_F(RenderSceneTest, WithoutADeviceNothingIsDrawnAndNothingBreaks) {
  AddCamera();
  AddCube({0, 0, 5}, Color::white());
  engine_->Tick(1.0f / 60.0f);
  EXPECT_EQ(system().lastFrameStats().drawCalls, 0);
  EXPECT_EQ(system().uploadedMeshCount(), 0u);
  // The capture starts after the tick, so the single error counted below comes from the screenshot
  // call alone.
  LogCapture capture;
  EXPECT_FALSE(system().SaveScreenshot("/tmp/render_test_never.png"));
  EXPECT_EQ(capture.errors.size(), 1u);
}

// ---- drawing in the shared window

class RenderSceneDrawTest : public RenderSceneTest {
 protected:
  // The display check comes first and returns at once, leaving gl_ and engine_ null. The base
  // SetUp must run before the device is attached, because it creates the engine that owns the
  // render system.
  void SetUp() override {
    if (!render_test::HasDisplay()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    gl_ = Gl();
    ASSERT_NE(gl_, nullptr);
    RenderSceneTest::SetUp();
    system().AttachDevice(gl_->device.get());
    // The tests look up pixels by kWidth and kHeight, so the engine has to draw at that same size.
    system().SetScreenSize(kWidth, kHeight);
  }
  /// One frame of the engine; returns what it drew.
  render::Image Frame() {
    engine_->Tick(1.0f / 60.0f);
    // Pixels are read before the swap, since the contents of the back buffer are undefined after
    // it.
    render::Image image = gl_->device->ReadPixels();
    gl_->window->SwapBuffers();
    return image;
  }
  // Compares the three colour channels separately and ignores alpha. The tolerance absorbs
  // rounding: half intensity is 127.5 and may be stored as 127 or 128.
  static bool Near(render::Rgba8 got, render::Rgba8 want, int tolerance = 6) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
  }
  render::Rgba8 Centre(const render::Image& image) { return image.At(kWidth / 2, kHeight / 2); }

  GlContext* gl_ = nullptr;
};

TEST_F(RenderSceneDrawTest, TheActiveSceneIsDrawnThroughItsCameraWithItsLightAndAmbient) {
  AddCamera();
  Light* sun = AddSun(1.0f);
  MeshRenderer* crate = AddCube({0, 0, 5}, {1, 0, 0, 1});
  crate->transform().setLocalScale({2, 2, 2});
  // With no ambient light, the red at the centre can come only from the sun, which meets the
  // crate's front face head on.
  scene_->ambientLight = Color::black();

  render::Image lit = Frame();
  EXPECT_TRUE(Near(Centre(lit), {255, 0, 0})) << "lit by the sun";
  EXPECT_TRUE(Near(lit.At(3, 3), {0, 0, 255})) << "the camera's background";
  EXPECT_EQ(system().lastFrameStats().drawCalls, 1);

  sun->gameObject().SetActive(false);
  scene_->ambientLight = {0.5f, 0.5f, 0.5f, 1};  // the showroom switches the sky colour like this
  // Only ambient light is left, so red 1 times 0.5 gives about 128 of 255.
  EXPECT_TRUE(Near(Centre(Frame()), {128, 0, 0}));

  crate->gameObject().setLayer(8);
  Camera::main()->cullingMask = ~(1 << 8);
  EXPECT_TRUE(Near(Centre(Frame()), {0, 0, 255})) << "layer 8 is masked out";
  // A mask of -1 has every bit set, so layer 8 is visible again and the next blank frame can only
  // be due to the disabled renderer.
  Camera::main()->cullingMask = -1;
  crate->setEnabled(false);
  EXPECT_TRUE(Near(Centre(Frame()), {0, 0, 255})) << "a disabled renderer draws nothing";
  EXPECT_EQ(system().lastFrameStats().drawCalls, 0);
}

TEST_F(RenderSceneDrawTest, ChangedMeshesAreUploadedAgainAndGoneOnesReleased) {
  AddCamera();
  AddSun();
  MeshRenderer* crate = AddCube({0, 0, 4}, {0, 1, 0, 1});
  EXPECT_TRUE(Near(Centre(Frame()), {0, 255, 0}));
  EXPECT_EQ(system().uploadedMeshCount(), 1u);

  // Dent: push every vertex 1.5 m to the left, in the filter's own copy of the mesh.
  auto* filter = crate->GetComponent<MeshFilter>();
  // The cube spans -0.5 to 0.5 in x, so the shift moves it to -2 to -1. The centre then shows the
  // background, and the pixel 80 to the left lands on the cube, but only if the edited vertices
  // reached the device.
  for (Vector3& v : filter->mesh()->EditVertices()) v.x -= 1.5f;
  render::Image dented = Frame();
  EXPECT_TRUE(Near(Centre(dented), {0, 0, 255}));
  EXPECT_TRUE(Near(dented.At(kWidth / 2 - 80, kHeight / 2), {0, 255, 0}));

  Objects::Destroy(&crate->gameObject());
  // Release need not follow in the very next frame. These 61 ticks cover just over one second of
  // engine time, by the end of which the count must be zero.
  for (int i = 0; i < 61; ++i) Frame();
  EXPECT_EQ(system().uploadedMeshCount(), 0u);
}

class PaintLeftHalf : public UiLayer {
 public:
  void DrawUi(RenderSystem&, render::RenderDevice& device) override {
    device.DrawRect({0, 0, kWidth / 2.0f, static_cast<float>(kHeight)}, {0, 1, 0, 1});
  }
};

TEST_F(RenderSceneDrawTest, CamerasDrawByDepthAroundTheUiLayer) {
  Camera* main = AddCamera();
  main->depth = 0;
  AddSun();
  MeshRenderer* far = AddCube({0, 0, 8}, {1, 0, 0, 1});
  far->transform().setLocalScale({30, 30, 1});  // fills the view
  // An effects camera on top of the pages, drawing only layer 9 and keeping what is below.
  Camera* effects = AddCamera("Effects Camera");
  // AddCamera tags every camera as the main one, so the tag is taken off again to leave a single
  // candidate.
  effects->gameObject().setTag("Untagged");
  effects->depth = 10;
  // Clearing depth alone keeps the scene and UI colours already drawn, while the wall's depth
  // values can no longer hide the coin.
  effects->clearFlags = Camera::ClearFlags::Depth;
  effects->cullingMask = 1 << 9;
  effects->drawOverUI = true;
  // The coin spans -1.1 to -0.1 in x, inside the half that the UI paints green, so yellow there
  // proves that it was drawn after the UI.
  MeshRenderer* coin = AddCube({-0.6f, 0, 3}, {1, 1, 0, 1});
  coin->gameObject().setLayer(9);
  main->cullingMask = ~(1 << 9);

  PaintLeftHalf ui;
  system().AddUiLayer(ui);
  render::Image image = Frame();
  // The layer is a local passed by reference, so it is removed before it goes out of scope, and
  // before any assertion that could leave the test early.
  system().RemoveUiLayer(ui);
  EXPECT_TRUE(Near(image.At(kWidth * 3 / 4, kHeight / 4), {255, 0, 0})) << "the scene";
  EXPECT_TRUE(Near(image.At(10, 10), {0, 255, 0})) << "the UI over the scene";
  EXPECT_TRUE(Near(image.At(kWidth / 2 - 40, kHeight / 2), {255, 255, 0})) << "the effects camera over the UI";

  std::string path = (std::filesystem::path(::testing::TempDir()) / "render_test_scene.png").string();
  // The request only records the path; the file is written during the next frame. The same UI
  // layer is added again because that picture must match the earlier one pixel for pixel.
  system().RequestScreenshot(path);
  system().AddUiLayer(ui);
  Frame();
  system().RemoveUiLayer(ui);
  auto written = render::DecodeImageFile(path);
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(written->pixels, image.pixels);
}

}  // namespace
