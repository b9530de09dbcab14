/*
 * Gathers log messages as strings in two lists, errors and warnings, from construction to
 * destruction. The destructor clears the global sink, so only one capture should live at a time.
 */
#pragma once
// Collects the error and warning lines written while it lives.

#include <string>
#include <vector>

#include "platform/core/log.hpp"

namespace render_test {

class LogCapture {
 public:
  LogCapture() {
    platform::log::SetSink([this](platform::log::Level level, std::string_view, std::string_view message) {
      if (level == platform::log::Level::Error) errors.emplace_back(message);
      if (level == platform::log::Level::Warning) warnings.emplace_back(message);
    });
  }
  ~LogCapture() { platform::log::SetSink(nullptr); }
  // The sink holds this object's address, so a copy would receive nothing, and its destructor
  // would cut off the original.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

}  // namespace render_test
