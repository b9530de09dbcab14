#pragma once
// One piece of a breakable prop. It rests as built (its body kinematic) until something other than
// another piece strikes it; then its body turns dynamic for good and falls where the hit sends it.

#include "platform/scene/scene.hpp"

class C_Fragments : public platform::Component {
 public:
  /// The piece's body, authored kinematic; taken from the piece's object when not set.
  platform::Handle<platform::Rigidbody> rigid;

  void Awake() override;
  void OnCollisionEnter(const platform::Collision& collision) override;

  static void Reflect(platform::TypeBuilder<C_Fragments>& t);
};
