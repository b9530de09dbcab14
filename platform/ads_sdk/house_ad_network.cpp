/*
 * Draws full-screen ads and a banner as UI objects under one lazily built root and reports their
 * progress through the base class's event queue. A show call checks that an ad is available and
 * none is up, then Open builds the page, holds the game and runs Step once. Later frames drive the
 * page through Step until PressClose or PressSkip takes it down and queues the closed event. The
 * string showing_ is the shared state: empty means no full-screen ad, and it decides which branch
 * of Step and which button applies. The banner has its own handle and flag and does not hold the
 * game.
 */
#include "platform/ads_sdk/house_ad_network.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/device/automation.hpp"
#include "platform/scene/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/texture.hpp"

namespace platform {
namespace {

constexpr const char* kTag = "ads_sdk";
const AdError kNoFill{509, "no fill"};
const AdError kNoVideo{1023, "no rewarded video available"};
const AdError kNotReady{520, "no interstitial loaded"};
const AdError kBusy{521, "another ad is showing"};

// Blends linearly from a to b without clamping t, and sets alpha to 1 whatever the inputs hold.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

/// A poster of one game: sky, hills, a ramp and a sun in the game's colours.
std::shared_ptr<Texture2D> Poster(Color skyTop, Color skyBottom, Color ground, Color ramp, float sunX) {
  const int w = 480, h = 270;
  auto t = std::make_shared<Texture2D>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float fy = static_cast<float>(y) / h, fx = static_cast<float>(x) / w;
      Color c = Mix(skyTop, skyBottom, fy);
      // Coordinates are fractions of the picture, so the factor 3.2, close to (16/9) squared,
      // keeps the sun round: its radius is 0.05 of 480 across and about 0.089 of 270 down, roughly
      // 24 pixels each way.
      const float sx = fx - sunX, sy = fy - 0.25f;
      if (sx * sx * 3.2f + sy * sy < 0.008f) c = {1.0f, 0.92f, 0.55f, 1.0f};
      const float hill = 0.68f + 0.05f * std::sin(fx * 9.0f + sunX * 7.0f);
      // Layers are painted in order, so hills cover the sun and the ramp covers both. The ground
      // darkens with depth: 0.25 below the hill line it is blended 0.2 of the way to black.
      if (fy > hill) c = Mix(ground, {0, 0, 0, 1}, (fy - hill) * 0.8f);
      // The ramp: a wedge rising to the right in the middle third.
      if (fx > 0.38f && fx < 0.62f && fy > 0.8f - (fx - 0.38f) * 1.1f && fy < 0.82f) c = ramp;
      t->SetPixel(x, y, c);
    }
  }
  return t;
}

// Sets the layout on the object's existing RectTransform or adds one. With equal anchors the size
// is absolute; with anchors {0,0} and {1,1} it is added to the parent's size, so a zero size fills
// the parent.
RectTransform* Place(GameObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size) {
  auto* r = o.GetComponent<RectTransform>();
  if (!r) r = o.AddComponent<RectTransform>();
  r->setAnchorMin(anchorMin);
  r->setAnchorMax(anchorMax);
  r->setSizeDelta(size);
  r->setAnchoredPosition(position);
  return r;
}

GameObject* Child(GameObject& parent, const std::string& name) {
  GameObject* o = Objects::Create(name);
  o->transform().SetParent(&parent.transform(), false);
  return o;
}

Image* Panel(GameObject& parent, const std::string& name, Color color, Vector2 aMin, Vector2 aMax, Vector2 pos,
             Vector2 size) {
  GameObject* o = Child(parent, name);
  Place(*o, aMin, aMax, pos, size);
  auto* image = o->AddComponent<Image>();
  image->color = color;
  return image;
}

Text* Label(GameObject& parent, const std::string& name, const std::string& value, int fontSize, Vector2 aMin,
            Vector2 aMax, Vector2 pos, Vector2 size, Color color = Color::white()) {
  GameObject* o = Child(parent, name);
  Place(*o, aMin, aMax, pos, size);
  auto* text = o->AddComponent<Text>();
  text->text = value;
  text->fontSize = fontSize;
  text->fontStyle = FontStyle::Bold;
  text->alignment = TextAnchor::MiddleCenter;
  text->horizontalOverflow = HorizontalWrapMode::Overflow;
  // The text must not catch the pointer, or a button's caption would take presses meant for the
  // button under it.
  text->raycastTarget = false;
  text->color = color;
  return text;
}

// Builds the button as a Panel with a caption stretched over it. The caption is the button's first
// child, and Open relies on that to find the skip button's text.
Button* PushButton(GameObject& parent, const std::string& name, const std::string& caption, Color color, Vector2 anchor,
                   Vector2 pos, Vector2 size, std::function<void()> onClick) {
  Image* image = Panel(parent, name, color, anchor, anchor, pos, size);
  auto* button = image->gameObject().AddComponent<Button>();
  button->onClick.AddListener(std::move(onClick));
  Label(image->gameObject(), "Label", caption, 30, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  return button;
}

const Vector2 kCentre{0.5f, 0.5f};

}  // namespace

HouseAdNetwork::HouseAdNetwork(const AdNetworkOptions& options) {
  promotions_ = {
      {"MONSTER MUD RALLY", "Big wheels. Bigger jumps.",
       Poster({0.25f, 0.45f, 0.85f, 1}, {0.85f, 0.6f, 0.45f, 1}, {0.42f, 0.3f, 0.18f, 1}, {0.9f, 0.5f, 0.1f, 1}, 0.75f)},
      {"SKY RAMP LEGENDS", "Launch higher than the clouds.",
       Poster({0.1f, 0.15f, 0.4f, 1}, {0.55f, 0.35f, 0.7f, 1}, {0.2f, 0.45f, 0.3f, 1}, {0.85f, 0.2f, 0.25f, 1}, 0.2f)},
      {"TURBO TOW TRUCK", "Clear the city streets, one wreck at a time.",
       Poster({0.95f, 0.55f, 0.3f, 1}, {0.95f, 0.85f, 0.55f, 1}, {0.35f, 0.35f, 0.4f, 1}, {0.2f, 0.6f, 0.9f, 1}, 0.5f)},
  };
  // Simulate's result is ignored, so an unknown option leaves the field's default in place. The
  // video call also queues an availability event, which listeners added before the next pump will
  // receive.
  Simulate("video", options.video);
  Simulate("interstitial", options.fill);
  latency_ = options.latencySeconds;
}

HouseAdNetwork::~HouseAdNetwork() {
  // Gives back time scale and sound if the network is taken down while an ad is up; without a hold
  // this does nothing. The page and the banner are children of the root and go with it.
  HoldGame(false);
  if (Engine::Exists())
    if (GameObject* root = root_.get()) Objects::Destroy(root);
}

bool HouseAdNetwork::Simulate(const std::string& kind, const std::string& behaviour) {
  if (kind == "video") {
    if (behaviour != "watch" && behaviour != "close" && behaviour != "unavailable") return false;
    // "watch" and "close" both just mean available here, since the player decides by pressing the
    // button or waiting.
    videosAvailable_ = behaviour != "unavailable";
    // Captured by value so each event reports its own change: "unavailable" then "watch" in one
    // frame raises false, then true.
    const bool available = videosAvailable_;
    Later([this, available] { onRewardedVideoAvailabilityChanged.Raise(available); });
    return true;
  }
  if (kind == "interstitial" && (behaviour == "fill" || behaviour == "nofill")) {
    // Banner loads read this flag too. It is read when a load is called, so a change during the
    // latency does not alter a load already under way.
    fill_ = behaviour == "fill";
    return true;
  }
  return false;
}

void HouseAdNetwork::Init(const std::string&) {
  AutomationRegistry::RecordAdCall("sdk", "init");
  // AdService::ApplicationPaused passes pauses on only once this is set.
  initialised_ = true;
}

void HouseAdNetwork::ValidateIntegration() {
  log::Debug(kTag, "house ads: " + std::to_string(promotions_.size()) + " games to promote");
}

void HouseAdNetwork::OnApplicationPause(bool paused) {
  AutomationRegistry::RecordAdCall("sdk", paused ? "pause" : "resume");
}

// Takes the games in turn, 0, 1, 2, 0 and so on, with one counter shared by full-screen ads and
// banners. The list must not be empty because of the modulo. The returned reference stays valid as
// long as promotions_ is left unchanged after construction.
const HouseAdNetwork::Promotion& HouseAdNetwork::Next() {
  const Promotion& p = promotions_[nextPromotion_ % promotions_.size()];
  ++nextPromotion_;
  return p;
}

GameObject* HouseAdNetwork::Root() {
  // The handle yields null once the object is gone, so a lost root is simply built again.
  if (GameObject* root = root_.get()) return root;
  GameObject* root = Objects::Create("HouseAds");
  Objects::DontDestroyOnLoad(root);
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->uiScaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
  canvas->referenceResolution = {1280, 720};
  canvas->matchWidthOrHeight = 0.5f;
  canvas->sortingOrder = kSortingOrder;
  root_ = root;
  return root;
}

// ---------------------------------------------------------------- interstitials

void HouseAdNetwork::LoadInterstitial() {
  AutomationRegistry::RecordAdCall("interstitial", "load");
  if (!fill_) {
    Later([this] { onInterstitialAdLoadFailed.Raise(kNoFill); }, latency_);
    return;
  }
  // The latency also delays what is queued behind it: with 0.3 s, a video shown 0.1 s after this
  // call has its opened event raised only when the load is due.
  Later(
      [this] {
        // Set inside the event, so IsInterstitialReady turns true just as listeners hear of it.
        interstitialReady_ = true;
        onInterstitialAdReady.Raise();
      },
      latency_);
}

void HouseAdNetwork::ShowInterstitial() {
  AutomationRegistry::RecordAdCall("interstitial", "show");
  if (!interstitialReady_ || !showing_.empty()) {
    // Busy wins when both reasons apply. A refused show leaves a loaded interstitial ready for
    // another try.
    const AdError error = showing_.empty() ? kNotReady : kBusy;
    Later([this, error] { onInterstitialAdShowFailed.Raise(error); });
    return;
  }
  // A load is good for one show; the next one needs another LoadInterstitial.
  interstitialReady_ = false;
  Open(Kind::Interstitial);
  Later([this] {
    onInterstitialAdOpened.Raise();
    onInterstitialAdShowSucceeded.Raise();
  });
}

// ---------------------------------------------------------------- rewarded videos

void HouseAdNetwork::ShowRewardedVideo() {
  AutomationRegistry::RecordAdCall("video", "show");
  if (!videosAvailable_ || !showing_.empty()) {
    const AdError error = showing_.empty() ? kNoVideo : kBusy;
    Later([this, error] { onRewardedVideoAdShowFailed.Raise(error); });
    return;
  }
  // Must be cleared before Open, which runs Step: a value left from the previous video would show
  // "Reward earned!" at once and keep this one from being rewarded.
  rewarded_ = false;
  Open(Kind::Video);
  Later([this] {
    onRewardedVideoAdOpened.Raise();
    onRewardedVideoAdStarted.Raise();
  });
}

// ---------------------------------------------------------------- the full-screen page

void HouseAdNetwork::Open(Kind kind) {
  GameObject* root = Root();
  const Promotion& game = Next();
  showing_ = kind == Kind::Video ? "video" : "interstitial";
  // Step measures the ad's age from here, so this and showing_ must be set before the call at the
  // end.
  openedAt_ = Time::unscaledTime();
  HoldGame(true);

  Image* backdrop = Panel(*root, "Page", {0.03f, 0.03f, 0.05f, 1.0f}, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  GameObject& page = backdrop->gameObject();
  page_ = &page;
  // The picture sits in a frame that clips the clip's pan and zoom.
  GameObject* frame = Child(page, "Frame");
  Place(*frame, kCentre, kCentre, {0, 30}, {960, 540});
  frame->AddComponent<RectMask2D>();
  Image* picture = Panel(*frame, "Picture", Color::white(), kCentre, kCentre, {0, 0}, {960, 540});
  picture->SetSprite(Sprite::Create(game.picture));
  picture->raycastTarget = false;
  picture_ = &picture->gameObject();
  Label(page, "Title", game.title, 48, {0.5f, 0}, {0.5f, 0}, {0, 130}, {900, 60});
  Label(page, "Tagline", game.tagline, 26, {0.5f, 0}, {0.5f, 0}, {0, 85}, {900, 40}, {0.85f, 0.88f, 0.95f, 1});

  if (kind == Kind::Interstitial) {
    Label(page, "Sponsored", "SPONSORED", 24, {0, 1}, {0, 1}, {120, -40}, {220, 40}, {1.0f, 0.75f, 0.2f, 1});
    Button* close = PushButton(page, "Close", "X", {0.75f, 0.15f, 0.15f, 1}, {1, 1}, {-60, -60}, {80, 80},
                               [this] { PressClose(); });
    closeButton_ = &close->gameObject();
    // Hidden until Step finds the ad old enough.
    close->gameObject().SetActive(false);
  } else {
    Image* back = Panel(page, "Progress", {0, 0, 0, 0.6f}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {960, 16});
    back->raycastTarget = false;
    Image* fill = Panel(back->gameObject(), "Fill", {0.2f, 0.8f, 0.35f, 1}, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    fill->raycastTarget = false;
    fill->fillMethod = FillMethod::Horizontal;
    fill->setFillAmount(0);
    progress_ = fill;
    countdown_ = Label(page, "Countdown", "", 28, {0, 1}, {0, 1}, {180, -40}, {320, 40}, {1.0f, 0.75f, 0.2f, 1});
    Button* skip = PushButton(page, "Skip", "SKIP", {0.2f, 0.22f, 0.3f, 0.95f}, {1, 1}, {-110, -50}, {180, 64},
                              [this] { PressSkip(); });
    skipButton_ = &skip->gameObject();
    // Child 0 is the caption made by PushButton; Step changes its text once the reward is earned.
    skipLabel_ = skip->gameObject().transform().GetChild(0)->gameObject().GetComponent<Text>();
  }
  // Fills in the first frame at once: at age 0 the countdown reads "Reward in 10 s" instead of
  // being blank.
  Step();
}

void HouseAdNetwork::Step() {
  if (showing_.empty()) return;
  // Unscaled time is needed because HoldGame sets the time scale to 0, which would stop a scaled
  // clock.
  const double age = Time::unscaledTime() - openedAt_;
  if (showing_ == "interstitial") {
    if (GameObject* close = closeButton_.get())
      if (!close->activeSelf() && age >= kCloseAfterSeconds) close->SetActive(true);
    return;
  }
  // Clamped so the picture and the bar rest at their end state while the player leaves a finished
  // clip open. At 5 s the share is 0.5, giving scale 1.09 and position {0, 5}.
  const float share = static_cast<float>(std::clamp(age / kVideoSeconds, 0.0, 1.0));
  if (Image* fill = progress_.get()) fill->setFillAmount(share);
  if (GameObject* picture = picture_.get()) {
    // Slow pan and zoom over the poster for the length of the clip.
    picture->transform().setLocalScale(Vector3::one() * (1.0f + 0.18f * share));
    if (auto* rt = picture->GetComponent<RectTransform>()) rt->setAnchoredPosition({-60.0f + 120.0f * share, 10.0f * share});
  }
  if (!rewarded_ && age >= kVideoSeconds) {
    // Set before the event is raised, so later frames do not queue a second reward.
    rewarded_ = true;
    Later([this] {
      onRewardedVideoAdEnded.Raise();
      onRewardedVideoAdRewarded.Raise("DefaultRewardedVideo");
    });
  }
  if (Text* countdown = countdown_.get()) {
    // Rounds up to whole seconds: at 7.2 s, 2.8 left shows as 3. The small subtraction keeps
    // rounding noise just above a whole number from showing one second too many.
    const int left = static_cast<int>(std::ceil(kVideoSeconds - age - 1e-6));
    countdown->text = rewarded_ ? "Reward earned!" : "Reward in " + std::to_string(std::max(left, 0)) + " s";
  }
  if (Text* label = skipLabel_.get()) label->text = rewarded_ ? "CLOSE" : "SKIP";
}

void HouseAdNetwork::PressClose() {
  // The age is checked here as well as in Step because this method is public and can be called
  // without the button being visible.
  if (showing_ != "interstitial" || Time::unscaledTime() - openedAt_ < kCloseAfterSeconds) return;
  CloseFullScreen();
  // Listeners hear of the close in a later pump, when the page is down and the game released, so a
  // handler may show another ad.
  Later([this] { onInterstitialAdClosed.Raise(); });
}

void HouseAdNetwork::PressSkip() {
  if (showing_ != "video") return;
  CloseFullScreen();
  // A reward earned was raised before this close (it was queued when the clip ended).
  Later([this] { onRewardedVideoAdClosed.Raise(); });
}

void HouseAdNetwork::CloseFullScreen() {
  // Makes Step return early and lets the next show pass its busy check.
  showing_.clear();
  if (GameObject* page = page_.get()) Objects::Destroy(page);
  HoldGame(false);
}

void HouseAdNetwork::HoldGame(bool hold) {
  // Repeated calls must not get through: a second hold would save the held scale of 0 as the one
  // to restore, and a release without a hold would overwrite the game's own values.
  if (hold == holding_) return;
  holding_ = hold;
  if (hold) {
    heldTimeScale_ = Time::timeScale();
    heldPause_ = AudioListener::pause();
    Time::setTimeScale(0.0f);
    AudioListener::setPause(true);
  } else {
    // Puts back what was saved at the hold, so a game running at 0.5 goes to 0 and returns to 0.5.
    // Changes made to either setting during the ad are overwritten.
    Time::setTimeScale(heldTimeScale_);
    AudioListener::setPause(heldPause_);
  }
}

// ---------------------------------------------------------------- banner

void HouseAdNetwork::LoadBanner() {
  AutomationRegistry::RecordAdCall("banner", "load");
  if (!fill_) {
    Later([this] { onBannerAdLoadFailed.Raise(kNoFill); }, latency_);
    return;
  }
  Later(
      [this] {
        bannerLoaded_ = true;
        onBannerAdLoaded.Raise();
      },
      latency_);
}

void HouseAdNetwork::DisplayBanner() {
  AutomationRegistry::RecordAdCall("banner", "show");
  // Showing a banner that has not loaded is recorded but draws nothing and raises no event.
  if (!bannerLoaded_) return;
  // The strip is built once and reused after HideBanner, so the same game stays on it until
  // DestroyBanner.
  if (!banner_) {
    const Promotion& game = Next();
    // Anchored along the bottom edge with its position at half its height, 22 of 44 units, so a
    // centred pivot puts its lower edge on the screen's.
    Image* strip = Panel(*Root(), "Banner", {0.08f, 0.1f, 0.16f, 0.96f}, {0, 0}, {1, 0}, {0, kBannerHeight / 2},
                         {0, kBannerHeight});
    Image* icon = Panel(strip->gameObject(), "Icon", Color::white(), {0, 0.5f}, {0, 0.5f}, {60, 0}, {96, 54});
    icon->SetSprite(Sprite::Create(game.picture));
    icon->raycastTarget = false;
    Label(strip->gameObject(), "Text", game.title + "  -  " + game.tagline, 24, {0, 0}, {1, 1}, {40, 0}, {-120, 0});
    banner_ = &strip->gameObject();
  }
  banner_->SetActive(true);
}

void HouseAdNetwork::HideBanner() {
  AutomationRegistry::RecordAdCall("banner", "hide");
  if (GameObject* strip = banner_.get()) strip->SetActive(false);
}

void HouseAdNetwork::DestroyBanner() {
  AutomationRegistry::RecordAdCall("banner", "destroy");
  if (GameObject* strip = banner_.get()) Objects::Destroy(strip);
  // Emptied right away so the next DisplayBanner builds a new strip, whenever the destruction
  // takes effect. That also needs a new LoadBanner, as the loaded flag is cleared below.
  banner_.reset();
  bannerLoaded_ = false;
}

bool HouseAdNetwork::bannerShown() const {
  GameObject* strip = banner_.get();
  // Also false when the strip is active itself but a parent is not.
  return strip && strip->activeInHierarchy();
}

}  // namespace platform
