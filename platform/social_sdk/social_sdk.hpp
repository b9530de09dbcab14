#pragma once
// The social network's SDK as the game uses it: initialise, report the app's activation, log in
// with read permissions, log out, and the current access token. Callbacks run on the main thread,
// inside the call that completes them.
//
// The access token and the user id are secrets of the player: nothing here logs or shows them, and
// callers must not either (log permission names only).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AccessToken {
  std::string tokenString;
  std::string userId;
  std::vector<std::string> permissions;
};

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  /// Starts the SDK; `onInitComplete` runs when it has finished (successfully or not: ask
  /// IsInitialized), `onVisibility` when the SDK covers or uncovers the game.
  virtual void Init(std::function<void()> onInitComplete, std::function<void(bool gameShown)> onVisibility) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ActivateApp() = 0;
  /// Asks the player to log in granting `permissions`; `onResult` runs afterwards (IsLoggedIn tells).
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void()> onResult) = 0;
  virtual void LogOut() = 0;
  virtual bool IsLoggedIn() const = 0;
  /// The token of the logged-in player; empty when nobody is.
  virtual std::optional<AccessToken> CurrentAccessToken() const = 0;

  /// The SDK in use (a local provider following the `socialLogin` setting until a host installs
  /// another; null restores that default).
  static SocialSdk& Get();
  static void Install(std::unique_ptr<SocialSdk> sdk);
};

/// A provider on this machine: a local player, a token made up on each login.
class LocalSocialSdk : public SocialSdk {
 public:
  enum class Answer { Ask, Allow, Cancel };
  /// `answer`: what the player says to the login (Ask: a consent dialog in the window, which
  /// allows headless); `initFails`: Init does not succeed.
  LocalSocialSdk(Answer answer, bool initFails);
  /// Following the setting: "consent", "allow", "cancel" or "initfail".
  static std::unique_ptr<LocalSocialSdk> FromSetting(const std::string& mode);

  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onVisibility) override;
  bool IsInitialized() const override { return initialized_; }
  void ActivateApp() override;
  void LogInWithReadPermissions(const std::vector<std::string>& permissions, std::function<void()> onResult) override;
  void LogOut() override { token_.reset(); }
  bool IsLoggedIn() const override { return token_.has_value(); }
  std::optional<AccessToken> CurrentAccessToken() const override { return token_; }

  int activations() const { return activations_; }
  /// "Log in as NAME?": the question of the consent dialog.
  static std::string ConsentQuestion();

 private:
  bool AskPlayer() const;
  Answer answer_;
  bool initFails_;
  bool initialized_ = false;
  int activations_ = 0;
  std::optional<AccessToken> token_;
};

}  // namespace platform
