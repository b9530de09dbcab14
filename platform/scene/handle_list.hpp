#pragma once
// Lists of weak handles that a system keeps of its registered components (cameras, lights, sound
// sources): each registered once, and destroyed entries pruned whenever one is removed.

#include <algorithm>
#include <vector>

#include "platform/scene/handle.hpp"

namespace platform {

/// Adds `item` unless the list already holds it.
template <class T>
void AddOnce(std::vector<Handle<T>>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.emplace_back(&item);
}

/// Removes `item` and every entry whose target has been destroyed.
template <class T>
void RemoveAndPrune(std::vector<Handle<T>>& list, const T* item) {
  list.erase(std::remove_if(list.begin(), list.end(), [item](const Handle<T>& h) { return !h || h.get() == item; }),
             list.end());
}

}  // namespace platform
