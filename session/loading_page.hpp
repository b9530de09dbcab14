#pragma once
// The loading screen of a level scene: loads the scene named `Levelname` in the background and shows
// the progress as a bar and a "LOADING n %" caption.

#include <memory>
#include <string>

#include "platform/scene/scene.hpp"

namespace platform {
class Text;
class Image;
}  // namespace platform

class LoadingPage : public platform::Component {
 public:
  /// Name of the scene to load next.
  static std::string Levelname;

  /// The running load; none before the first load.
  std::shared_ptr<platform::AsyncOperation> _async;
  platform::Handle<platform::Image> _ProgressBarSlider;
  platform::Handle<platform::Text> _Loadingnumbertext;
  /// A load has been started since the page was last shown: further requests are ignored.
  bool Onlyonce = false;

  /// Shows the page.
  void Open();
  /// Hides the page after a load (not in the start-up scene).
  void Close();
  /// Starts loading `Levelname`, once per showing of the page.
  void Gotolevel();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(platform::TypeBuilder<LoadingPage>& t);

 private:
  void OnSceneLoaded(platform::Scene& scene, int buildIndex);
  void Unsubscribe();
  bool subscribed_ = false;
};
