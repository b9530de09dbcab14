#pragma once
// The addresses the prompts open, one line each (platform/device/settings_table.hpp says how):
// the app's store page, the publisher accounts' developer and privacy-policy pages, and the maker's
// four social pages.

#include <string>

#include "platform/device/settings_table.hpp"

namespace prompt_settings {
using Text = platform::Setting<std::string>;
// clang-format off
inline const Text storePage{"storePage", "market://details?id=", "the app's store page (+ package identifier)"};
inline const Text developerPageQuillmoor{"developerPageQuillmoor", "https://play.google.com/store/apps/developer?id=Quillmoor+Games", "the store's developer page of the Quillmoor account (more games)"};
inline const Text developerPageBrindlecap{"developerPageBrindlecap", "https://play.google.com/store/apps/developer?id=Brindlecap+Studio", "the store's developer page of the Brindlecap account (more games)"};
inline const Text privacyPolicyQuillmoor{"privacyPolicyQuillmoor", "https://quillmoor-games.example/", "privacy-policy base of the Quillmoor account (+ `PrivacyPolicy.html`)"};
inline const Text privacyPolicyBrindlecap{"privacyPolicyBrindlecap", "https://brindlecap-studio.example/", "privacy-policy base of the Brindlecap account (+ `PrivacyPolicy.html`)"};
inline const Text facebookPage{"facebookPage", "https://www.facebook.com/quillmoorgames", "the maker's Facebook page (follow button)"};
inline const Text youtubePage{"youtubePage", "https://www.youtube.com/@quillmoorgames", "the maker's YouTube channel (follow button)"};
inline const Text twitterPage{"twitterPage", "https://twitter.com/quillmoorgames", "the maker's Twitter page (follow button)"};
inline const Text instagramPage{"instagramPage", "https://www.instagram.com/quillmoorgames", "the maker's Instagram page (follow button)"};
// clang-format on
}  // namespace prompt_settings
