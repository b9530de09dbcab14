#pragma once
// Components of the automation fixtures (tests/fixtures/app/probe): they count what the
// automation commands do to them and carry one field of every shape the expressions walk.

#include <string>
#include <vector>

#include "platform/scene/scene.hpp"
#include "platform/ui/pointer_events.hpp"

struct AppProbePoint {
  float x = 0;
  std::string tag;
  static void Reflect(platform::TypeBuilder<AppProbePoint>& t);
};

class AppProbe : public platform::Component {
 public:
  std::string label = "probe";
  std::vector<int> values;
  platform::Handle<platform::GameObject> buddy;
  platform::Handle<AppProbe> partner;
  std::vector<platform::Handle<platform::GameObject>> friends;
  AppProbePoint point;
  float speed = 1;

  int frames = 0;
  int bumps = 0;
  int amount = 0;
  int escapes = 0;  ///< frames in which the escape key went down
  bool pointerHeld = false;
  float drift = 0;  ///< sum of one random draw per frame

  static int total;

  void Update() override;
  void Bump() { ++bumps; }
  void Add(int n) { amount += n; }
  void Rename(std::string name) { label = std::move(name); }
  void OpenLink(std::string url);
  void Toast(std::string text);
  void LoadScene(std::string name);
  void Quit();
  void Fail();
  static void AddTotal(int n) { total += n; }
  static void Reflect(platform::TypeBuilder<AppProbe>& t);
};

/// Publishes itself as the single instance when created (the last one created wins).
class AppSingleton : public platform::Component {
 public:
  static platform::Handle<AppSingleton> Instance;
  void Awake() override { Instance.reset(this); }
  static void Reflect(platform::TypeBuilder<AppSingleton>& t);
};

/// Says through an instance property "Instance" whether it is the published one (the last created).
class AppFlagged : public platform::Component {
 public:
  static platform::Handle<AppFlagged> current;
  void Awake() override { current.reset(this); }
  static void Reflect(platform::TypeBuilder<AppFlagged>& t);
};

/// Lives only on an inactive object in the fixture.
class AppDormant : public platform::Component {
 public:
  int level = 7;
  static void Reflect(platform::TypeBuilder<AppDormant>& t);
};

/// Hears pointer presses on its widget (an on-screen pedal).
class AppPressPad : public platform::Component,
                    public platform::IPointerDownHandler,
                    public platform::IPointerUpHandler {
 public:
  int downs = 0;
  int ups = 0;
  void OnPointerDown(platform::PointerEventData&) override { ++downs; }
  void OnPointerUp(platform::PointerEventData&) override { ++ups; }
  static void Reflect(platform::TypeBuilder<AppPressPad>& t);
};

/// A page of the fixture's interface (registered as a page class by the tests).
class AppProbePage : public platform::Component {
 public:
  static void Reflect(platform::TypeBuilder<AppProbePage>&) {}
};
