/*
 * Keeps settings in a memory map backed by an SQLite table. Opening a store checks the file, loads
 * its entries into the map and prepares the write statements; reads are then answered from the map
 * alone. Each change goes to the map first and then, if a database is open, to disk as a statement
 * of its own. A failed open or write never stops the caller: the session goes on in memory, and
 * two flags record whether writes are failing now and whether one has failed since opening.
 */
#include "platform/prefs/prefs_store.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>

#include "platform/core/log.hpp"

namespace platform {
namespace {

constexpr std::string_view kTag = "prefs";

/// Why a file could not be used: a damaged file is moved aside and replaced, an unavailable one
/// (unwritable directory, read-only or locked file, I/O error) is left as it is.
enum class Fault { None, Damaged, Unavailable };

Fault Classify(int rc) {
  // Extended result codes carry the primary code in their low byte, so SQLITE_CORRUPT_VTAB (267)
  // is reduced to 11, SQLITE_CORRUPT. Codes not listed, such as busy or I/O errors, say nothing
  // about the content, so they must not cause the file to be replaced.
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // a `prefs` table of another shape: not a store of ours
      return Fault::Damaged;
    default: return Fault::Unavailable;
  }
}

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// SQLITE_STATIC makes SQLite keep the pointer without copying, so `text` must outlive the step
// that follows. Callers bind and run in one go, and bind again before the next run.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty key or value is an empty text.
  return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                           SQLITE_STATIC);
}

// Floats are compared by bits, so 0.0f and -0.0f count as different and a change of sign is still
// written. The type counts too: an int 1 never equals a float 1.0f.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

/// Renames a damaged store and its -wal/-shm files to a name that is not taken yet. Returns the new name
/// of the main file, or nothing (and `error`) when a file could not be moved.
std::optional<std::string> MoveAside(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  const std::string base = path + ".corrupt-" + Timestamp();
  std::string target = base;
  std::error_code ec;
  // Tries base, then base-2, base-3 and so on. The -wal name is tested as well, so the moved
  // database cannot end up beside a journal that belongs to another one.
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
    target = base + "-" + std::to_string(n);
  }
  // The main file goes first: if this rename fails, nothing has moved yet.
  fs::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  // A journal left beside the fresh file would be replayed into it, so it must move too.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, target + suffix, ec);
    if (ec) {
      error = "moved the store to " + target + " but not its " + suffix + " file: " + ec.message();
      return std::nullopt;
    }
  }
  return target;
}

}  // namespace

/// The open database and its prepared write statements.
struct PrefsStore::Disk {
  sqlite3* db = nullptr;
  Statement upsert;
  Statement erase;
  Statement eraseAll;

  // Statements are finalized before the close because sqlite3_close refuses with SQLITE_BUSY while
  // one is alive, and members would otherwise be destroyed only after this body. A null `db` is a
  // no-op.
  ~Disk() {
    upsert.reset();
    erase.reset();
    eraseAll.reset();
    sqlite3_close(db);
  }

  // The message belongs to the latest call on this connection, so read it before making another
  // one.
  std::string error() const { return sqlite3_errmsg(db); }

  // Both switches are needed: the first stops the checkpoint that SQLite runs when the last
  // connection closes, the second stops it from deleting the -wal file. Passing false restores the
  // usual cleanup.
  void keepFilesOnClose(bool keep) {
    int flag = keep ? 1 : 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
  }

  /// Opens or creates the store at `path`. On success returns it and fills `values` with every entry;
  /// otherwise returns null, sets `fault` and `reason`, and leaves in `values` what could be read.
  static std::unique_ptr<Disk> Open(const std::string& path, Durability durability, Values& values, Fault& fault,
                                    std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);  // a failure shows when the file is opened
    // Must be asked before the open below, which may create the file.
    const bool existed = fs::exists(path, ec);

    auto disk = std::make_unique<Disk>();
    const int opened = sqlite3_open_v2(path.c_str(), &disk->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails, and `disk` closes it on
      // return. It is null only when no memory could be had for it, hence the generic text.
      reason = disk->db ? disk->error() : sqlite3_errstr(opened);
      // A regular file without read permission counts as damaged, so the caller moves it aside;
      // renaming depends on the directory's permissions, not on the file's.
      const bool unreadable = existed && fs::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) != 0;
      fault = unreadable ? Fault::Damaged : Fault::Unavailable;
      if (unreadable) reason = "the file cannot be read";
      return nullptr;
    }
    sqlite3_busy_timeout(disk->db, 2000);  // another instance of the game may be writing
    // Until the file has proved to be a store of ours, closing must leave it and its journal as they
    // are: no checkpoint into it, no deletion of the -wal file.
    disk->keepFilesOnClose(true);
    // SQLite falls back to read-only access when the file is write-protected, so a successful open
    // does not prove that writes will work.
    if (sqlite3_db_readonly(disk->db, "main") == 1) {
      disk->load(path, values);  // best effort: the player keeps the saved values for this session
      fault = Fault::Unavailable;
      reason = "the file is read-only";
      return nullptr;
    }

    // Keeps the first non-empty value and ignores later rows; returning 0 lets the query run on.
    // Only the first problem found by the check below therefore reaches the log.
    const auto firstColumn = [](void* out, int, char** columns, char**) {
      auto& text = *static_cast<std::string*>(out);
      if (text.empty() && columns[0]) text = columns[0];
      return 0;
    };
    // The returned null becomes an empty result, and `disk` is closed as Open returns. The text is
    // copied from the connection before that happens.
    const auto failed = [&](Fault why, std::string text) {
      fault = why;
      reason = std::move(text);
      return nullptr;
    };

    // Checks that only read: every page, then the shape of the settings table.
    std::string quickCheck;
    // Opening does not yet read the file, so one that is no database at all first shows up here,
    // as SQLITE_NOTADB.
    int rc = sqlite3_exec(disk->db, "PRAGMA quick_check", firstColumn, &quickCheck, nullptr);
    if (rc != SQLITE_OK) return failed(Classify(rc), disk->error());
    if (quickCheck != "ok") return failed(Fault::Damaged, "integrity check failed: " + quickCheck);
    std::string tables;
    std::string ours;
    rc = sqlite3_exec(disk->db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", firstColumn, &tables,
                      nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_exec(disk->db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                        firstColumn, &ours, nullptr);
    }
    if (rc != SQLITE_OK) return failed(Classify(rc), disk->error());
    // Counts arrive as text. One `prefs` table is loaded, with or without other tables beside it;
    // "0" tables means a new or empty file, which gets its table below; "3" tables and none called
    // `prefs` means a database of something else.
    if (ours == "1") {
      rc = disk->load(path, values);
      if (rc != SQLITE_OK) return failed(Classify(rc), disk->error());
    } else if (tables != "0") {
      return failed(Fault::Damaged, "the database holds no settings table");
    }

    std::string journalMode;
    const char* synchronous =
        durability == Durability::PowerLoss ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
    rc = sqlite3_exec(disk->db, "PRAGMA journal_mode=WAL", firstColumn, &journalMode, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(disk->db, synchronous, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      // `value` has no declared type, so SQLite converts nothing: 1, 1.0 and "1" come back as
      // integer, real and text, and `load` relies on this to restore the type. The table must
      // exist before the statements below can be prepared.
      rc = sqlite3_exec(disk->db,
                        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                        nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = disk->prepare("INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", disk->upsert);
    if (rc == SQLITE_OK) rc = disk->prepare("DELETE FROM prefs WHERE key = ?1", disk->erase);
    if (rc == SQLITE_OK) rc = disk->prepare("DELETE FROM prefs", disk->eraseAll);
    if (rc != SQLITE_OK) return failed(Classify(rc), disk->error());
    if (journalMode != "wal") {
      log::Warning(kTag, "settings store " + path + " cannot use a write-ahead log (journal mode " + journalMode +
                             "); writes stay atomic");
    }
    disk->keepFilesOnClose(false);
    fault = Fault::None;
    return disk;
  }

  // On failure SQLite yields a null statement, so `out` ends up empty rather than holding an old
  // one.
  int prepare(const char* sql, Statement& out) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    out.reset(statement);
    return rc;
  }

  /// Reads every entry into `values`. Entries of a type the store does not write (blobs, NULLs, integers
  /// beyond 32 bits, reals beyond float range) are skipped with one warning line.
  int load(const std::string& path, Values& values) {
    Statement select;
    // A `prefs` table without these columns fails here with SQLITE_ERROR, which Open classifies as
    // damage.
    int rc = prepare("SELECT key, value FROM prefs", select);
    if (rc != SQLITE_OK) return rc;
    int skipped = 0;
    std::string firstSkipped;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
      const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
      // The byte count is asked for after the text, so it matches the UTF-8 form; using it keeps
      // any embedded NUL characters.
      std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0)));
      std::optional<PrefValue> value;
      switch (sqlite3_column_type(select.get(), 1)) {
        case SQLITE_INTEGER: {
          const sqlite3_int64 number = sqlite3_column_int64(select.get(), 1);
          // A number such as 3000000000 is skipped, not wrapped to a negative one.
          if (number >= std::numeric_limits<std::int32_t>::min() &&
              number <= std::numeric_limits<std::int32_t>::max()) {
            value = static_cast<std::int32_t>(number);
          }
          break;
        }
        case SQLITE_FLOAT: {
          const double number = sqlite3_column_double(select.get(), 1);
          // Infinities pass and stay infinite; a finite 1e39 is beyond float range and is skipped,
          // as its conversion would be undefined.
          if (!std::isfinite(number) || std::fabs(number) <= std::numeric_limits<float>::max()) {
            value = static_cast<float>(number);
          }
          break;
        }
        case SQLITE_TEXT: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
          value = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 1)));
          break;
        }
        default: break;
      }
      if (value) {
        values.insert_or_assign(std::move(key), std::move(*value));
      } else if (skipped++ == 0) {
        firstSkipped = std::move(key);
      }
    }
    if (skipped > 0) {
      log::Warning(kTag, "settings store " + path + ": skipped " + std::to_string(skipped) +
                             " entries of a type it does not hold (first: \"" + firstSkipped + "\")");
    }
    // Running out of rows is the normal end. On any other code, the entries read so far stay in
    // `values`.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // For statements that return no rows. The reset readies the statement for its next use and ends
  // its hold on the database, so it runs after failures too.
  bool run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
  }

  bool write(std::string_view key, const PrefValue& value) {
    sqlite3_stmt* statement = upsert.get();
    BindText(statement, 1, key);
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
      sqlite3_bind_int(statement, 2, *number);
    } else if (const auto* real = std::get_if<float>(&value)) {
      // Widening a float to double is exact, so `load` gets the same float back.
      sqlite3_bind_double(statement, 2, static_cast<double>(*real));
    } else {
      BindText(statement, 2, std::get<std::string>(value));
    }
    return run(statement);
  }

  // Deleting a key that has no row still counts as success.
  bool remove(std::string_view key) {
    BindText(erase.get(), 1, key);
    return run(erase.get());
  }

  bool removeAll() { return run(eraseAll.get()); }
};

PrefsStore::PrefsStore() = default;
PrefsStore::~PrefsStore() = default;

bool PrefsStore::Open(const std::string& path, Durability durability) {
  // Closes the previous database first, so reopening the same path does not compete with the old
  // connection.
  disk_.reset();
  values_.clear();
  path_ = path;
  writeFailing_ = false;
  allWritesSaved_ = true;

  Values loaded;
  Fault fault = Fault::None;
  std::string reason;
  disk_ = Disk::Open(path, durability, loaded, fault, reason);
  if (fault == Fault::Damaged) {
    std::string moveError;
    const std::optional<std::string> aside = MoveAside(path, moveError);
    if (!aside) {
      log::Always(log::Level::Error, kTag,
                  "settings store " + path + " is unusable (" + reason + ") and could not be moved aside (" +
                      moveError + "); the file is left untouched and settings are kept in memory only");
      return false;
    }
    // Drops entries read from the damaged file, so that memory matches the fresh, empty store.
    loaded.clear();
    std::string freshReason;
    disk_ = Disk::Open(path, durability, loaded, fault, freshReason);
    if (disk_) {
      log::Always(log::Level::Error, kTag,
                  "settings store " + path + " was unusable (" + reason + "); moved it to " + *aside +
                      " and started a fresh store");
    } else {
      log::Always(log::Level::Error, kTag,
                  "settings store " + path + " was unusable (" + reason + "); moved it to " + *aside +
                      ", but a fresh store cannot be created (" + freshReason + "); settings are kept in memory only");
    }
  } else if (fault == Fault::Unavailable) {
    log::Always(log::Level::Error, kTag,
                "cannot open settings store " + path + " (" + reason + "); settings are kept in memory only");
  }
  // For an unavailable file this keeps whatever could be read, such as the entries of a read-only
  // store.
  values_ = std::move(loaded);
  return persistent();
}

// Nothing is converted between types: if the key holds the float 3.0f, this returns the default
// even though HasKey says true. The other typed getters do the same.
std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* value = std::get_if<std::int32_t>(&it->second);
  return value ? *value : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* value = std::get_if<float>(&it->second);
  return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
  }
  return std::string(defaultValue);
}

std::optional<PrefValue> PrefsStore::Find(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Call only with an open `disk_`, straight after the write, since the error text is read from the
// connection. `describeWrite` runs only when a line is logged. Fail, fail, success, fail logs two
// lines.
template <typename Describe>
void PrefsStore::commit(bool saved, Describe describeWrite) {
  if (saved) {
    writeFailing_ = false;
    return;
  }
  // A later success does not set this back; only Open does. Until then Set and the deletes skip
  // their shortcuts, because the file may differ from memory.
  allWritesSaved_ = false;
  if (writeFailing_) return;  // one line per run of failures, not one per write
  writeFailing_ = true;
  log::Always(log::Level::Error, kTag,
              "cannot save settings to " + path_ + " (" + describeWrite() + ": " + disk_->error() +
                  "); the change is kept in memory only");
}

void PrefsStore::Set(std::string_view key, PrefValue value) {
  // SQLite stores NaN as NULL, which `load` skips, so the key would be lost at the next start.
  if (const auto* real = std::get_if<float>(&value); real && std::isnan(*real)) {
    log::Warning(kTag, "refused to save NaN under \"" + std::string(key) + "\"; the key keeps its value");
    return;
  }
  auto it = values_.find(key);
  // Setting an unchanged value costs no disk write, but after any failed write it is written
  // again, which gives the lost change another chance.
  if (it != values_.end() && allWritesSaved_ && SameValue(it->second, value)) return;
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(value)).first;
  } else {
    it->second = std::move(value);
  }
  if (disk_) commit(disk_->write(key, it->second), [&] { return "writing \"" + std::string(key) + "\""; });
}

void PrefsStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  // After a failed write, a key missing from memory may still have a row in the file, so the
  // delete is sent anyway.
  if (it == values_.end() && allWritesSaved_) return;
  if (it != values_.end()) values_.erase(it);
  if (disk_) commit(disk_->remove(key), [&] { return "deleting \"" + std::string(key) + "\""; });
}

void PrefsStore::DeleteAll() {
  if (values_.empty() && allWritesSaved_) return;
  values_.clear();
  if (disk_) commit(disk_->removeAll(), [] { return std::string("deleting every key"); });
}

std::vector<PrefEntry> PrefsStore::Entries() const {
  std::vector<PrefEntry> result;
  result.reserve(values_.size());
  for (const auto& [key, value] : values_) result.push_back({key, value});
  // Sorted by key so the result does not depend on the map's own order.
  std::sort(result.begin(), result.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  return result;
}

}  // namespace platform
