// Every fuzz target over its seeds and every input kept from a fault it once found: these are
// regression tests, so a kept input that crashes, hangs in UB or trips a sanitizer fails the suite.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/replay_targets.hpp"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> InputsUnder(const std::string& place) {
  std::vector<fs::path> found;
  std::error_code ec;
  if (fs::is_regular_file(place, ec)) found.push_back(place);
  if (fs::is_directory(place, ec))
    for (const auto& entry : fs::recursive_directory_iterator(place))
      if (entry.is_regular_file()) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

namespace fuzzing {
void PrintTo(const ReplayTarget& target, std::ostream* out) { *out << target.name; }
}  // namespace fuzzing

namespace {

class Replay : public ::testing::TestWithParam<fuzzing::ReplayTarget> {};

TEST_P(Replay, SeedsAndKeptInputsRunClean) {
  const fuzzing::ReplayTarget& target = GetParam();
  std::size_t seeds = 0;
  std::vector<fs::path> inputs;
  for (const std::string& place : target.seeds)
    for (const fs::path& p : InputsUnder(place)) inputs.push_back(p), ++seeds;
  EXPECT_GT(seeds, 0u) << target.name << " has no seeds";
  for (const fs::path& p : InputsUnder(target.regressions)) inputs.push_back(p);
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    std::ifstream in(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(fuzzing::ReplayTargets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
