/*
 * Sends each log line to a sink if one is set, otherwise to standard error and an optional file.
 * Write obeys the on/off switch and Always bypasses it; both end in Emit, whose mutex keeps the
 * sink and the file from being swapped in mid-line.
 */
#include "platform/core/log.hpp"

#include <cstdio>
#include <mutex>

namespace platform::log {
namespace {
std::mutex g_mutex;
bool g_enabled = true;
Sink g_sink;
std::FILE* g_file = nullptr;

const char* LevelName(Level level) {
  switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "?";
}

void Emit(Level level, std::string_view tag, std::string_view message) {
  std::lock_guard lock(g_mutex);
  // The sink runs with the mutex held, and std::mutex is not recursive, so a sink must not log or
  // call SetSink.
  if (g_sink) {
    g_sink(level, tag, message);
    return;
  }
  // A string_view need not end in a null character, hence the explicit lengths.
  std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(tag.size()), tag.data(),
               static_cast<int>(message.size()), message.data());
  if (g_file) {
    std::fprintf(g_file, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
    std::fflush(g_file);
  }
}
}  // namespace

void SetEnabled(bool enabled) { g_enabled = enabled; }
bool Enabled() { return g_enabled; }
void SetSink(Sink sink) {
  std::lock_guard lock(g_mutex);
  g_sink = std::move(sink);
}
void OpenFile(const std::string& path) {
  std::lock_guard lock(g_mutex);
  if (g_file) std::fclose(g_file);
  // If fopen fails, g_file is null and file output is simply off.
  g_file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}
void Write(Level level, std::string_view tag, std::string_view message) {
  if (g_enabled) Emit(level, tag, message);
}
void Always(Level level, std::string_view tag, std::string_view message) { Emit(level, tag, message); }

}  // namespace platform::log
