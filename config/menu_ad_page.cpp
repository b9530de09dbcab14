/*
 * Shows a promotion page after a delay and gives the banner back when the page closes or its wait
 * is cut short by a new scene. Awake publishes Open to PopUpPages, Open schedules showMenuAd by
 * name, and showMenuAd decides at the last moment whether the page may still appear. AdManager's
 * IsForceHideBannerAd is the shared state: showMenuAd reads it as permission, and ReleaseBanner
 * clears it.
 */
#include "config/menu_ad_page.hpp"

#include "ads/ad_manager.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/graphic.hpp"

using namespace platform;

namespace {
constexpr const char* kTag = "config";
constexpr float kFadeSeconds = 1.0f;
constexpr float kCloseDelaySeconds = 2.5f;
constexpr float kClosePopSeconds = 0.4f;
}  // namespace

Handle<MenuAdPage> MenuAdPage::instance;

void MenuAdPage::Awake() {
  instance = this;
  PopUpPages::Publish(PopUpPage::MenuAd, this, [this] { Open(); });
  if (GameObject* page = Page.get()) page->SetActive(false);
  SetMenuAdTexture();
}

void MenuAdPage::OnEnable() {
  // subscribed_ pairs each Add with one Remove, so enabling again cannot register the handler
  // twice.
  if (subscribed_ || !Engine::Exists()) return;
  Engine::Get().sceneLoaded.Add(this, &MenuAdPage::OnSceneLoaded);
  subscribed_ = true;
}

void MenuAdPage::OnDisable() {
  if (!subscribed_) return;
  // Cleared even when the engine is already gone, since then there is nothing left to unsubscribe
  // from.
  subscribed_ = false;
  if (Engine::Exists()) Engine::Get().sceneLoaded.Remove(this, &MenuAdPage::OnSceneLoaded);
}

void MenuAdPage::OnSceneLoaded(Scene&, int) {
  // Only a promotion still waiting is dropped; a page already on screen is left alone.
  if (!IsInvoking("showMenuAd")) return;
  CancelInvoke("showMenuAd");
  log::Info(kTag, "menu promotion cancelled: another scene came before it");
  ReleaseBanner();
}

void MenuAdPage::ReleaseBanner() {
  if (AdManager* ads = AdManager::instance.get()) {
    // The hold is lifted first, so that CheckNShowBannerAd runs without it.
    ads->IsForceHideBannerAd = false;
    ads->CheckNShowBannerAd();
  }
}

void MenuAdPage::OnDestroy() {
  // A newer page may have replaced instance in its own Awake; destroying the older one must not
  // clear it.
  if (instance.get() == this) instance.reset();
}

bool MenuAdPage::isShown() const { return Page.get() && Page->activeSelf(); }

void MenuAdPage::Open() {
  const AdManager* ads = AdManager::instance.get();
  Invoke("showMenuAd", ads ? ads->menuAdDelay : 1.0f);
}

void MenuAdPage::showMenuAd() {
  AdManager* ads = AdManager::instance.get();
  // AdManager holds the banner back from the moment it asks for the promotion until the next page
  // report: when that hold is gone, the player has left the main menu and the promotion is late.
  if (ads && !ads->IsForceHideBannerAd) {
    log::Info(kTag, "menu promotion cancelled: the main menu is gone");
    return;
  }
  GameObject* page = Page.get();
  if (!page) {
    log::Error(kTag, "MenuAdPage: no Page to show");
    return;
  }
  // Set again because AdManager may have received the texture after Awake.
  SetMenuAdTexture();
  page->SetActive(true);
  if (RawImage* image = MenuAdImg.get()) {
    Color c = image->color;
    c.a = 0;
    image->color = c;
    // The tween can outlive the image, so the callback holds a handle and does nothing once that
    // yields null.
    Handle<RawImage> fading = image;
    Tween::Value(&image->gameObject(), 0.0f, 1.0f, kFadeSeconds).setIgnoreTimeScale(true).setOnUpdate([fading](float a) {
      if (RawImage* img = fading.get()) img->color.a = a;
    });
  }
  if (GameObject* close = CloseBtn.get()) {
    // Hidden until it pops in, so it cannot be tapped before the player has seen the promotion.
    close->transform().setLocalScale({0, 0, 1});
    // The button starts to grow at 2.5 s and is full size at 2.9 s, while the picture is opaque
    // from 1 s. Ignoring the time scale keeps this running while the game is paused.
    Tween::Scale(close, {1, 1, 1}, kClosePopSeconds)
        .setFrom({0, 0, 1})
        .setDelay(kCloseDelaySeconds)
        .setEase(Ease::Spring)
        .setIgnoreTimeScale(true);
  }
}

void MenuAdPage::Close() {
  // Cancels a pending showMenuAd too, so the page cannot open after it was closed.
  CancelInvoke("showMenuAd");
  if (GameObject* page = Page.get()) page->SetActive(false);
  ReleaseBanner();
  if (AdManager* ads = AdManager::instance.get()) ads->CheckNDisplayReopenPopups();
}

void MenuAdPage::MenuAdClick() {
  const AdManager* ads = AdManager::instance.get();
  const std::string link = ads ? ads->MenuAdLinkTo : std::string();
  log::Debug(kTag, "MenuAdLink=" + link);
  if (!link.empty()) Device::OpenURL(link);  // refuses anything but web and store links
  Close();
}

void MenuAdPage::SetMenuAdTexture() {
  const AdManager* ads = AdManager::instance.get();
  RawImage* image = MenuAdImg.get();
  // Without a texture the image keeps the picture it already has.
  if (ads && image && ads->MenuAdTexture) image->SetTexture(ads->MenuAdTexture);
}

void MenuAdPage::Reflect(TypeBuilder<MenuAdPage>& t) {
  t.Field("Page", &MenuAdPage::Page).Field("MenuAdImg", &MenuAdPage::MenuAdImg).Field("CloseBtn", &MenuAdPage::CloseBtn);
  t.Operation("Open", &MenuAdPage::Open)
      .Operation("showMenuAd", &MenuAdPage::showMenuAd)
      .Operation("Close", &MenuAdPage::Close)
      .Operation("MenuAdClick", &MenuAdPage::MenuAdClick)
      .Operation("SetMenuAdTexture", &MenuAdPage::SetMenuAdTexture);
  t.Property("isShown", [](const MenuAdPage& p) { return p.isShown(); });
}
PLATFORM_REGISTER_TYPE(MenuAdPage);
