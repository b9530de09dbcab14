#pragma once
// The reward hooks through which the ad layer reports the coins it grants, and the fallback report
// of a rewarded video nobody waited for. Every amount reported here is credited to the balance
// (C_API.AddCurrency) once: it is exactly the number the page showed or the toast said.

#include "platform/scene/scene.hpp"

/// Why a reward is given (chooses the thank-you text of the coins-won page).
enum class RewardDescType { WelcomeGift = 0, WatchVideo, Sharing, Rating, Notification, Gift, Other };
/// What a reward is.
enum class RewardType { WelcomeGift = 0, Coins, DoubleCoins, Resume, WatchVideoAgain, Gift };

class CallbacksController : public platform::Component {
 public:
  static platform::Handle<CallbacksController> instance;

  /// Credits `coins` (nothing for 0 or less).
  static void AddCoins(int coins);
  /// Credits `coins`; the reasons are written to the log.
  static void AddCoins(int coins, RewardDescType rewardDescType, RewardType rewardType);
  /// A rewarded video closed with no callback pending: writes what AdManager.VideoRewardType names.
  void VideoRewardCallback(bool isRewarded);

  void Awake() override;
  static void Reflect(platform::TypeBuilder<CallbacksController>& t);
};
