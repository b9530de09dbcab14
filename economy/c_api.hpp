#pragma once
// The coin balance and the level flags, kept in the saved-settings store. C_API holds no state
// of its own; every operation reads and writes the store.

#include "platform/core/events.hpp"

namespace platform {
template <class T>
class TypeBuilder;
}

class C_API {
 public:
  /// The balance: the int under "Currency", 1000 when absent.
  static int GetCurrency();
  /// Stores balance − consume (not clamped: callers check affordability), then reports −consume.
  static void ConsumeCurrency(int consume);
  /// Stores balance + add, then reports add.
  static void AddCurrency(int add);
  /// Whether level `themeindex` is unlocked (flag "Theme" + n).
  static bool CheckLevel(int themeindex);
  /// Unlocks level `themeindex` when it is less than the number of scenes in the build list.
  static void UnlockLevel(int themeindex);
  /// For sceneIndex ≤ 9: stores it under "SelectedScene" and loads the scene "Theme" + sceneIndex.
  static void NextLevel(int sceneIndex);
  /// The highest n in 1..10 whose level flag is set; 1 when none is.
  static int Gethighestthemeunlocked();

  /// Raised after every change of the balance with the signed change; handlers run inside the call.
  static platform::Event<int> OnPlayerCoinsChanged;

  static void Reflect(platform::TypeBuilder<C_API>& t);
};
