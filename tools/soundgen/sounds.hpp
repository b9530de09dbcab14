#pragma once
// The game's own sounds, each a recipe of noise, oscillators and envelopes.

#include <functional>
#include <string>
#include <vector>

#include "synth.hpp"

namespace soundgen {

struct Recipe {
  std::string name;  // file stem under assets/sounds
  bool loop;         // made to repeat without a seam
  std::function<Signal()> make;
};

const std::vector<Recipe>& Recipes();

}  // namespace soundgen
