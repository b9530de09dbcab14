/*
 * Passes coin rewards on to the game's currency and logs the kind of reward when a video closes
 * with nobody waiting for it. The longer AddCoins logs first and then calls the short one, so the
 * amount check and the credit sit in one place.
 */
#include "ads/callbacks_controller.hpp"

#include "ads/ad_manager.hpp"
#include "economy/currency_api.hpp"

using namespace platform;

namespace {
constexpr const char* kTag = "ads";
}

Handle<CallbacksController> CallbacksController::instance;

void CallbacksController::Awake() { instance = this; }

void CallbacksController::AddCoins(int coins) {
  if (coins <= 0) return;
  C_API::AddCurrency(coins);
}

void CallbacksController::AddCoins(int coins, RewardDescType rewardDescType, RewardType rewardType) {
  log::Debug(kTag, "reward of " + std::to_string(coins) + " coins, reason " +
                       std::to_string(static_cast<int>(rewardDescType)) + ", type " +
                       std::to_string(static_cast<int>(rewardType)));
  AddCoins(coins);
}

// This only writes to the log and credits nothing; paying is left to the callbacks given with a
// video request.
void CallbacksController::VideoRewardCallback(bool isRewarded) {
  if (!isRewarded) return;
  AdManager* manager = AdManager::instance.get();
  if (!manager) return;
  switch (manager->VideoRewardType) {
    case RewardType::Coins: log::Debug(kTag, "------ Give coins as reward"); break;
    case RewardType::DoubleCoins: log::Debug(kTag, "----- Give Double coins as reward"); break;
    case RewardType::Resume: log::Debug(kTag, "----- Resume Game play"); break;
    default: break;
  }
}

void CallbacksController::Reflect(TypeBuilder<CallbacksController>& t) {
  // AddCoins is overloaded, so the cast is needed to select the form that takes just an amount.
  t.Operation("VideoRewardCallback", &CallbacksController::VideoRewardCallback)
      .StaticOperation("AddCoins", static_cast<void (*)(int)>(&CallbacksController::AddCoins));
}
PLATFORM_REGISTER_TYPE(CallbacksController);
