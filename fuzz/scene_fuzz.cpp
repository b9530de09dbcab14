// Scene files through the real loader: parse (with its depth bound), build every object, component
// and prefab instance, resolve references. Any input must end in a built scene or a LoadError.

#include "fuzz/fuzz_support.hpp"
#include "platform/scene/loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Prepare();
  try {
    platform::Json j = platform::ParseJsonText(fuzzing::Text(data, size), "scenes/Fuzz.json");
    platform::BuiltScene scene = platform::BuildSceneFile(j, "scenes/Fuzz.json");
  } catch (const platform::LoadError&) {
  }
  return 0;
}
