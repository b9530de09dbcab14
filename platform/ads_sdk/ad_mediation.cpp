/*
 * Holds ad events in a first-in, first-out queue and connects one network to the engine's frames.
 * A network's Later stamps each event with the next pump number and a due time, and BeginFrame
 * then calls Pump before Step. The network is made lazily through network(), while Existing and
 * BeginFrame leave an unused service without one.
 */
#include "platform/ads_sdk/ad_mediation.hpp"

#include "platform/ads_sdk/house_ad_network.hpp"
#include "platform/ads_sdk/scripted_ad_network.hpp"
#include "platform/core/time.hpp"
#include "platform/device/automation.hpp"
#include "platform/device/device.hpp"

namespace platform {

void AdMediation::Later(std::function<void()> event, double delaySeconds) {
  queue_.push_back({pumps_ + 1, Time::unscaledTime() + delaySeconds, std::move(event)});
}

void AdMediation::Pump() {
  ++pumps_;
  const double now = Time::unscaledTime();
  // Events queued by the handlers run here wait for the next pump; a late event holds back the
  // ones queued after it, so the order of one ad's events never changes.
  std::size_t due = 0;
  while (due < queue_.size() && queue_[due].pump <= pumps_ && queue_[due].due <= now + 1e-9) ++due;
  // Each event leaves the queue before it is raised, so a handler may add events or clear the
  // queue; the empty check covers a clear partway through.
  for (std::size_t i = 0; i < due && !queue_.empty(); ++i) {
    auto raise = std::move(queue_.front().raise);
    queue_.pop_front();
    raise();
  }
}

AdMediation& AdService::network() {
  if (!network_) {
    const std::string& choice = options_.network;
    // A name other than "desktop" or "auto" falls through to the scripted network, even in a
    // window.
    const bool desktop = choice == "desktop" || (choice == "auto" && !Device::headless());
    if (desktop)
      Use(std::make_unique<HouseAdNetwork>(options_));
    else
      Use(std::make_unique<ScriptedAdNetwork>(options_));
  }
  return *network_;
}

void AdService::Use(std::unique_ptr<AdMediation> network) {
  network_ = std::move(network);
  AdMediation* raw = network_.get();
  // The callback can outlive this network, so it compares the pointer with the current one before
  // using it.
  AutomationRegistry::SetAdSimulation([raw](const std::string& kind, const std::string& behaviour) {
    if (AdService::Existing() == raw) raw->Simulate(kind, behaviour);
  });
}

void AdService::BeginFrame() {
  if (!network_) return;
  network_->Pump();
  network_->Step();
}

AdMediation* AdService::Current() {
  if (!Engine::Exists()) return nullptr;
  return &Engine::Get().System<AdService>().network();
}

void AdService::ApplicationPaused(bool paused) {
  if (AdMediation* network = Existing(); network && network->initialised()) network->OnApplicationPause(paused);
}

AdMediation* AdService::Existing() {
  if (!Engine::Exists()) return nullptr;
  AdService* service = Engine::Get().FindSystem<AdService>();
  return service ? service->network_.get() : nullptr;
}

}  // namespace platform
