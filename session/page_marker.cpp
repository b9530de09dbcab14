/*
 * Adds "PageMarker" to the automation page classes on waking, unless listed, so several markers
 * register it once.
 */
#include "session/page_marker.hpp"

#include <algorithm>

#include "platform/device/automation.hpp"

void PageMarker::Awake() {
  const auto& classes = platform::AutomationRegistry::pageClasses();
  if (std::find(classes.begin(), classes.end(), "PageMarker") == classes.end())
    platform::AutomationRegistry::AddPageClass("PageMarker");
}
PLATFORM_REGISTER_TYPE(PageMarker);
