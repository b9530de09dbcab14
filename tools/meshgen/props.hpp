#pragma once
// The course's props: ramps, ground and road, crates, boxes, barrels, cones, bricks, a traffic car,
// a tree and a lamp post. Each stands on y = 0 at its origin unless its comment says otherwise.

#include <string>
#include <utility>
#include <vector>

#include "platform/mesh/mesh.hpp"

namespace meshgen {

std::vector<platform::Mesh> BuildProps();

}  // namespace meshgen
