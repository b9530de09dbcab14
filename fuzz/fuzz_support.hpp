#pragma once
// What every fuzz target shares: a quiet log, an engine to build objects in, the game's assets as
// the resource root (so prefab and data-asset references in an input resolve as in the game).
// Each target file defines LLVMFuzzerTestOneInput; the replay test build renames it per target.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzing {

/// Sets up once per process: log lines dropped, one engine, the game's assets as resource root.
void Prepare();

/// The input as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// A private scratch folder of this process (removed at exit), for parsers that read files.
const std::string& ScratchFolder();

}  // namespace fuzzing
