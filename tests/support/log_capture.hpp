#pragma once
// Collects every line logged while it lives (instead of writing them out), sorted by level too.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.hpp"

namespace testsupport {

class LogCapture {
 public:
  struct Line {
    platform::log::Level level;
    std::string tag, message;
  };

  LogCapture() {
    platform::log::SetSink([this](platform::log::Level level, std::string_view tag, std::string_view message) {
      lines.push_back({level, std::string(tag), std::string(message)});
      if (level == platform::log::Level::Error) errors.emplace_back(message);
      if (level == platform::log::Level::Warning) warnings.emplace_back(message);
    });
  }
  ~LogCapture() { platform::log::SetSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// Every line in the order logged.
  std::vector<Line> lines;
  /// The messages of the error and warning lines.
  std::vector<std::string> errors, warnings;
};

}  // namespace testsupport
