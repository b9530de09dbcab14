#include "ui/shell_links.hpp"

// This build has no ad layer, so there is no orchestrator to open the rate or privacy page.
bool ShellLinks::CanRate() { return false; }
void ShellLinks::Rate() {}
bool ShellLinks::CanShowPrivacy() { return false; }
void ShellLinks::ShowPrivacy() {}
