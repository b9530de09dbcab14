/*
 * Runs one scene load at a time from request to hidden page. Showing the page clears Onlyonce and
 * subscribes to the engine's sceneLoaded event; Gotolevel then starts the background load of
 * Levelname, which must be set beforehand, and Update polls it each frame. When a scene has
 * loaded, OnSceneLoaded calls Close, which hides the page and drops the subscription.
 */
#include "session/loading_page.hpp"

#include "platform/core/log.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/selectable.hpp"
#include "session/widgets.hpp"

using namespace platform;

std::string LoadingPage::Levelname = "Theme1";

void LoadingPage::Open() { gameObject().SetActive(true); }

void LoadingPage::Close() {
  // In the scene "AdManager" the page stays shown and subscribed, so a later scene load can still
  // close it.
  if (destroyed() || SceneManager::ActiveSceneName() == "AdManager") return;
  gameObject().SetActive(false);
  Unsubscribe();
}

void LoadingPage::OnEnable() {
  Onlyonce = false;
  if (!subscribed_ && Engine::Exists()) {
    Engine::Get().sceneLoaded.Add(this, &LoadingPage::OnSceneLoaded);
    subscribed_ = true;
  }
}

// A hidden or destroyed page hears no more scene loads.
void LoadingPage::OnDisable() { Unsubscribe(); }

void LoadingPage::Unsubscribe() {
  // Close and OnDisable can both get here for one hiding; the flag turns the second call into a
  // no-op.
  if (!subscribed_) return;
  subscribed_ = false;
  if (Engine::Exists()) Engine::Get().sceneLoaded.Remove(this, &LoadingPage::OnSceneLoaded);
}

void LoadingPage::Gotolevel() {
  if (Onlyonce || Levelname.empty()) return;
  Onlyonce = true;
  Widgets::SetFill(_ProgressBarSlider, 0.0f);
  // The load replaces this scene when it completes; Update shows its progress until then.
  _async = SceneManager::LoadSceneAsync(Levelname);
}

void LoadingPage::Update() {
  if (!_async) return;
  // The bar runs 0.1 ahead of the load: progress 0 shows 10 %, and 0.9 already shows 100 %.
  const float fill = mathf::Clamp01(_async->progress + 0.1f);
  Widgets::SetFill(_ProgressBarSlider, fill);
  Widgets::SetText(_Loadingnumbertext, "LOADING " + std::to_string(static_cast<int>(fill * 100.0f)) + " %");
}

void LoadingPage::OnSceneLoaded(Scene& /*scene*/, int /*buildIndex*/) {
  log::Debug("session", "Scene changed...");
  Close();
}

void LoadingPage::Reflect(TypeBuilder<LoadingPage>& t) {
  t.Field("_ProgressBarSlider", &LoadingPage::_ProgressBarSlider)
      .Field("_Loadingnumbertext", &LoadingPage::_Loadingnumbertext)
      .Field("Onlyonce", &LoadingPage::Onlyonce);
  t.Operation("Open", &LoadingPage::Open).Operation("Close", &LoadingPage::Close).Operation("Gotolevel", &LoadingPage::Gotolevel);
  t.StaticField("Levelname", &LoadingPage::Levelname);
  t.Property("progress", [](const LoadingPage& p) { return p._async ? p._async->progress : 0.0f; });
}
PLATFORM_REGISTER_TYPE(LoadingPage);
