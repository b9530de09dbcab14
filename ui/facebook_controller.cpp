/*
 * Awake publishes the instance, then either reports activation at once or starts the SDK and
 * leaves that report to InitCallback. FBLogIn works as a toggle: it logs out a logged-in player,
 * otherwise it starts a login whose result AuthCallback reads from the SDK.
 */
#include "ui/facebook_controller.hpp"

#include "platform/core/log.hpp"
#include "platform/social_sdk/social_sdk.hpp"

using namespace platform;

namespace {
constexpr const char* kTag = "social";
}

Handle<FacebookController> FacebookController::instance;

void FacebookController::Awake() {
  instance = this;
  SocialSdk& sdk = SocialSdk::Get();
  // The SDK may already be running when this component is created; Init is then skipped and only
  // the activation is reported.
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    log::Debug(kTag, "app activation reported");
    return;
  }
  // The callback can outlive this component. A handle then tests false and the call is dropped,
  // where a bare pointer would dangle.
  Handle<FacebookController> self(this);
  sdk.Init([self] { if (self) self->InitCallback(); },
           [](bool gameShown) { log::Debug(kTag, gameShown ? "game shown" : "game hidden"); });
}

void FacebookController::InitCallback() {
  SocialSdk& sdk = SocialSdk::Get();
  // Being called back does not prove that the start succeeded, so the state is asked again.
  if (sdk.IsInitialized()) sdk.ActivateApp();
  else log::Warning(kTag, "Failed to Initialize the Facebook SDK");
}

void FacebookController::FBLogIn() {
  SocialSdk& sdk = SocialSdk::Get();
  if (sdk.IsLoggedIn()) {
    FBLogOut();
    return;
  }
  Handle<FacebookController> self(this);
  sdk.LogInWithReadPermissions(perms, [self] { if (self) self->AuthCallback(); });
}

void FacebookController::FBLogOut() { SocialSdk::Get().LogOut(); }

void FacebookController::AuthCallback() {
  const auto token = SocialSdk::Get().CurrentAccessToken();
  if (!token) {
    log::Debug(kTag, "User cancelled login");
    return;
  }
  for (const std::string& permission : token->permissions) log::Debug(kTag, "granted: " + permission);
}

void FacebookController::Reflect(TypeBuilder<FacebookController>& t) {
  using F = FacebookController;
  t.Field("perms", &F::perms)
      .Operation("FBLogIn", &F::FBLogIn)
      .Operation("FBLogOut", &F::FBLogOut)
      .Property("loggedIn", [](const F&) { return SocialSdk::Get().IsLoggedIn(); });
}
PLATFORM_REGISTER_TYPE(FacebookController);
