// Pictures (shipped ones and downloads): decoded or refused, within bounded memory.

#include <span>

#include "fuzz/fuzz_support.hpp"
#include "platform/render/image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Prepare();
  auto image = platform::render::DecodeImageMemory(std::span<const std::uint8_t>(data, size), "fuzz");
  if (image && image->pixels.size() != static_cast<std::size_t>(image->width) * image->height * 4) __builtin_trap();
  return 0;
}
