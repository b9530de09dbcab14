/*
 * Keeps one reachability value for the whole process and converts its states to and from
 * lower-case names.
 */
#include "platform/net/reachability.hpp"

namespace platform {
namespace {
NetworkReachability g_reachability = NetworkReachability::Lan;
}

NetworkReachability Reachability::Get() { return g_reachability; }
void Reachability::Set(NetworkReachability reachability) { g_reachability = reachability; }

std::string_view Reachability::Name(NetworkReachability reachability) {
  switch (reachability) {
    case NetworkReachability::None:
      return "none";
    case NetworkReachability::Carrier:
      return "carrier";
    case NetworkReachability::Lan:
      return "lan";
  }
  return "lan";
}

std::optional<NetworkReachability> Reachability::Parse(std::string_view name) {
  // Parse compares against Name's own output, so matching is exact: "LAN" gives nullopt. A state
  // added to the enum must join this list to be parseable.
  for (auto r : {NetworkReachability::None, NetworkReachability::Carrier, NetworkReachability::Lan})
    if (Name(r) == name) return r;
  return std::nullopt;
}

}  // namespace platform
