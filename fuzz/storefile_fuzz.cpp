// Store files as found on disk, damaged in any way: opening one never crashes and never leaves the
// player without a working store (a damaged file is kept aside and a fresh one replaces it), and
// what is read from it is what a write then keeps.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_support.hpp"
#include "platform/prefs/prefs_store.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Prepare();
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(fuzzing::ScratchFolder()) / "storefile";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  const std::string path = (folder / "prefs.sqlite").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  std::vector<platform::PrefEntry> seen;
  {
    platform::PrefsStore store;
    if (!store.Open(path)) __builtin_trap();  // damaged or not, the game gets a store it can save to
    seen = store.Entries();
    store.SetInt("Currency", 1234);
  }
  platform::PrefsStore reopened;
  if (!reopened.Open(path) || reopened.GetInt("Currency") != 1234) __builtin_trap();
  if (reopened.Entries().size() != seen.size() + (std::any_of(seen.begin(), seen.end(), [](const auto& e) {
                                                   return e.key == "Currency";
                                                 })
                                                      ? 0
                                                      : 1))
    __builtin_trap();
  return 0;
}
