/*
 * Holds the pointer that selects the store; the in-memory fallback is built on first use and
 * shared afterwards.
 */
#include "platform/prefs/player_prefs.hpp"

namespace platform {
namespace {

PrefsStore& MemoryStore() {
  static PrefsStore store;
  return store;
}

PrefsStore* g_installed = nullptr;

}  // namespace

void PlayerPrefs::Install(PrefsStore* store) { g_installed = store; }

PrefsStore& PlayerPrefs::Store() { return g_installed ? *g_installed : MemoryStore(); }

}  // namespace platform
