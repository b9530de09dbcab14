#pragma once
// The one log of the game and the engine. Lines carry a level and a component tag; the game switches
// the whole output on or off (`SetEnabled`), and tests may install a sink to read what was logged.

#include <functional>
#include <string>
#include <string_view>

namespace platform::log {

enum class Level { Debug, Info, Warning, Error };

using Sink = std::function<void(Level, std::string_view tag, std::string_view message)>;

/// Switches the whole output on or off. Engine failures that the player must see (a corrupt save,
/// a missing asset) use `Always`, which prints even when the output is off.
void SetEnabled(bool enabled);
bool Enabled();
/// Replaces the sink (nullptr restores the default: standard error, plus the log file if one is open).
void SetSink(Sink sink);
/// Also appends every line to this file (created if missing); empty path closes it.
void OpenFile(const std::string& path);

void Write(Level level, std::string_view tag, std::string_view message);
/// Written whatever `SetEnabled` says.
void Always(Level level, std::string_view tag, std::string_view message);

inline void Debug(std::string_view tag, std::string_view m) { Write(Level::Debug, tag, m); }
inline void Info(std::string_view tag, std::string_view m) { Write(Level::Info, tag, m); }
inline void Warning(std::string_view tag, std::string_view m) { Write(Level::Warning, tag, m); }
inline void Error(std::string_view tag, std::string_view m) { Write(Level::Error, tag, m); }

}  // namespace platform::log
