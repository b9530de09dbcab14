/*
 * Holds the installed bridge, unowned, and the one pending reward that Request hands over to it.
 */
#include "session/reward_video_bridge.hpp"

#include <utility>

RewardVideoBridge::Watchdideocallbackdel RewardVideoBridge::watchdideocallbackevent;

namespace {
RewardVideoBridge* g_installed = nullptr;
}

RewardVideoBridge::~RewardVideoBridge() {
  if (g_installed == this) g_installed = nullptr;
}

RewardVideoBridge* RewardVideoBridge::Instance() { return g_installed; }
void RewardVideoBridge::Install(RewardVideoBridge* bridge) { g_installed = bridge; }

bool RewardVideoBridge::Request(Watchdideocallbackdel reward) {
  RewardVideoBridge* bridge = g_installed;
  if (!bridge) return false;
  // Stored before the call so the bridge finds this reward; it overwrites one still pending.
  // Without a bridge, the earlier one stays.
  watchdideocallbackevent = std::move(reward);
  bridge->Watchvideofunc();
  return true;
}
