/*
 * Keeps the state shared by fuzz inputs in function-local statics, built on the first call and
 * reused afterwards.
 */
#include "fuzz/fuzz_support.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/core/log.hpp"
#include "platform/scene/scene.hpp"

namespace fuzzing {

void Prepare() {
  static const bool prepared = [] {
    platform::log::SetSink([](platform::log::Level, std::string_view, std::string_view) {});
    static auto engine = std::make_unique<platform::Engine>();
    platform::Resources::SetRoot(CRASHGAME_SOURCE_ASSETS);
    return true;
  }();
  (void)prepared;
}

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    std::string path = (std::filesystem::temp_directory_path() / "crashgame-fuzz-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so path holds the real name afterwards.
    if (!::mkdtemp(path.data())) std::abort();
    // atexit takes a captureless function, and this static, built before the registration,
    // outlives the handler.
    static std::string removeAtExit = path;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removeAtExit, ec);
    });
    return path;
  }();
  return folder;
}

}  // namespace fuzzing
