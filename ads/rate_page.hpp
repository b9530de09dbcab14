#pragma once
// The rate prompt: five stars; four or five offer the store page, fewer a thank-you. Either button
// marks the player as having rated ("IsRated" = "true", for good) and raises RateSuccessCallBack.

#include <vector>

#include "platform/core/events.hpp"
#include "platform/scene/scene.hpp"

namespace platform {
class Text;
}

class RatePage : public platform::Component {
 public:
  static platform::Handle<RatePage> instance;
  static constexpr const char* kRatedKey = "IsRated";

  platform::Handle<platform::GameObject> PopUp;
  /// The filled stars, from the first.
  std::vector<platform::Handle<platform::GameObject>> FillStars;
  platform::Handle<platform::GameObject> RateBtn;
  platform::Handle<platform::GameObject> ThankYouBtn;
  platform::Handle<platform::Text> Desc;
  /// Raised when the player has rated.
  static platform::Event<> RateSuccessCallBack;

  static bool Rated();

  void Open();
  /// `StarCount` 1 to 5, from the star buttons.
  void StarClick(int StarCount);
  void RateClick();
  void ThankYouClick();
  void Close();

  void Awake() override;
  static void Reflect(platform::TypeBuilder<RatePage>& t);

 private:
  void MarkRated();
};
