// Particle systems drawn by the render system in the shared window (under Xvfb; skipped without a
// display): an additive burst in front of the camera lights up the screenshot, tinted by the
// renderer's material, and nothing is left once the particles are cleared.

#include <gtest/gtest.h>

#include <filesystem>

#include "../render/gl_context.hpp"
#include "platform/core/random.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/image.hpp"
#include "platform/render/particle_renderer.hpp"
#include "platform/render/render_system.hpp"
#include "platform/scene/scene.hpp"

using namespace platform;
using render_test::kHeight;
using render_test::kWidth;

namespace {

class ParticleDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before the engine exists, yet TearDown still runs, which is why
    // it tests engine_ first.
    if (!render_test::HasDisplay()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    gl_ = render_test::Gl();
    ASSERT_NE(gl_, nullptr);
    // Seeded before the scene is made, so the particles are the same in each run of the test.
    Random::InitState(3);
    engine_ = std::make_unique<Engine>();
    engine_->NewEmptyScene("Effects");
    system().AttachDevice(gl_->device.get());
    system().SetScreenSize(kWidth, kHeight);
    auto* camera = Objects::Create("Main Camera")->AddComponent<Camera>();
    camera->gameObject().setTag("MainCamera");
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    // On black, the value of a pixel is the light of the particles alone.
    camera->backgroundColor = Color::black();
  }
  void TearDown() override {
    // The device belongs to the shared window and not to this engine, so the render system lets go
    // of it before the engine is destroyed.
    if (engine_) system().AttachDevice(nullptr);
    engine_.reset();
  }
  RenderSystem& system() { return engine_->System<RenderSystem>(); }

  /// One frame, written as a screenshot and read back from the file.
  render::Image Screenshot() {
    std::string path = (std::filesystem::path(::testing::TempDir()) / "particle_draw_test.png").string();
    // The request comes first because the frame is drawn inside Tick. That Tick also moves the
    // simulation on by 1/60 s.
    system().RequestScreenshot(path);
    engine_->Tick(1.0f / 60.0f);
    gl_->window->SwapBuffers();
    std::optional<render::Image> image = render::DecodeImageFile(path);
    EXPECT_TRUE(image.has_value()) << path;
    return image ? *image : render::Image();
  }
  render::Rgba8 Centre(const render::Image& image) { return image.At(kWidth / 2, kHeight / 2); }

  // Not freed here: the fixture only borrows the shared context.
  render_test::GlContext* gl_ = nullptr;
  std::unique_ptr<Engine> engine_;
};

TEST_F(ParticleDrawTest, AnAdditiveBurstInFrontOfTheCameraLightsThePicture) {
  GameObject* sparksObject = Objects::Create("Sparks");
  sparksObject->transform().setPosition({0, 0, 5});
  auto* sparks = sparksObject->AddComponent<ParticleSystem>();
  // With emission off, the 30 particles of the burst are the only ones in the picture.
  sparks->emission.enabled = false;
  sparks->startSpeed = 0.0f;
  sparks->startLifetime = 10.0f;
  // Particles 1.5 across, spread no more than 0.2 from the emitter, overlap at the centre pixel.
  sparks->startSize = 1.5f;
  // Dim alone: only added up do they light the centre (blending by alpha would leave it at 64).
  sparks->startColor = {Color(0.25f, 0.25f, 0.25f, 1), Color(0.25f, 0.25f, 0.25f, 1)};
  sparks->shape.shapeType = EmitterShape::Sphere;
  sparks->shape.radius = 0.2f;
  auto* renderer = sparksObject->AddComponent<ParticleSystemRenderer>();
  renderer->material.renderMode = Material::RenderMode::Additive;

  const render::Rgba8 before = Centre(Screenshot());
  EXPECT_EQ(before, (render::Rgba8{0, 0, 0, 255})) << "the background alone";

  sparks->Emit(30);
  const render::Rgba8 lit = Centre(Screenshot());
  // 0.25 × 255 is about 64, so passing 150 takes at least three layers added up.
  EXPECT_GT(lit.r, 150);
  EXPECT_GT(lit.g, 150);
  EXPECT_GT(lit.b, 150);

  // The material's colour tints every particle.
  renderer->material.color = {1, 0, 0, 1};
  // The tint multiplies the particle colour: red is kept, while green and blue are multiplied by
  // zero.
  const render::Rgba8 red = Centre(Screenshot());
  EXPECT_GT(red.r, 150);
  EXPECT_LT(red.g, 10);
  EXPECT_LT(red.b, 10);

  sparks->Clear();
  EXPECT_EQ(Centre(Screenshot()), before) << "cleared: nothing drawn";
  // On a black background an empty draw would look the same as none, so the draw calls are counted
  // as well.
  EXPECT_EQ(system().lastFrameStats().drawCalls, 0);
}

TEST_F(ParticleDrawTest, AlphaBlendedSmokeIsDrawnOnlyWhileItsRendererIsOn) {
  GameObject* smokeObject = Objects::Create("Smoke");
  smokeObject->transform().setPosition({0, 0, 4});
  auto* smoke = smokeObject->AddComponent<ParticleSystem>();
  smoke->startSpeed = 0.0f;
  smoke->startLifetime = 10.0f;
  smoke->startSize = 2.0f;
  smoke->startColor = {Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.5f, 0.5f, 1)};
  smoke->shape.radius = 0.1f;
  smoke->emission.rateOverTime = 60.0f;
  auto* renderer = smokeObject->AddComponent<ParticleSystemRenderer>();
  renderer->material.renderMode = Material::RenderMode::Transparent;
  // At 60 per second a tick of 1/60 s owes one particle, so ten ticks give about ten; the check
  // asks for fewer to allow for rounding.
  for (int i = 0; i < 10; ++i) engine_->Tick(1.0f / 60.0f);
  ASSERT_GT(smoke->particleCount(), 5);

  const render::Rgba8 grey = Centre(Screenshot());
  EXPECT_GT(grey.r, 60);
  // Opaque layers of 0.5 grey cannot go above about 128 when blended by alpha, however many
  // overlap; added up, two of them would already reach 255.
  EXPECT_LT(grey.r, 200) << "blended by alpha, not added up";
  EXPECT_EQ(grey.r, grey.b);

  renderer->setEnabled(false);
  EXPECT_EQ(Centre(Screenshot()), (render::Rgba8{0, 0, 0, 255}));
  // Switching the renderer off hides the particles, but the particle system is a component of its
  // own and goes on.
  EXPECT_GT(smoke->particleCount(), 5) << "still simulated";
}

}  // namespace
