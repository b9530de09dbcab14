#pragma once
// The fuzz targets as the replay test sees them (the table is generated from fuzz/targets.txt).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

struct ReplayTarget {
  const char* name;
  int (*run)(const std::uint8_t* data, std::size_t size);
  std::vector<std::string> seeds;  ///< files or folders (searched recursively)
  std::string regressions;         ///< fuzz/regressions/NAME: inputs that once crashed it
};

const std::vector<ReplayTarget>& ReplayTargets();

}  // namespace fuzzing
