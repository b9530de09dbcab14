#include "platform/device/device.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "platform/core/log.hpp"
#include "platform/device/automation.hpp"

extern char** environ;

namespace platform {
namespace {
struct DeviceState {
  bool quit = false;
  bool fullScreen = false;
  bool headless = false;
  bool desktopLinks = false;
  std::function<void(bool)> fullScreenHandler;
  std::string packageIdentifier, productName;
};
DeviceState& State() {
  static DeviceState state;
  return state;
}

/// Hands the address to xdg-open as one argument (no shell ever sees it) and reaps the child
/// in the background.
void OpenOnDesktop(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    log::Warning("device", "cannot open " + url + ": xdg-open: " + std::strerror(rc));
    return;
  }
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}
}  // namespace

void Device::OpenURL(const std::string& url) {
  AutomationRegistry::RecordOpenedUrl(url);
  log::Info("device", "open " + url);
  if (State().desktopLinks) OpenOnDesktop(url);
}

void Device::Quit() { State().quit = true; }
bool Device::quitRequested() { return State().quit; }

void Device::SetFullScreen(bool fullScreen) {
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
