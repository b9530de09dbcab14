#pragma once
// Bool flags in the saved-settings store: an int 1 is true; any other stored number is false.

#include <string>

namespace platform {
template <class T>
class TypeBuilder;
}

class C_PlayerPrefsX {
 public:
  /// Stores 1 (true) or 0 (false) under `name`; always returns true.
  static bool SetBool(const std::string& name, bool value);
  /// The int under `name` (0 when absent) equals 1.
  static bool GetBool(const std::string& name);
  /// The int under `name` (1 or 0 from `defaultValue` when absent) equals 1.
  static bool GetBool(const std::string& name, bool defaultValue);

  static void Reflect(platform::TypeBuilder<C_PlayerPrefsX>& t);
};
