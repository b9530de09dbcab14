#pragma once
// The saved-settings store: int, float and string values by text key that survive closing the game.
//
// Every value lives in memory (reads are one hash lookup, no disk access) and, once `Open` has found a
// file, in one SQLite database. A write goes to memory at once and is committed to the file before the
// setter returns, one small transaction per write. A key holds one type at a time; reading it as another
// type gives the caller's default, and writing it with another type replaces it.
//
// Not thread-safe: the game reads and writes it from the main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform {

/// One saved value; the alternative held is the value's type.
using PrefValue = std::variant<std::int32_t, float, std::string>;

struct PrefEntry {
  std::string key;
  PrefValue value;
};

class PrefsStore {
 public:
  /// How hard a write is pushed to the disk before the setter returns.
  enum class Durability {
    /// WAL with synchronous=NORMAL: a committed write is in the OS page cache before the call returns,
    /// so it survives the game being killed at any point; a power cut may lose the last writes but
    /// never damages the file. The default: an fsync per write would cost milliseconds on slow storage.
    ProcessCrash,
    /// WAL with synchronous=FULL: every commit is fsync'ed, so a write also survives a power cut.
    PowerLoss,
  };

  /// An empty store in memory only, until `Open` succeeds.
  PrefsStore();
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// Opens the store file at `path` (created with its missing parent directories if absent) and loads
  /// every value into memory, replacing what the store held. A damaged or unreadable file is moved
  /// aside to `path.corrupt-YYYYMMDD-HHMMSS` (with its -wal and -shm files) and a fresh file takes its
  /// place; when no file can be used at all the store carries on in memory. Either case writes one
  /// error line naming the file. Returns whether values are now saved to a file.
  bool Open(const std::string& path, Durability durability = Durability::ProcessCrash);

  /// True while writes go to a file (after a successful `Open`).
  bool persistent() const { return disk_ != nullptr; }
  /// The file given to the last `Open` (empty before).
  const std::string& path() const { return path_; }

  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  /// The value under `key` whatever its type, or nothing when absent.
  std::optional<PrefValue> Find(std::string_view key) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, std::int32_t value) { Set(key, PrefValue(value)); }
  /// NaN is refused (logged, the key is left as it was): SQLite would store it as NULL.
  void SetFloat(std::string_view key, float value) { Set(key, PrefValue(value)); }
  void SetString(std::string_view key, std::string_view value) { Set(key, PrefValue(std::string(value))); }
  /// Stores `value` with the type it holds. Writing a value equal to the stored one (same type, same
  /// bits) does not touch the disk.
  void Set(std::string_view key, PrefValue value);

  void DeleteKey(std::string_view key);
  void DeleteAll();

  /// Every key with its value, sorted by key.
  std::vector<PrefEntry> Entries() const;

 private:
  struct Disk;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  using Values = std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>>;

  /// Notes how a write to the file went; a failure is logged once per run of failures, and the change
  /// stays in memory so the game goes on.
  /// `describeWrite()` names the write for the log line; it is only called on failure.
  template <typename Describe>
  void commit(bool saved, Describe describeWrite);

  Values values_;
  std::unique_ptr<Disk> disk_;
  std::string path_;
  bool writeFailing_ = false;   // the last write to the file failed
  bool allWritesSaved_ = true;  // no write has failed since `Open`: memory and file agree
};

}  // namespace platform
