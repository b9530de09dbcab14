/*
 * Moves an object along one axis each frame and sends it back to a restart point at a limit,
 * starting from the position recorded in Start.
 */
#include "vehicle/movecar.hpp"

using namespace platform;

void Movecar::Start() { startpos = transform().position(); }

void Movecar::LateUpdate() {
  Transform& t = transform();
  const Vector3 p = t.position();
  Vector3 direction;
  bool wrap = false;
  switch (Currentdirection) {
    case Direction::Left:
      // Left and Right derive the restart from the limit and ignore Resetpos: a Left limit of -20
      // restarts at x = 30.
      if ((wrap = p.x <= Limitvalue)) startpos.x = 10.0f - Limitvalue;
      direction = {-1, 0, 0};
      break;
    case Direction::Right:
      if ((wrap = p.x >= Limitvalue)) startpos.x = -10.0f - Limitvalue;
      direction = {1, 0, 0};
      break;
    case Direction::Forward:
      if ((wrap = p.z >= Limitvalue)) startpos.z = Resetpos;
      direction = {0, 0, 1};
      break;
    case Direction::Reverse:
      if ((wrap = p.z <= Limitvalue)) startpos.z = Resetpos;
      direction = {0, 0, -1};
      break;
  }
  // Restores all three coordinates, so drift on the other axes is undone too. The position is read
  // again below, so the wrapping frame still moves.
  if (wrap) t.setPosition(startpos);
  t.setPosition(t.position() + direction * (Time::deltaTime() * Speed));
}

void Movecar::Reflect(TypeBuilder<Movecar>& t) {
  t.Field("Currentdirection", &Movecar::Currentdirection)
      .Field("startpos", &Movecar::startpos)
      .Field("Limitvalue", &Movecar::Limitvalue)
      .Field("Resetpos", &Movecar::Resetpos)
      .Field("Speed", &Movecar::Speed);
}
PLATFORM_REGISTER_TYPE(Movecar);
