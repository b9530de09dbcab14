#pragma once
// Starts the social network's SDK, reports the app's activation, and offers a login toggle. The
// player's token and user id are never logged or shown; only permission names are.

#include <string>
#include <vector>

#include "platform/scene/scene.hpp"

class FacebookController : public platform::Component {
 public:
  static platform::Handle<FacebookController> instance;

  /// The read permissions asked for at login.
  std::vector<std::string> perms = {"public_profile", "email"};

  /// Logs out when someone is logged in, else asks the player to log in.
  void FBLogIn();
  void FBLogOut();
  /// The SDK finished starting.
  void InitCallback();
  /// A login attempt ended.
  void AuthCallback();

  void Awake() override;
  static void Reflect(platform::TypeBuilder<FacebookController>& t);
};
