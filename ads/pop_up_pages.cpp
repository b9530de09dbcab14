/*
 * Keeps one entry per page kind, a weak page handle with its open callback, in a map that Publish
 * overwrites and Open looks up.
 */
#include "ads/pop_up_pages.hpp"

#include <map>

using namespace platform;

namespace {
struct Entry {
  Handle<Component> page;
  std::function<void()> open;
};
// Built on first use, so it exists whenever Publish is called.
std::map<PopUpPage, Entry>& Pages() {
  static std::map<PopUpPage, Entry> pages;
  return pages;
}
}  // namespace

void PopUpPages::Publish(PopUpPage kind, Component* page, std::function<void()> open) {
  Pages()[kind] = {Handle<Component>(page), std::move(open)};
}

bool PopUpPages::Exists(PopUpPage kind) {
  auto it = Pages().find(kind);
  return it != Pages().end() && it->second.page && it->second.open;
}

bool PopUpPages::Open(PopUpPage kind) {
  if (!Exists(kind)) return false;
  auto open = Pages()[kind].open;  // a copy: opening may publish another page
  open();
  return true;
}

void PopUpPages::Clear() { Pages().clear(); }
