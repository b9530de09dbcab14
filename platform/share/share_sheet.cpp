/*
 * Passes a share to the installed sheet and turns its return value, or the exception it throws,
 * into an outcome and a JSON record. Sheet and records live in one function-local static that the
 * Sharing methods reach through State(). Both sheets build their string with ClipboardText, so a
 * scripted run holds what the desktop clipboard would get.
 */
#include "platform/share/share_sheet.hpp"

#include <SDL.h>

#include <stdexcept>

#include "platform/core/log.hpp"
#include "platform/device/automation.hpp"

namespace platform {
namespace {
struct ShareState {
  std::unique_ptr<ShareSheet> sheet = std::make_unique<ScriptedShareSheet>();
  nlohmann::json shares = nlohmann::json::array();
};
ShareState& State() {
  static ShareState state;
  return state;
}
}  // namespace

std::string ClipboardText(const std::string& title, const std::string& text) {
  // Title "Score" and text "42" give "Score: 42"; an empty title gives plain "42".
  return title.empty() ? text : title + ": " + text;
}

std::string ClipboardShareSheet::Present(const std::string& title, const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) throw std::runtime_error("no desktop session for the clipboard");
  if (SDL_SetClipboardText(ClipboardText(title, text).c_str()) != 0) throw std::runtime_error(std::string("clipboard: ") + SDL_GetError());
  return "Link copied to the clipboard";
}

std::string ScriptedShareSheet::Present(const std::string& title, const std::string& text) {
  if (!failure.empty()) throw std::runtime_error(failure);
  clipboard = ClipboardText(title, text);
  return "Link copied to the clipboard";
}

ShareOutcome Sharing::Share(const std::string& title, const std::string& text) {
  ShareState& s = State();
  AutomationRegistry::AddDumpSection("shares", [] { return State().shares; });
  ShareOutcome outcome;
  try {
    outcome.notice = s.sheet->Present(title, text);
    // Reached only once Present has returned, so a throw leaves `shared` false and the notice
    // empty.
    outcome.shared = true;
  } catch (const std::exception& e) {
    log::Error("share", std::string("sharing failed: ") + e.what());
  }
  // Sits after the catch so that failed shares are recorded too.
  s.shares.push_back({{"title", title}, {"text", text}, {"shared", outcome.shared}});
  return outcome;
}

void Sharing::Install(std::unique_ptr<ShareSheet> sheet) {
  State().sheet = sheet ? std::move(sheet) : std::make_unique<ScriptedShareSheet>();
}
ShareSheet& Sharing::sheet() { return *State().sheet; }

void Sharing::CallAndroidStatic(const std::string& className, const std::string& method, int argument) {
  log::Info("share", "no Android plug-in here: " + className + "." + method + "(" + std::to_string(argument) +
                         ") not called");
}

const nlohmann::json& Sharing::shares() { return State().shares; }

void Sharing::Reset() {
  AutomationRegistry::RemoveDumpSection("shares");
  // Replaces sheet and records together; the old sheet is destroyed, so references taken from
  // sheet() must not outlive this.
  State() = ShareState{};
}

}  // namespace platform
