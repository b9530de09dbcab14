#include "ui/shell_links.hpp"

#include "ads/ad_manager.hpp"

bool ShellLinks::CanRate() { return AdManager::instance && PopUpPages::Exists(PopUpPage::Rate); }

void ShellLinks::Rate() {
  if (AdManager* ads = AdManager::instance.get()) ads->ShowRatePopUp();
}

// The orchestrator offers no privacy page in this build; the button stays hidden.
bool ShellLinks::CanShowPrivacy() { return false; }
void ShellLinks::ShowPrivacy() {}
