/*
 * Holds the one SDK instance the game talks to and implements the local provider behind it. Get
 * builds that provider from the setting when the slot is empty; after that, Init has to succeed
 * before activations count or a login can create a token. Callbacks run synchronously, before the
 * call that took them returns.
 */
#include "platform/social_sdk/social_sdk.hpp"

#include <SDL.h>

#include <cstdlib>
#include <random>

#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/social_sdk/social_settings.hpp"

namespace platform {
namespace {
std::unique_ptr<SocialSdk>& Slot() {
  static std::unique_ptr<SocialSdk> sdk;
  return sdk;
}

/// A fresh random token: it only has to be unguessable, never shown.
std::string MakeToken() {
  std::random_device device;
  static const char* hex = "0123456789abcdef";
  std::string out;
  // Masking with 15 keeps four random bits per digit, so 40 digits carry 160 bits.
  for (int i = 0; i < 40; ++i) out += hex[device() & 15];
  return out;
}
}  // namespace

SocialSdk& SocialSdk::Get() {
  // The setting is read only while the slot is empty; a later change shows after Install(nullptr)
  // and another Get.
  if (!Slot()) Slot() = LocalSocialSdk::FromSetting(social_settings::socialLogin.Get());
  return *Slot();
}
void SocialSdk::Install(std::unique_ptr<SocialSdk> sdk) { Slot() = std::move(sdk); }

LocalSocialSdk::LocalSocialSdk(Answer answer, bool initFails) : answer_(answer), initFails_(initFails) {}

std::unique_ptr<LocalSocialSdk> LocalSocialSdk::FromSetting(const std::string& mode) {
  if (mode == "allow") return std::make_unique<LocalSocialSdk>(Answer::Allow, false);
  if (mode == "cancel") return std::make_unique<LocalSocialSdk>(Answer::Cancel, false);
  if (mode == "initfail") return std::make_unique<LocalSocialSdk>(Answer::Allow, true);
  // Covers "consent" and any unrecognised mode.
  return std::make_unique<LocalSocialSdk>(Answer::Ask, false);
}

void LocalSocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> /*onVisibility*/) {
  // Set before the callback, which may already query IsInitialized.
  initialized_ = !initFails_;
  if (onInitComplete) onInitComplete();
}

void LocalSocialSdk::ActivateApp() {
  if (initialized_) ++activations_;
}

std::string LocalSocialSdk::ConsentQuestion() {
  const char* user = std::getenv("USER");
  return std::string("Log in as ") + (user && *user ? user : "Player") + "?";
}

bool LocalSocialSdk::AskPlayer() const {
  if (answer_ != Answer::Ask) return answer_ == Answer::Allow;
  // With no window to ask in, consent counts as given, so headless runs do not block.
  if (Device::headless() || SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Allow"},
  };
  // Named locals, because the box keeps only their c_str() pointers until the dialog closes.
  const std::string question = ConsentQuestion();
  const std::string title = Device::productName();
  SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), question.c_str(), 2, buttons, nullptr};
  int pressed = 0;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    log::Warning("social", std::string("cannot ask the player: ") + SDL_GetError());
    return false;
  }
  // Only the Allow button has id 1; any other result is a refusal.
  return pressed == 1;
}

void LocalSocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                              std::function<void()> onResult) {
  if (initialized_ && AskPlayer()) {
    const char* user = std::getenv("USER");
    token_ = AccessToken{MakeToken(), std::string("local:") + (user && *user ? user : "player"), permissions};
  }
  // Runs after a refusal or a failed Init as well, so callers are not left waiting.
  if (onResult) onResult();
}

}  // namespace platform
