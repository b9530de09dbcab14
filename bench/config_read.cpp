// Parsing the shipped main configuration document and reading it into the ad layer's values, and
// the loader's merge of the app's own document. The target is well under 1 ms per launch.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "config/data_handler.hpp"
#include "config/remote_documents.hpp"
#include "platform/core/log.hpp"

namespace {

std::string ReadShipped(const std::string& relative) {
  std::ifstream in(std::string(CRASHGAME_SOURCE_ASSETS) + "/remote/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void ParseAndReadMainDocument(benchmark::State& state) {
  const std::string text = ReadShipped("config/ads2018/allcomman.xml");
  platform::log::SetEnabled(false);
  for (auto _ : state) {
    std::string error;
    auto doc = config::ParseDocument(text, "GameData", error);
    config::MainConfig values;
    config::ReadMainConfig(doc->root(), values);
    benchmark::DoNotOptimize(values);
  }
  platform::log::SetEnabled(true);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseAndReadMainDocument);

void MergeAppDocument(benchmark::State& state) {
  const std::string main = ReadShipped("config/ads2018/allcomman.xml");
  const std::string perApp = ReadShipped("perapp/com.crashgame.stuntcrash.xml");
  platform::log::SetEnabled(false);
  for (auto _ : state) {
    std::string error;
    int ipCheck = 0;
    auto merged = DataHandler::Merge(config::ParseDocument(main, "GameData", error),
                                     config::ParseDocument(perApp, "GameData", error), false, ipCheck);
    benchmark::DoNotOptimize(merged);
  }
  platform::log::SetEnabled(true);
}
BENCHMARK(MergeAppDocument);

}  // namespace
