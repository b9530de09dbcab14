// OBJ meshes: parsed into a mesh or refused, and a parsed mesh writes back out.

#include "fuzz/fuzz_support.hpp"
#include "platform/mesh/obj.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Prepare();
  if (auto mesh = platform::ParseObj(fuzzing::Text(data, size), "fuzz.obj")) (void)platform::FormatObj(*mesh);
  return 0;
}
