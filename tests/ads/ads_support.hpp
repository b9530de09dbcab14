#pragma once
// Shared fixture of the ad-layer tests: a fresh engine and store per case, the scripted ad network,
// and the kept object of the start-up scene built in code (AdManager, AdController,
// Watchvideocallback, CallbacksController) with a toast. Frames run at a fixed 1/60 s.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ad_manager.hpp"
#include "ads/coins_added_pop_up.hpp"
#include "ads/gift_box_pop_up.hpp"
#include "ads/watch_to_unlock_pop_up.hpp"
#include "ads/watchvideocallback.hpp"
#include "platform/ads_sdk/scripted_ad_network.hpp"
#include "platform/scene/scene.hpp"

namespace ads_test {

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Frames(int n);
  void Seconds(float s);
  /// Adds `T` to a fresh object named `name`; `setUp` runs before the object wakes.
  template <class T, class F>
  T* Make(const std::string& name, F&& setUp) {
    platform::GameObject* o = platform::Objects::Create(name);
    o->SetActive(false);
    T* c = o->AddComponent<T>();
    setUp(*c);
    o->SetActive(true);
    return c;
  }
  /// Starts the ad service as the configuration reader does.
  void StartAds();
  /// The calls recorded for `ads`, as "kind operation" texts.
  std::vector<std::string> AdCalls() const;
  std::vector<std::string> Toasts() const;

  std::unique_ptr<platform::Engine> engine;
  platform::ScriptedAdNetwork* network = nullptr;
  AdManager* manager = nullptr;
  AdController* adapter = nullptr;
  Watchvideocallback* bridge = nullptr;
};

}  // namespace ads_test
