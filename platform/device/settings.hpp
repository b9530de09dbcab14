#pragma once
// The settings the host loaded at start-up: documented defaults, then the settings file
// ($XDG_CONFIG_HOME/crashgame/settings.json or --settings FILE), then the command line.
// assets/settings.default.json lists every key with its default; the keys are the field names below.
//
// The game reads them through Settings::Get(), e.g. Settings::Get().configServer.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

using Json = nlohmann::json;

struct Settings {
  // Server base addresses; each ends in "/" and the document's path is appended to it.
  // "file:PATH" with a relative PATH names a folder under the assets root (see ResolveFileAddresses).
  std::string configServer = "file:remote/config/";        ///< + "ads2018/allcomman.xml"
  std::string promotionServer = "file:remote/promotion/";  ///< + "PromotionXmls/<category file>"
  std::string perAppServer = "file:remote/perapp/";        ///< + packageIdentifier + ".xml"
  /// The whole address of the IP-geolocation answer (a JSON text).
  std::string geoIpService = "file:remote/geoip/json";

  std::string packageIdentifier = "com.crashgame.stuntcrash";
  std::string productName = "Crash Game";

  /// Save data, screenshots and (under logs/) the log; empty: the XDG data folder.
  std::string dataDir;

  int windowWidth = 1280;   ///< pixels, > 0
  int windowHeight = 720;   ///< pixels, > 0
  bool fullscreen = false;  ///< desktop full screen, no display-mode switch
  bool vsync = true;
  /// Frames per second the windowed host keeps to while the game sets no target frame rate;
  /// 0: no cap beyond vsync.
  int frameCap = 0;

  /// What the simulated ad network does with rewarded videos: "watch", "close" or "unavailable".
  std::string adVideo = "watch";
  /// Whether interstitial and banner loads succeed: "fill" or "nofill".
  std::string adInterstitial = "fill";

  // ---- retention: links, reminders and the social login
  /// The app's store page; the package identifier is appended. The store's own scheme is mapped to
  /// `storeWebPage` on the desktop.
  std::string storePage = "market://details?id=";
  /// The store's web page for an app; the package identifier is appended.
  std::string storeWebPage = "https://play.google.com/store/apps/details?id=";
  /// Per publisher account: the store's developer page and the base address of the privacy policy
  /// ("PrivacyPolicy.html" is appended).
  std::string developerPageQuillmoor = "https://play.google.com/store/apps/developer?id=Quillmoor+Games";
  std::string developerPageBrindlecap = "https://play.google.com/store/apps/developer?id=Brindlecap+Studio";
  std::string privacyPolicyQuillmoor = "https://quillmoor-games.example/";
  std::string privacyPolicyBrindlecap = "https://brindlecap-studio.example/";
  /// The maker's pages on the four social services.
  std::string facebookPage = "https://www.facebook.com/quillmoorgames";
  std::string youtubePage = "https://www.youtube.com/@quillmoorgames";
  std::string twitterPage = "https://twitter.com/quillmoorgames";
  std::string instagramPage = "https://www.instagram.com/quillmoorgames";
  /// The callback data of the reminder that opened the app; empty: a launch of its own.
  std::string openedFromReminder;
  /// The local social-login provider: "consent" (asks the player in the window), "allow", "cancel"
  /// or "initfail".
  std::string socialLogin = "consent";

  /// The settings in force (the defaults until a host installs others).
  static const Settings& Get();
  static void Install(Settings settings);

  /// Every key with its value.
  Json ToJson() const;
  /// Takes the keys present in `document` (an object); `source` names it in errors. False with one
  /// line "source: /key: what is wrong" in `error` on an unknown key or a bad value.
  bool Apply(const Json& document, const std::string& source, std::string* error);
  /// One override "key=value"; the value is read as JSON when it parses, else as a string.
  bool ApplyOverride(std::string_view keyEqualsValue, std::string* error);
  /// Turns "file:RELATIVE" addresses into "file://" + assetsRoot + "/RELATIVE" (absolute file URLs).
  void ResolveFileAddresses(const std::string& assetsRoot);
};

}  // namespace platform
