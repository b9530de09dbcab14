// Data assets (the vehicle catalogue, the game's settings) through the real loader.

#include "fuzz/fuzz_support.hpp"
#include "platform/scene/loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Prepare();
  try {
    platform::Json j = platform::ParseJsonText(fuzzing::Text(data, size), "ScriptableObjects/Fuzz.json");
    auto asset = platform::Resources::BuildAsset(j, "ScriptableObjects/Fuzz");
  } catch (const platform::LoadError&) {
  }
  return 0;
}
