// Sound files through the game's clip loader (libsndfile reads them from a file): any bytes load
// or play as silence.

#include <fstream>

#include "fuzz/fuzz_support.hpp"
#include "platform/audio/clip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Prepare();
  const std::string path = fuzzing::ScratchFolder() + "/input.wav";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
  auto clip = platform::audio::LoadClip(path);
  if (!clip) __builtin_trap();  // an unreadable file is a silent clip, never none
  return 0;
}
