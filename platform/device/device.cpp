/*
 * Keeps the device's settings in one process-wide state that hosts write and the game reads. An
 * address passes the filter first, is then recorded and logged, and reaches the desktop opener
 * only when links are enabled.
 */
#include "platform/device/device.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/core/log.hpp"
#include "platform/device/automation.hpp"

extern char** environ;

namespace platform {
namespace {
// These defaults are also what Reset restores, so a new field needs its start value here.
struct DeviceState {
  bool quit = false;
  bool fullScreen = false;
  bool headless = false;
  bool desktopLinks = false;
  std::function<void(bool)> fullScreenHandler;
  std::string packageIdentifier, productName;
};
// Built on first use, which lets other static initialisers call Device. Access to the fields is
// not locked.
DeviceState& State() {
  static DeviceState state;
  return state;
}

/// Hands the address to xdg-open as one argument (no shell ever sees it) and reaps the child
/// in the background.
void OpenOnDesktop(const std::string& url) {
  // Local copies, because argv needs writable char pointers.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // The error number is returned rather than left in errno, hence strerror(rc).
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    log::Warning("device", "cannot open " + url + ": xdg-open: " + std::strerror(rc));
    return;
  }
  // Waiting here would stall the caller, and never waiting would leave a zombie process. The pid
  // is captured by value because this function returns first.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}
}  // namespace

bool Device::IsOpenableURL(const std::string& url) {
  // Only the address is lower-cased, so schemes must be passed in lower case. Empty means either
  // no match or nothing after the scheme.
  auto after = [&](std::string_view scheme) -> std::string_view {
    if (url.size() <= scheme.size()) return {};
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return {};
    return std::string_view(url).substr(scheme.size());
  };
  std::string_view rest = after("https://");
  if (rest.empty()) rest = after("http://");
  if (rest.empty()) rest = after("market://");
  if (rest.empty() || rest.front() == '/' || rest.front() == '-') return false;
  // No spaces or control characters: an address is one word.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

void Device::OpenURL(const std::string& url) {
  if (!IsOpenableURL(url)) {
    log::Warning("device", "refused to open an address that is not http, https or the store: " + url.substr(0, 80));
    return;
  }
  // Recorded before launching, so the entry exists even if the opener fails.
  AutomationRegistry::RecordOpenedUrl(url);
  log::Info("device", "open " + url);
  if (State().desktopLinks) OpenOnDesktop(url);
}

void Device::Quit() { State().quit = true; }
bool Device::quitRequested() { return State().quit; }

void Device::SetFullScreen(bool fullScreen) {
  // Stored before the handler runs, so a handler that reads fullScreen() sees the new value.
  State().fullScreen = fullScreen;
  if (State().fullScreenHandler) State().fullScreenHandler(fullScreen);
}
bool Device::fullScreen() { return State().fullScreen; }

const std::string& Device::packageIdentifier() { return State().packageIdentifier; }
const std::string& Device::productName() { return State().productName; }
void Device::SetIdentity(std::string packageIdentifier, std::string productName) {
  State().packageIdentifier = std::move(packageIdentifier);
  State().productName = std::move(productName);
}

bool Device::headless() { return State().headless; }
void Device::SetHeadless(bool headless) { State().headless = headless; }
void Device::SetFullScreenHandler(std::function<void(bool)> handler) { State().fullScreenHandler = std::move(handler); }
void Device::SetDesktopLinks(bool enabled) { State().desktopLinks = enabled; }
void Device::Reset() { State() = DeviceState{}; }

}  // namespace platform
