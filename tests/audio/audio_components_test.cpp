// AudioSource and AudioListener on scene objects, driven by the frame loop.

#include <gtest/gtest.h>

#include <fstream>

#include "audio_test_support.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/scene/loader.hpp"
#include "platform/scene/scene.hpp"

namespace {

using namespace platform;
using audio_test::LogCapture;

// Seconds per tick, so 20 frames make one second; the expected times below are multiples of this.
constexpr float kFrame = 0.05f;

// Gives each test a new engine with an empty scene, a camera that carries the listener, and a
// scratch folder as the resource root. Time moves only when a test calls Frames, so positions and
// play times can be worked out exactly.
class AudioComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetRoot(dir.file(""));
    engine = std::make_unique<Engine>();
    engine->NewEmptyScene();
    camera = Objects::Create("Main Camera");
    camera->AddComponent<AudioListener>();
  }
  // Volume and pause are static and outlive the engine. Without the reset, the test that ends
  // muted and paused would silence the ones after it in the same process.
  void TearDown() override {
    engine.reset();
    Resources::Clear();
    AudioListener::setVolume(1.0f);
    AudioListener::setPause(false);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(kFrame);
  }
  // The path is only a label here: the samples are made in memory and no file is read.
  static AudioClip Clip(float seconds) {
    return AudioClip{"memory", audio_test::ToneClip(seconds)};
  }
  // The clip is set after the component is added, and tests call Play themselves. The returned
  // pointer does not own the source, so it must not be used once the object has been destroyed.
  AudioSource* MakeSource(const std::string& name, float clipSeconds, Vector3 position = {}) {
    GameObject* o = Objects::Create(name);
    o->transform().setPosition(position);
    auto* source = o->AddComponent<AudioSource>();
    source->clip = Clip(clipSeconds);
    return source;
  }

  // Declared before the engine, so the folder is removed after the engine is gone.
  audio_test::TempDir dir;
  std::unique_ptr<Engine> engine;
  GameObject* camera = nullptr;
};

TEST_F(AudioComponents, PlaysForTheClipLengthInFrameTime) {
  AudioSource* source = MakeSource("Beep", 0.5f);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->clipLength(), 0.5f);
  // Nine frames are 0.45 s of a 0.5 s clip; the tenth reaches the end and stops the source.
  Frames(9);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.45f, 1e-4f);
  Frames(1);
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->pitch = 2.0f;
  source->Play();
  Frames(30);
  EXPECT_TRUE(source->isPlaying()) << "a loop never ends";
  // At pitch 2, 30 frames cover 30 * 0.05 * 2 = 3 s of clip, which is six whole passes, so the
  // expected position is back at the start.
  EXPECT_NEAR(source->time(), std::fmod(30 * kFrame * 2.0f, 0.5f), 1e-3f);
}

TEST_F(AudioComponents, FollowsTheObjectsAndTheListenerInWorldSpace) {
  AudioSource* source = MakeSource("Engine", 10.0f);
  source->spatialBlend = 1.0f;
  source->minDistance = 5.0f;
  source->maxDistance = 50.0f;
  source->loop = true;
  // The source rides on a parent that is moved, the listener stands 27.5 m away.
  GameObject* car = Objects::Create("Car");
  // The source keeps its local zero position, so its place in the world is the car's. A voice that
  // used the local position would stay at the origin.
  source->transform().SetParent(&car->transform(), false);
  car->transform().setPosition({0, 0, 100});
  camera->transform().setPosition({0, 0, 72.5f});
  source->Play();
  Frames(1);
  // The gain falls in a straight line from minDistance to maxDistance: (50 - 27.5) / (50 - 5) =
  // 0.5.
  EXPECT_NEAR(source->voice().gain(), 0.5f, 1e-4f);
  EXPECT_EQ(source->voice().position(), (Vector3{0, 0, 100}));

  // Moving 1 m a frame away from the listener: 20 m/s, heard lower.
  source->dopplerLevel = 1.0f;
  car->transform().setPosition({0, 0, 101});
  Frames(1);
  EXPECT_NEAR(source->voice().velocity().z, 1.0f / kFrame, 1e-3f);
  EXPECT_LT(source->voice().playbackRate(), 1.0f);

  source->volume = 0.5f;
  Frames(1);
  // The source is now 101 - 72.5 = 28.5 m away, so the distance gives 21.5 / 45, about 0.478, and
  // the source's own volume halves it to about 0.239.
  EXPECT_NEAR(source->voice().gain(), 0.5f * (50.0f - 28.5f) / 45.0f, 1e-3f);
}

TEST_F(AudioComponents, MasterVolumeAndPauseAreStaticAndSpareUiSounds) {
  AudioSource* game = MakeSource("Game", 10.0f);
  AudioSource* ui = MakeSource("Count", 10.0f);
  ui->ignoreListenerPause = true;
  ui->ignoreListenerVolume = true;
  game->Play();
  ui->Play();
  AudioListener::setVolume(0.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(game->voice().gain(), 0.0f);
  EXPECT_FLOAT_EQ(ui->voice().gain(), 1.0f);

  AudioListener::setPause(true);
  Frames(4);
  // A paused listener freezes the source but does not stop it: it still counts as playing, with
  // its time held at the two frames before the pause. The UI source runs through all six frames.
  EXPECT_TRUE(game->isPlaying());
  EXPECT_NEAR(game->time(), 2 * kFrame, 1e-4f);
  EXPECT_NEAR(ui->time(), 6 * kFrame, 1e-4f);

  // The statics outlive the engine: a new one starts muted and paused.
  engine.reset();
  engine = std::make_unique<Engine>();
  engine->NewEmptyScene();
  EXPECT_FLOAT_EQ(engine->System<AudioSystem>().engine().masterVolume(), 0.0f);
  EXPECT_TRUE(engine->System<AudioSystem>().engine().paused());
}

TEST_F(AudioComponents, PlayOnAwakeDisablingStopsAndDisabledSourcesCannotPlay) {
  GameObject* o = Objects::Create("Loop");
  // Inactive before the component is added, so the source cannot start until the object is
  // switched on.
  o->SetActive(false);
  auto* source = o->AddComponent<AudioSource>();
  source->clip = Clip(1.0f);
  source->loop = true;
  {
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    // A refused Play logs exactly one line, and that line names the object so that it can be
    // found.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].message.find("Loop"), std::string::npos);
  }
  // Nothing here sets playOnAwake, so this start relies on its being on by default.
  o->SetActive(true);
  EXPECT_TRUE(source->isPlaying()) << "play on awake";
  source->setEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  // Switched off before enabling again, so the check shows that the earlier playback does not
  // resume by itself: disabling stopped it and did not merely pause it.
  source->playOnAwake = false;
  source->setEnabled(true);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioComponents, LoadsFromJsonWithTheClipAsAResourcePathAndCopiesWithIt) {
  std::filesystem::create_directories(dir.file("sounds"));
  // 22050 mono samples at 22050 Hz last one second, the clipLength checked below. The file ends in
  // .wav, while the JSON names it without the extension.
  audio_test::WriteWav16(dir.file("sounds/horn.wav"), 22050, 1, std::vector<std::int16_t>(22050, 1000));
  Json j = Json::parse(R"({
    "name": "Horn",
    "components": [{"class": "AudioSource", "clip": "sounds/horn", "volume": 0.7, "pitch": 1.25,
                    "loop": true, "playOnAwake": true, "spatialBlend": 1, "minDistance": 5,
                    "maxDistance": 50, "dopplerLevel": 0.5, "ignoreListenerPause": true,
                    "ignoreListenerVolume": true}]
  })");
  LoadContext ctx("test", nullptr);
  auto built = BuildObject(j, ctx);
  // Fixups run once the object is built and before it joins the scene and is activated. No Play
  // call follows, so the source must be playing from activation alone.
  ctx.RunFixups();
  GameObject* horn = engine->activeScene()->AddRoot(std::move(built));
  engine->Activate(*horn);

  auto* source = horn->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip.path, "sounds/horn");
  ASSERT_TRUE(source->clip);
  EXPECT_EQ(source->clip->name(), "horn");
  EXPECT_FLOAT_EQ(source->clipLength(), 1.0f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->voice().pitch(), 1.25f);
  EXPECT_FLOAT_EQ(source->voice().dopplerLevel(), 0.5f);

  GameObject* copy = Objects::Instantiate(*horn);
  auto* copied = copy->GetComponent<AudioSource>();
  EXPECT_EQ(copied->clip.get(), source->clip.get()) << "the clip is shared through the resource cache";
  EXPECT_FLOAT_EQ(copied->volume, 0.7f);
  EXPECT_TRUE(copied->ignoreListenerVolume);
  // No frame has run since Instantiate, so the copy has to start as part of being created.
  EXPECT_TRUE(copied->isPlaying());
}

TEST_F(AudioComponents, AMissingClipFileIsOneErrorLineAndASilentSource) {
  LogCapture log;
  // Loading a missing file still gives a clip that is not null, so sources need no special case;
  // it has no length, and the error is logged at this point.
  AudioClip missing{"sounds/nothing_here", Resources::Load<audio::Clip>("sounds/nothing_here")};
  ASSERT_TRUE(missing);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].message.find("sounds/nothing_here"), std::string::npos);
  AudioSource* source = MakeSource("Silent", 0.0f);
  source->clip = missing;
  source->Play();
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->clipLength(), 0.0f);
  // Still the one line from loading: playing the empty clip must not log again.
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(AudioComponents, DestroyedSourcesGiveTheirVoicesBack) {
  auto& audio = engine->System<AudioSystem>().engine();
  AudioSource* source = MakeSource("Crash", 1.0f);
  source->Play();
  Frames(1);
  EXPECT_EQ(audio.voiceCount(), 1u);
  Objects::Destroy(&source->gameObject());
  // The voice count is checked after a frame has run, not straight after Destroy.
  Frames(1);
  EXPECT_EQ(audio.voiceCount(), 0u);
}

// Sources come and go in any order (one-shots of a crash end while loops play on): every source still
// listed follows its object, whichever went before it, and a source enabled again is followed again.
TEST_F(AudioComponents, EverySourceLeftIsFollowedWhateverWasRemovedBeforeIt) {
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 6; ++i) {
    AudioSource* source = MakeSource("Source" + std::to_string(i), 10.0f, {float(i), 0, 0});
    source->loop = true;
    source->Play();
    sources.push_back(source);
  }
  Frames(1);
  // Taking out the first, a middle and the last entry covers the places where removal from a list
  // could lose or misplace a neighbour.
  Objects::Destroy(&sources[0]->gameObject());  // the first listed
  sources[2]->setEnabled(false);                 // one in the middle
  Objects::Destroy(&sources[5]->gameObject());  // the last listed
  Frames(1);
  sources[2]->setEnabled(true);
  sources[2]->Play();
  // The new height of 7 shows up a voice that stopped following, which would stay at 0, and the
  // different x values show up a voice that follows the wrong object.
  for (int i : {1, 2, 3, 4}) sources[i]->transform().setPosition({float(i), 7, 0});
  Frames(1);
  for (int i : {1, 2, 3, 4}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sources[i]->voice().position(), (Vector3{float(i), 7, 0}));
  }
  // Six sources less the two destroyed; the one disabled and enabled again has a voice too.
  EXPECT_EQ(engine->System<AudioSystem>().engine().voiceCount(), 4u);
}

}  // namespace
