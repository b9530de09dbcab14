// Frames per second of a game-like frame at 1280×720: about 100 meshes (ten cars of a few thousand
// triangles with their wheels, plus course boxes), 500 particles and a UI of about 60 widgets with
// text; once straight on the render device, once as a scene drawn by the render system.
// Needs a display: run under `xvfb-run -a -s "-screen 0 1280x720x24"` (Mesa llvmpipe).
// RENDER_BENCH_SCREENSHOT=path.png and RENDER_BENCH_SCENE_SCREENSHOT=path.png write a last frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_device.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/window.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"

using namespace platform;

namespace {

// Window, frame, canvas and most full-width widgets take their size from these two constants, but
// the UI coordinates are written out for 1280×720, so a new size here also needs a new layout.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct MeshArrays {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<Color> colors;
  std::vector<int> triangles;
  // Box fills no colors, so its view carries an empty color list.
  render::MeshView view() const { return {positions, normals, {}, colors, triangles}; }
};

// A stretched, slightly squashed sphere standing in for a car body: rings × segments quads.
MeshArrays CarBody(int rings, int segments, Color paint) {
  // Both counts must be above zero, since each is a divisor. The loops run to `<=`, so 40 × 40
  // gives 41 × 41 = 1681 vertices: the last column repeats the first one's positions to close the
  // seam.
  MeshArrays m;
  for (int r = 0; r <= rings; ++r) {
    float theta = mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      float phi = 2.0f * mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      Vector3 unit{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      m.positions.push_back({unit.x * 0.9f, unit.y * 0.5f + 0.6f, unit.z * 2.0f});
      // On a stretched sphere the normal is the unit direction divided by the stretch on each
      // axis, not multiplied by it. These divisors must match the 0.9, 0.5 and 2.0 of the position
      // above, or the shading no longer fits the shape.
      m.normals.push_back(Vector3(unit.x / 0.9f, unit.y / 0.5f, unit.z / 2.0f).normalized());
      // Brightness runs from 1.0 at the top of the body (unit.y = 1) to 0.5 at the underside
      // (unit.y = -1).
      float shade = 0.75f + 0.25f * unit.y;
      m.colors.push_back({paint.r * shade, paint.g * shade, paint.b * shade, 1});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // A row holds segments + 1 vertices, and b is the vertex one row below a. With 40 segments,
      // r = 1 and s = 2 give a = 43 and b = 84, so the quad becomes triangles 43, 44, 84 and 44,
      // 85, 84.
      int a = r * (segments + 1) + s, b = a + segments + 1;
      m.triangles.insert(m.triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  return m;
}

// An open tube of radius 0.35 around the x axis, with no caps: two rings of segments + 1 vertices
// joined by quads. 24 segments make 50 vertices and 48 triangles.
MeshArrays Wheel(int segments) {
  MeshArrays m;
  for (int side = 0; side < 2; ++side) {
    float x = side == 0 ? -0.15f : 0.15f;
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      m.positions.push_back({x, std::cos(a) * 0.35f, std::sin(a) * 0.35f});
      m.normals.push_back({0, std::cos(a), std::sin(a)});
      m.colors.push_back({0.1f, 0.1f, 0.1f, 1});
    }
  }
  for (int s = 0; s < segments; ++s) {
    // The second ring starts right after the first, so its matching vertex is segments + 1 further
    // on: 25 for a wheel of 24 segments.
    int a = s, b = s + segments + 1;
    m.triangles.insert(m.triangles.end(), {a, a + 1, b, a + 1, b + 1, b});
  }
  return m;
}

MeshArrays Box() {
  MeshArrays m;
  // Each row is a face's outward normal followed by its two edge directions u and v. In every row
  // u × v equals the normal, which keeps the winding the same on all six faces; swapping u and v
  // would turn a face round.
  const Vector3 faces[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                               {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                               {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  for (const auto& f : faces) {
    Vector3 c = f[0] * 0.5f, u = f[1] * 0.5f, v = f[2] * 0.5f;
    int base = static_cast<int>(m.positions.size());
    // Faces share no vertices, because each corner needs a different normal per face. That makes
    // 24 vertices and 12 triangles for a cube of side 1 centred on the origin.
    m.positions.insert(m.positions.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
    m.normals.insert(m.normals.end(), 4, f[0]);
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return m;
}

struct Object {
  render::MeshHandle mesh;
  render::Material material;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::one();
};

class BenchScene {
 public:
  // Keeps only a reference to the device, so the device must outlive the scene. The list ends up
  // with 10 × 5 car parts, one ground and 49 crates: 100 objects.
  explicit BenchScene(render::RenderDevice& renderer) : r_(renderer) {
    body_ = CarBody(40, 40, {0.8f, 0.1f, 0.1f, 1});  // 3200 triangles
    // Wheel and box arrays are needed only for their upload, while the body's stay in body_
    // because DentFirstCar edits them and uploads them again.
    MeshArrays wheel = Wheel(24), box = Box();
    bodyMesh_ = r_.CreateMesh(body_.view());
    render::MeshHandle wheelMesh = r_.CreateMesh(wheel.view());
    render::MeshHandle boxMesh = r_.CreateMesh(box.view());
    render::Material painted;
    painted.vertexColors = true;
    for (int car = 0; car < 10; ++car) {
      // Two rows of five: `car / 5` is an integer division that picks the row. Car 7 lands at x =
      // 2 × 4 - 8 = 0 and z = 10 + 8 = 18.
      Vector3 at{static_cast<float>(car % 5) * 4.0f - 8.0f, 0.0f, 10.0f + static_cast<float>(car / 5) * 8.0f};
      Quaternion turn = Quaternion::Euler(0, static_cast<float>(car) * 25.0f, 0);
      // All ten cars draw the same mesh handle, so an update of that mesh shows on each of them.
      objects_.push_back({bodyMesh_, painted, at, turn});
      for (int w = 0; w < 4; ++w) {
        Vector3 offset{w % 2 ? 0.85f : -0.85f, 0.35f, w < 2 ? 1.3f : -1.3f};
        // The offset is turned with the car before it is added, otherwise the wheels of a rotated
        // car would stand away from its body. Its height of 0.35 equals the wheel radius, so the
        // wheels touch y = 0.
        objects_.push_back({wheelMesh, painted, at + turn * offset, turn});
      }
    }
    render::Material ground;
    ground.color = {0.35f, 0.55f, 0.3f, 1};
    // The unit box is scaled to a height of 1 and centred at -0.5, which puts its top face at y =
    // 0.
    objects_.push_back({boxMesh, ground, {0, -0.5f, 60}, {}, {80, 1, 200}});
    for (int i = 0; i < 49; ++i) {
      render::Material crate;
      // Red rises by 0.004 per crate, from 0.6 to 0.792, so no two crates have the same material
      // color.
      crate.color = {0.6f + 0.004f * static_cast<float>(i), 0.45f, 0.25f, 1};
      // A 7 × 7 grid: crate 10 stands at x = 3 × 3 - 9 = 0 and z = 30 + 6 = 36. Its centre height
      // of 0.75 is half its size, so it rests on the ground.
      float x = static_cast<float>(i % 7) * 3.0f - 9.0f, z = 30.0f + static_cast<float>(i / 7) * 6.0f;
      objects_.push_back({boxMesh, crate, {x, 0.75f, z}, Quaternion::Euler(0, static_cast<float>(i) * 13.0f, 0),
                          {1.5f, 1.5f, 1.5f}});
    }
    // Draw splits this array into 300 and 200 quads by fixed numbers, so the size must stay at
    // least 500.
    particles_.resize(500);
    render::Image panel = render::Image::Filled(64, 64, {40, 60, 90, 255});
    // Paints a frame three pixels wide: columns and rows 0 to 2 and 61 to 63.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (x < 3 || y < 3 || x > 60 || y > 60) panel.Set(x, y, {220, 220, 240, 255});
    panelTexture_ = r_.CreateTexture(panel);
    font_ = render::Font::Default(false);
    bold_ = render::Font::Default(true);
  }

  int objectCount() const { return static_cast<int>(objects_.size()); }

  /// Changes the first car's body the way a dent does, and re-uploads it.
  void DentFirstCar(float t) {
    // Moves every seventh vertex, 241 of the 1681, and leaves the normals as they were. The shifts
    // add up from call to call: with t growing by 1/60 they sum to about 0.06 × (1 - cos t), so
    // the dent stays between 0 and roughly 0.12.
    for (std::size_t i = 0; i < body_.positions.size(); i += 7) body_.positions[i].y += 0.001f * std::sin(t);
    r_.UpdateMesh(bodyMesh_, body_.view());
  }

  // Everything that moves here is computed from t, not from a clock, so a given t gives the same
  // camera, particles and UI. The 3D scene must be closed before the UI begins, and both lie
  // between BeginFrame and EndFrame.
  void Draw(float t) {
    render::Camera camera;
    camera.position = {0, 4, -6};
    camera.rotation = Quaternion::Euler(12, std::sin(t * 0.5f) * 10.0f, 0);
    camera.clearColor = {0.55f, 0.7f, 0.9f, 1};
    render::Lighting lighting;
    lighting.direction = Vector3(0.4f, -1.0f, 0.6f).normalized();
    // The fog has the same color as the cleared background, so distant objects fade into the sky.
    // Change both together.
    lighting.fog = {render::FogMode::Linear, {0.55f, 0.7f, 0.9f, 1}, 40.0f, 150.0f, 0.0f};

    r_.BeginFrame(kWidth, kHeight);
    r_.BeginScene(camera, lighting);
    for (const Object& o : objects_) r_.DrawMesh(o.mesh, o.material, Matrix4x4::TRS(o.position, o.rotation, o.scale));
    for (std::size_t i = 0; i < particles_.size(); ++i) {
      float k = static_cast<float>(i);
      // Life cycles through 0 to 1, with each particle 0.013 ahead of the one before. For t = 1
      // and i = 50 it is fmod(0.7 + 0.65, 1) = 0.35, giving a height of 0.5 + 1.4 = 1.9 and an
      // alpha of 0.6 × 0.65 = 0.39. Alpha reaches 0 as life nears 1, which hides the jump back to
      // the start.
      float life = std::fmod(t * 0.7f + k * 0.013f, 1.0f);
      particles_[i] = {{std::sin(k) * 3.0f, 0.5f + life * 4.0f, 12.0f + std::cos(k * 1.3f) * 3.0f},
                       0.4f + life, {0.5f, 0.5f, 0.5f, 0.6f * (1.0f - life)}, k * 10.0f, {}};
    }
    r_.DrawParticles({particles_.data(), 300}, {render::BlendMode::Alpha, {}});
    r_.DrawParticles({particles_.data() + 300, 200}, {render::BlendMode::Additive, {}});
    r_.EndScene();
    DrawUi(t);
    r_.EndFrame();
  }

 private:
  // Coordinates here start at the top left with y pointing down. Each other text style begins as a
  // copy of label, so a change to label reaches them all.
  void DrawUi(float t) {
    r_.BeginUi();
    render::TextStyle label;
    label.size = 22;
    label.color = Color::white();
    render::TextStyle title = label;
    title.size = 40;
    title.align = render::TextAlign::Center;
    render::TextStyle button = label;
    button.align = render::TextAlign::Center;
    button.verticalAlign = render::TextVerticalAlign::Middle;
    // Top bar: coins, distance, speed, score (8 widgets).
    r_.DrawRect({0, 0, kWidth, 60}, {0, 0, 0, 0.45f});
    const char* names[] = {"COINS 12840", "DISTANCE 231 M", "SPEED 87 KM/H", "SCORE 5120"};
    for (int i = 0; i < 4; ++i) r_.DrawText(*bold_, names[i], {20.0f + 310.0f * i, 15, 300, 40}, label);
    r_.DrawText(*bold_, "LEVEL 3", {0, 70, kWidth, 50}, title);
    // Boost gauge and distance bar.
    r_.DrawImage({40, 640, 400, 30}, {}, {0.2f, 0.2f, 0.2f, 0.8f});
    // The fill swings between 0 and 1 and is 0.5 at t = 0. It uses the same rectangle as the dark
    // image before it, which serves as the gauge's background.
    r_.DrawImage({40, 640, 400, 30}, {}, {1, 0.6f, 0, 1}, {render::FillMethod::Horizontal, 0.5f + 0.5f * std::sin(t)});
    r_.DrawImage({1120, 560, 120, 120}, {}, {0, 0.8f, 1, 0.9f}, {render::FillMethod::Radial360, 0.7f, 2});
    // Turns the needle about (1180, 620), the centre of the 120 × 120 dial drawn just before. The
    // angle runs from 0 to -275 degrees and is -137.5 at t = 0.
    r_.DrawImage({1170, 575, 20, 60}, panelTexture_, Color::white(), {}, {0, 0, 1, 1},
                 render::Transform2D::Rotation(-275.0f * (0.5f + 0.5f * std::sin(t)), {1180, 620}));
    // A scrolling list of 12 entries (panel + two texts each), clipped to its viewport.
    r_.PushClip({880, 140, 360, 400});
    for (int i = 0; i < 12; ++i) {
      // Rows are 70 apart and scroll by 20 per unit of t, starting over after each 70. For i = 2
      // and t = 4 the shift is 80 - 70 = 10, so y = 270. Rows from i = 7 on never rise above 560,
      // below the clip's end at 540, yet they are still submitted.
      float y = 140.0f + static_cast<float>(i) * 70.0f - std::fmod(t * 20.0f, 70.0f);
      r_.DrawImage({880, y, 360, 64}, panelTexture_);
      r_.DrawText(*font_, "Vehicle " + std::to_string(i + 1), {895, y + 8, 200, 30}, label);
      render::TextStyle price = label;
      price.align = render::TextAlign::Right;
      r_.DrawText(*bold_, std::to_string(1000 * (i + 1)) + " $", {1020, y + 30, 200, 30}, price);
    }
    r_.PopClip();
    // Six buttons.
    const char* buttons[] = {"PLAY", "GARAGE", "UPGRADE", "LEVELS", "SETTINGS", "SHARE"};
    for (int i = 0; i < 6; ++i) {
      // Panel and caption share this rectangle, so the centred style puts the caption in the
      // middle of the button.
      render::UiRect rect{40, 160.0f + 70.0f * i, 240, 56};
      r_.DrawRect(rect, {0.1f, 0.45f, 0.9f, 0.9f});
      r_.DrawText(*bold_, buttons[i], rect, button);
    }
    render::TextStyle small = label;
    small.size = 14;
    small.wrap = true;
    r_.DrawText(*font_, "Hold the screen to boost. Crash into as much as you can to earn destruction points.",
                {320, 600, 500, 80}, small);
    r_.EndUi();
  }

  render::RenderDevice& r_;
  // The CPU copy of the body, which carries the accumulated dents between calls.
  MeshArrays body_;
  render::MeshHandle bodyMesh_;
  std::vector<Object> objects_;
  std::vector<render::ParticleQuad> particles_;
  render::TextureHandle panelTexture_;
  std::shared_ptr<render::Font> font_, bold_;
};

void RunFrames(benchmark::State& state, bool dentEveryFrame) {
  render::WindowSettings settings;
  settings.title = "render benchmark";
  settings.width = kWidth;
  settings.height = kHeight;
  // With vsync on, SwapBuffers would wait for the display and the frame rate would show its
  // refresh rate instead of the drawing cost.
  settings.vsync = false;
  settings.resizable = false;
  std::string error;
  auto window = render::Window::Create(settings, error);
  if (!window) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  auto renderer = render::RenderDevice::Create();
  if (!renderer) {
    state.SkipWithError("the renderer did not start");
    return;
  }
  // Declared after the window and the device, so it is destroyed before them; its reference to the
  // device stays valid throughout.
  BenchScene scene(*renderer);
  float t = 0;
  for (auto _ : state) {
    if (dentEveryFrame) scene.DentFirstCar(t);
    scene.Draw(t);
    window->SwapBuffers();
    window->PollEvents();
    // Time moves by a fixed step per iteration, whatever the frame really took, so frame n has the
    // same content on a fast and on a slow machine.
    t += 1.0f / 60.0f;
  }
  // These figures describe the last frame drawn, not an average. They are copied into the counters
  // before the screenshot draws one more frame.
  const render::FrameStats& stats = renderer->lastFrameStats();
  // A rate counter is divided by the measured time: 600 iterations in 3 s show as 200.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["meshes"] = scene.objectCount();
  state.counters["culled"] = stats.meshesCulled;
  // Runs after the timed loop, so neither the extra frame nor writing the image counts in the
  // result.
  if (const char* path = std::getenv("RENDER_BENCH_SCREENSHOT")) {
    scene.Draw(t);
    renderer->SaveScreenshot(path);
  }
  state.SetLabel(window->glDescription());
}

std::shared_ptr<Mesh> ToMesh(const MeshArrays& arrays, const std::string& name) {
  auto mesh = std::make_shared<Mesh>(name);
  mesh->SetVertices(arrays.positions);
  mesh->SetNormals(arrays.normals);
  // Box has no colors, and its mesh is left without any rather than given an empty list.
  if (!arrays.colors.empty()) mesh->SetColors(arrays.colors);
  mesh->SetTriangles(arrays.triangles);
  return mesh;
}

// Stands in for a particle system's renderer: 250 quads a frame from a simple fountain.
class Fountain : public platform::Renderer {
 public:
  render::BlendMode blend = render::BlendMode::Alpha;
  // Set from outside before each tick; Render only reads it, so a fountain whose time is not
  // advanced stands still.
  float time = 0;
  // A constant box around the object's position. Render places its quads relative to the same
  // position, so both move together, but a wider spread there needs a larger box here.
  Bounds bounds() const override { return Bounds(transform().position(), {6, 6, 6}); }
  void Render(RenderSystem& system) override {
    // Allocates on the first call only; later frames overwrite the same 250 quads.
    quads_.resize(250);
    for (std::size_t i = 0; i < quads_.size(); ++i) {
      float k = static_cast<float>(i), life = std::fmod(time * 0.7f + k * 0.013f, 1.0f);
      quads_[i] = {transform().position() + Vector3(std::sin(k) * 3.0f, life * 4.0f, std::cos(k * 1.3f) * 3.0f),
                   0.4f + life, {0.5f, 0.5f, 0.5f, 0.6f * (1.0f - life)}, k * 10.0f, {}};
    }
    system.DrawParticles(quads_, {blend, {}});
  }

 private:
  std::vector<render::ParticleQuad> quads_;
};

// The same frame built as a scene: 100 mesh renderers, two particle renderers, a canvas of 60
// widgets; drawn by the engine's render system (scene walk, draw list, uploads by version).
void BM_RenderSceneFrame(benchmark::State& state) {
  render::WindowSettings settings;
  settings.title = "render benchmark";
  settings.width = kWidth;
  settings.height = kHeight;
  settings.vsync = false;
  settings.resizable = false;
  std::string error;
  auto window = render::Window::Create(settings, error);
  // The device is created only once a window exists, so one null check covers both failures.
  // Returning at that point is simple because the engine does not exist yet.
  auto device = window ? render::RenderDevice::Create() : nullptr;
  if (!device) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  // Being declared after the device and the window, the engine is destroyed before both.
  Engine engine;
  engine.NewEmptyScene("Bench");
  RenderSystem& system = engine.System<RenderSystem>();
  system.AttachDevice(device.get());
  system.SetScreenSize(kWidth, kHeight);
  system.fog = {render::FogMode::Linear, {0.55f, 0.7f, 0.9f, 1}, 40.0f, 150.0f, 0.0f};
  // The canvas keeps its own screen size apart from the render system's, so both are set to the
  // same values.
  Canvas::SetScreenSize(kWidth, kHeight);

  GameObject* cameraObject = Objects::Create("Main Camera");
  cameraObject->setTag("MainCamera");
  cameraObject->transform().SetPositionAndRotation({0, 4, -6}, Quaternion::Euler(12, 0, 0));
  auto* camera = cameraObject->AddComponent<platform::Camera>();
  camera->clearFlags = platform::Camera::ClearFlags::SolidColor;
  camera->backgroundColor = {0.55f, 0.7f, 0.9f, 1};
  GameObject* sun = Objects::Create("Sun");
  sun->transform().setRotation(Quaternion::LookRotation(Vector3(0.4f, -1.0f, 0.6f)));
  sun->AddComponent<Light>();

  auto body = ToMesh(CarBody(40, 40, {0.8f, 0.1f, 0.1f, 1}), "body");
  auto wheel = ToMesh(Wheel(24), "wheel");
  auto box = ToMesh(Box(), "box");
  // Creates one object per call but shares the mesh: the 100 renderers use just three Mesh
  // instances. Color is set on each renderer's own material.
  auto add = [&](const std::shared_ptr<Mesh>& mesh, Vector3 at, Quaternion turn, Vector3 scale, Color color) {
    GameObject* o = Objects::Create(mesh->name());
    o->transform().SetPositionAndRotation(at, turn);
    o->transform().setLocalScale(scale);
    o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    o->AddComponent<MeshRenderer>()->material.color = color;
  };
  for (int car = 0; car < 10; ++car) {
    Vector3 at{static_cast<float>(car % 5) * 4.0f - 8.0f, 0.0f, 10.0f + static_cast<float>(car / 5) * 8.0f};
    Quaternion turn = Quaternion::Euler(0, static_cast<float>(car) * 25.0f, 0);
    add(body, at, turn, Vector3::one(), Color::white());
    for (int w = 0; w < 4; ++w)
      add(wheel, at + turn * Vector3{w % 2 ? 0.85f : -0.85f, 0.35f, w < 2 ? 1.3f : -1.3f}, turn, Vector3::one(),
          Color::white());
  }
  add(box, {0, -0.5f, 60}, {}, {80, 1, 200}, {0.35f, 0.55f, 0.3f, 1});
  for (int i = 0; i < 49; ++i)
    add(box, {static_cast<float>(i % 7) * 3.0f - 9.0f, 0.75f, 30.0f + static_cast<float>(i / 7) * 6.0f},
        Quaternion::Euler(0, static_cast<float>(i) * 13.0f, 0), {1.5f, 1.5f, 1.5f}, {0.6f, 0.45f, 0.25f, 1});
  GameObject* smokeObject = Objects::Create("Smoke");
  smokeObject->transform().setPosition({0, 0.5f, 12});
  auto* smoke = smokeObject->AddComponent<Fountain>();
  GameObject* sparksObject = Objects::Create("Sparks");
  sparksObject->transform().setPosition({2, 0.5f, 14});
  auto* sparks = sparksObject->AddComponent<Fountain>();
  sparks->blend = render::BlendMode::Additive;

  // 60 widgets: a bar, 12 list rows (panel, name, price), 6 buttons with labels, gauges and texts.
  GameObject* canvas = Objects::Create("Canvas");
  canvas->AddComponent<Canvas>();
  // With anchors and pivot at zero, x and y place the widget's lower left corner, measured from
  // the lower left of the canvas with y pointing up. A rectangle from DrawUi converts as 720 - y -
  // h: the gauge at y = 640 with height 30 goes to 50.
  auto widget = [&](float x, float y, float w, float h) {
    GameObject* o = Objects::Create("Widget");
    o->transform().SetParent(&canvas->transform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({0, 0});
    rt->setPivot({0, 0});
    rt->setSizeDelta({w, h});
    rt->setAnchoredPosition({x, y});
    return o;
  };
  auto label = [&](float x, float y, float w, float h, const std::string& text, int size, TextAnchor anchor) {
    auto* t = widget(x, y, w, h)->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = anchor;
    t->color = Color::white();
    t->fontStyle = FontStyle::Bold;
  };
  widget(0, 660, kWidth, 60)->AddComponent<Image>()->color = {0, 0, 0, 0.45f};
  const char* top[] = {"COINS 12840", "DISTANCE 231 M", "SPEED 87 KM/H", "SCORE 5120"};
  for (int i = 0; i < 4; ++i) label(20.0f + 310.0f * i, 665, 300, 50, top[i], 22, TextAnchor::MiddleLeft);
  label(0, 590, kWidth, 60, "LEVEL 3", 40, TextAnchor::MiddleCenter);
  Image* boost = widget(40, 50, 400, 30)->AddComponent<Image>();
  boost->color = {1, 0.6f, 0, 1};
  for (int i = 0; i < 12; ++i) {
    // Two columns of six rows, filled downwards: i = 7 lands at x = 1090 and y = 520 - 70 = 450.
    float y = 520.0f - 70.0f * static_cast<float>(i % 6);
    float x = i < 6 ? 880.0f : 1090.0f;
    widget(x, y, 200, 64)->AddComponent<Image>()->color = {0.15f, 0.25f, 0.4f, 1};
    label(x + 10, y + 32, 180, 30, "Vehicle " + std::to_string(i + 1), 18, TextAnchor::MiddleLeft);
    label(x + 10, y + 2, 180, 30, std::to_string(1000 * (i + 1)) + " $", 18, TextAnchor::MiddleRight);
  }
  const char* buttons[] = {"PLAY", "GARAGE", "UPGRADE", "LEVELS", "SETTINGS", "SHARE"};
  for (int i = 0; i < 6; ++i) {
    widget(40, 500.0f - 70.0f * i, 240, 56)->AddComponent<Image>()->color = {0.1f, 0.45f, 0.9f, 0.9f};
    label(40, 500.0f - 70.0f * i, 240, 56, buttons[i], 22, TextAnchor::MiddleCenter);
  }
  for (int i = 0; i < 3; ++i) label(320, 90.0f + 30.0f * i, 500, 30, "Hold the screen to boost!", 16, TextAnchor::UpperLeft);

  float t = 0;
  for (auto _ : state) {
    // Time, fill and camera are set before Tick so that the frame it draws already uses them.
    smoke->time = sparks->time = t;
    boost->setFillAmount(0.5f + 0.5f * std::sin(t));
    cameraObject->transform().setRotation(Quaternion::Euler(12, std::sin(t * 0.5f) * 10.0f, 0));
    engine.Tick(1.0f / 60.0f);
    window->SwapBuffers();
    window->PollEvents();
    t += 1.0f / 60.0f;
  }
  const render::FrameStats& stats = system.lastFrameStats();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  // Counts the canvas's direct children: 1 bar, 4 top texts, 1 title, 1 gauge, 36 list widgets, 12
  // for the buttons and 3 hints, 58 in all.
  state.counters["widgets"] = static_cast<double>(canvas->transform().childCount());
  if (const char* path = std::getenv("RENDER_BENCH_SCENE_SCREENSHOT")) {
    // The request only asks for a picture, so one more tick has to follow to draw the frame it
    // captures.
    system.RequestScreenshot(path);
    engine.Tick(1.0f / 60.0f);
  }
  // Detaches the device while it is still alive, so the render system holds no pointer to it
  // during the teardown that follows.
  system.AttachDevice(nullptr);
}

void BM_RenderFrame(benchmark::State& state) { RunFrames(state, false); }
void BM_RenderFrameWithDentedBody(benchmark::State& state) { RunFrames(state, true); }

void BM_TextLayout(benchmark::State& state) {
  auto font = render::Font::Default(false);
  const std::string text = "Hold the screen to boost. Crash into as much as you can to earn destruction points.";
  // Needs neither window nor device. The font is loaded before the loop, so only the layout is
  // timed, and DoNotOptimize keeps the unused result from being optimized away.
  for (auto _ : state) benchmark::DoNotOptimize(font->Layout(text, 18, 300));
}

}  // namespace

// Real time makes the measurement and the fps rate follow the wall clock; CPU time of the main
// thread would miss work done by the driver's threads or the GPU.
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_RenderFrameWithDentedBody)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_RenderSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_TextLayout)->Unit(benchmark::kMicrosecond);
