// Automation scripts: every input parses or fails with "NAME:LINE: message", and whatever parsed
// can be shown again.

#include <sstream>

#include "app/script.hpp"
#include "fuzz/fuzz_support.hpp"
#include "platform/core/json_limits.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in{std::string(fuzzing::Text(data, size))};
  crashgame::app::Script script;
  std::string error;
  if (!crashgame::app::ParseScript("fuzz.txt", in, script, error)) {
    if (error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();
    return 0;
  }
  for (const auto& command : script.commands) {
    if (command.value) (void)platform::ShownJson(*command.value);
    (void)platform::ShownJson(command.comparison.right);
  }
  return 0;
}
