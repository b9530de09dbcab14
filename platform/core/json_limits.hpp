#pragma once
// Bounds on outside JSON before it is parsed. nlohmann's writer and our builders recurse once per
// level, so a document nested thousands deep would overflow the stack; no file or value the game
// reads needs more than a few dozen levels.

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

/// The deepest nesting of arrays and objects a file, script value or setting may have.
inline constexpr int kMaxJsonDepth = 256;

/// The byte offset at which `text` goes deeper than `maxDepth` levels of [ and {, or nothing when it
/// stays within them. Brackets inside strings do not count. Cheap: one pass, no allocation.
std::optional<std::size_t> JsonTooDeepAt(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace platform

#include <nlohmann/json.hpp>
#include <string>

namespace platform {

/// `value` as compact JSON for messages and output; bytes that are not UTF-8 (a file or a command
/// line may hold any) show as U+FFFD instead of aborting the write.
std::string ShownJson(const nlohmann::json& value);

}  // namespace platform
