#pragma once
// The network reachability the game sees. The desktop has no carrier network, so the value is
// whatever the host (or the automation command `network none|carrier|lan`) set; it starts as Lan.

#include <optional>
#include <string_view>

namespace platform {

enum class NetworkReachability {
  None,     ///< no network at all
  Carrier,  ///< reachable over a carrier data network
  Lan,      ///< reachable over a local area network (Wi-Fi, cable)
};

class Reachability {
 public:
  static NetworkReachability Get();
  static void Set(NetworkReachability reachability);
  /// True for Carrier and Lan: the internet can be reached somehow.
  static bool reachable() { return Get() != NetworkReachability::None; }

  /// "none", "carrier", "lan".
  static std::string_view Name(NetworkReachability reachability);
  static std::optional<NetworkReachability> Parse(std::string_view name);
};

}  // namespace platform
