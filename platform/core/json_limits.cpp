/*
 * Scans raw text for nesting without checking that it is valid JSON, and writes values out on one
 * line.
 */
#include "platform/core/json_limits.hpp"

namespace platform {

std::optional<std::size_t> JsonTooDeepAt(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      // A stray closer never takes the depth below 0.
      if (depth > 0) --depth;
    }
  }
  return std::nullopt;
}

}  // namespace platform

namespace platform {

std::string ShownJson(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform
