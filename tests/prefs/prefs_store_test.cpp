/*
 * Tests PrefsStore on real SQLite files in a temporary directory. Most tests write through one
 * store object and read through a second one opened on the same path, which shows that values
 * reached the file and not just memory. Damage, locks and missing permissions are brought about
 * from outside the store, by raw file writes or a separate SQLite connection. The captured log
 * lines add up over a test, so a count of errors covers all the stores opened in it up to that
 * point.
 */
#include "platform/prefs/prefs_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "tests/support/log_capture.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Durability = PrefsStore::Durability;

std::string ReadFile(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, so comparing the result with non-empty
  // text also proves that the file exists.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed by the end of this statement and the
  // bytes are in the file when the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Runs SQL on a store file with a connection of its own, as a hand edit or another program would.
void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The text is copied because SQLite's buffer is freed on the next line. The connection is closed
  // before the final assertion, which returns on failure and would otherwise leave it open. Such a
  // failure ends only this helper; the calling test goes on.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

/// Same type and, for floats, the same bits (so -0 and 0 differ).
::testing::AssertionResult SameEntries(const std::vector<PrefEntry>& actual, const std::vector<PrefEntry>& expected) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << actual.size() << " entries, expected " << expected.size();
  }
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const PrefValue& a = actual[i].value;
    const PrefValue& e = expected[i].value;
    // The type index is compared first, so the float branch reads both sides only when both hold
    // floats. Plain == would not do for them, as it treats -0 and 0 as equal.
    const bool same = a.index() == e.index() &&
                      (std::holds_alternative<float>(a) ? std::bit_cast<std::uint32_t>(std::get<float>(a)) ==
                                                              std::bit_cast<std::uint32_t>(std::get<float>(e))
                                                        : a == e);
    if (actual[i].key != expected[i].key || !same) {
      return ::testing::AssertionFailure()
             << "entry " << i << " is \"" << actual[i].key << "\" = " << ::testing::PrintToString(a) << ", expected \""
             << expected[i].key << "\" = " << ::testing::PrintToString(e);
    }
  }
  return ::testing::AssertionSuccess();
}

/// A fresh directory per test and a log capture that keeps every line.
class PrefsStoreTest : public ::testing::Test {
 protected:
  using Line = testsupport::LogCapture::Line;

  void SetUp() override {
    std::string dir = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and dir holds the real name only after the call.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    dir_ = dir;
    path_ = (dir_ / "prefs.sqlite").string();
  }

  void TearDown() override {
    if (HasFailure()) {
      for (const Line& line : capture_.lines) std::printf("logged: %s\n", line.message.c_str());
    }
    std::error_code ec;
    // One test takes write permission away from the directory, and its files could not be removed
    // without restoring it. The error_code overloads keep a failed clean-up from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::vector<std::string> LinesAt(log::Level level) const {
    std::vector<std::string> found;
    for (const Line& line : capture_.lines) {
      if (line.level == level) found.push_back(line.message);
    }
    return found;
  }

  /// Files of the test directory whose name starts with `prefix`.
  std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    // Directory iteration has no fixed order. After sorting, a database name comes before the same
    // name with "-shm" or "-wal" added, so callers can take the first entry as the database file.
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path dir_;
  std::string path_;
  testsupport::LogCapture capture_;
};

TEST_F(PrefsStoreTest, EveryKindOfValueSurvivesAReopenExactly) {
  // Listed in key order, uppercase before lowercase, because SameEntries compares by position and
  // Entries() returns the keys sorted.
  const std::vector<PrefEntry> values = {
      {"", PrefValue(7)},  // an empty key is a key
      {"Currency", PrefValue(1000)},
      {"denormal", PrefValue(std::numeric_limits<float>::denorm_min())},
      {"emptyText", PrefValue(std::string())},
      {"infinity", PrefValue(std::numeric_limits<float>::infinity())},
      {"intMax", PrefValue(std::numeric_limits<std::int32_t>::max())},
      {"intMin", PrefValue(std::numeric_limits<std::int32_t>::min())},
      {"minusZero", PrefValue(-0.0f)},
      {"tenth", PrefValue(0.1f)},  // not exact in binary: must come back as the same float
      {"text", PrefValue(std::string("Fahrzeug \"Käfer\" ✓"))},
      {"withNul", PrefValue(std::string("a\0b", 3))},
  };
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path_));
    for (const PrefEntry& entry : values) store.Set(entry.key, entry.value);
    EXPECT_TRUE(SameEntries(store.Entries(), values));
  }
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(path_));
  EXPECT_TRUE(SameEntries(reopened.Entries(), values));
  EXPECT_EQ(reopened.GetFloat("tenth"), 0.1f);
  // The explicit length of 3 keeps the byte after the NUL; text handled as a C string would come
  // back as just "a".
  EXPECT_EQ(reopened.GetString("withNul"), std::string("a\0b", 3));
  EXPECT_TRUE(capture_.lines.empty());
}

class PrefsStoreKillTest : public PrefsStoreTest, public ::testing::WithParamInterface<Durability> {};

TEST_P(PrefsStoreKillTest, WritesReturnedBeforeTheProcessIsKilledAreThere) {
  {
    // This store is closed before the fork, because an SQLite connection must not be carried into
    // a child process. The child opens its own.
    PrefsStore store;
    ASSERT_TRUE(store.Open(path_, GetParam()));
    store.SetInt("Currency", 1000);
    store.SetString("doomed", "deleted by the child");
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PrefsStore store;
    // The child leaves through _exit so that it never returns into the test runner or flushes
    // output buffers copied from the parent. Code 2 marks a failed open and appears in the status
    // message below.
    if (!store.Open(path_, GetParam())) ::_exit(2);
    store.SetInt("Currency", 4321);
    store.SetFloat("volume", 0.25f);
    store.DeleteKey("doomed");
    // SIGKILL follows at once and runs no destructors, so nothing that the store might put off
    // until closing would be saved. Each call must have its change in the file by the time it
    // returns, the delete included.
    store.SetString("last", "written just before the kill");
    ::raise(SIGKILL);
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(path_, GetParam()));
  EXPECT_TRUE(SameEntries(reopened.Entries(), {{"Currency", PrefValue(4321)},
                                               {"last", PrefValue(std::string("written just before the kill"))},
                                               {"volume", PrefValue(0.25f)}}));
  EXPECT_TRUE(capture_.lines.empty());
}

// Both settings are held to the same promise here, that finished writes outlive a killed process.
INSTANTIATE_TEST_SUITE_P(BothDurabilities, PrefsStoreKillTest,
                         ::testing::Values(Durability::ProcessCrash, Durability::PowerLoss));

TEST_F(PrefsStoreTest, ReadingAKeyAsAnotherTypeGivesTheDefault) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(path_));
  store.SetInt("int", 5);
  store.SetFloat("float", 2.5f);
  store.SetString("string", "5");

  // Values are never converted: the string "5" does not read as the number 5, nor the int 5 as
  // 5.0. The default of -1 differs from each stored number, so a fallback cannot be mistaken for a
  // hit.
  struct Case {
    const char* key;
    std::int32_t asInt;
    float asFloat;
    std::string asString;
  };
  const Case cases[] = {
      // key       GetInt(-1)  GetFloat(-1)  GetString("none")
      {"int", 5, -1.0f, "none"},
      {"float", -1, 2.5f, "none"},
      {"string", -1, -1.0f, "5"},
      {"absent", -1, -1.0f, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat);
    EXPECT_EQ(store.GetString(c.key, "none"), c.asString);
    EXPECT_EQ(store.HasKey(c.key), std::string_view(c.key) != "absent");
  }
  EXPECT_EQ(store.GetFloat("absent"), 0.0f);
  EXPECT_EQ(store.GetString("absent"), "");
}

TEST_F(PrefsStoreTest, AKeyRewrittenWithAnotherTypeHoldsOnlyTheNewOne) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path_));
    // A key has one value whatever its type. Setting the string drops the int, so GetInt falls
    // back to 0 instead of finding the old 1, and the reopened file must show a single row for the
    // key.
    store.SetInt("Theme2", 1);
    store.SetString("Theme2", "true");
    EXPECT_EQ(store.GetInt("Theme2", 0), 0);
    store.SetFloat("Sound", 1.0f);
    store.SetInt("Sound", 1);
    EXPECT_EQ(store.GetFloat("Sound", -1.0f), -1.0f);
  }
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(path_));
  EXPECT_TRUE(SameEntries(reopened.Entries(), {{"Sound", PrefValue(1)}, {"Theme2", PrefValue(std::string("true"))}}));
}

TEST_F(PrefsStoreTest, DeletesSurviveAReopen) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path_));
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    store.SetString("c", "3");
    store.DeleteKey("b");
    // Deleting a key that does not exist must leave the others alone, as the next block confirms
    // from the file.
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("b"));
  }
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path_));
    EXPECT_TRUE(SameEntries(store.Entries(), {{"a", PrefValue(1)}, {"c", PrefValue(std::string("3"))}}));
    store.DeleteAll();
    EXPECT_TRUE(store.Entries().empty());
  }
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path_));
    EXPECT_TRUE(store.Entries().empty());
    store.SetInt("after", 1);  // the store is usable after a delete-all
  }
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(path_));
  EXPECT_TRUE(SameEntries(reopened.Entries(), {{"after", PrefValue(1)}}));
}

TEST_F(PrefsStoreTest, NaNIsRefusedAndTheKeyKeepsItsValue) {
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path_));
    store.SetFloat("volume", 0.5f);
    // SQLite stores a NaN as NULL, and a NULL row is skipped when a store is opened, so accepting
    // it would lose the key on the next start. The call is refused with a warning, and both memory
    // and file keep 0.5.
    store.SetFloat("volume", std::nanf(""));
    EXPECT_EQ(store.GetFloat("volume"), 0.5f);
  }
  EXPECT_EQ(LinesAt(log::Level::Warning).size(), 1u);
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(path_));
  EXPECT_EQ(reopened.GetFloat("volume"), 0.5f);
}

TEST_F(PrefsStoreTest, EntriesOfTypesTheStoreDoesNotHoldAreSkippedWithOneWarning) {
  { PrefsStore().Open(path_); }
  // The brief open above creates the table. Of the five rows, four do not fit: a blob, a NULL,
  // 4294967296, which is 2^32 and too big for 32 bits, and 1e300, which is beyond the range of a
  // float. Only the 3 is loaded.
  RunSql(path_,
         "INSERT INTO prefs VALUES ('blob', x'0102'), ('null', NULL), ('wide', 4294967296),"
         " ('huge', 1e300), ('kept', 3)");
  PrefsStore store;
  ASSERT_TRUE(store.Open(path_));
  EXPECT_TRUE(SameEntries(store.Entries(), {{"kept", PrefValue(3)}}));
  const auto warnings = LinesAt(log::Level::Warning);
  // The skipped rows are summed up in one line, not logged one by one.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(path_), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("skipped 4"), std::string::npos) << warnings[0];
  EXPECT_TRUE(LinesAt(log::Level::Error).empty());
}

/// Ways a store file can be unusable; each must be kept aside, byte for byte, and replaced.
struct Damage {
  const char* name;
  void (*apply)(const std::string& path);
  bool withJournal;  // a -wal and -shm file lie beside it and must move along
};

// GoogleTest finds this by name and uses it to print the parameter, in place of a dump of the
// struct's bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class PrefsStoreDamageTest : public PrefsStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefsStoreDamageTest, TheFileIsKeptAsideAndAFreshStoreOpensWithOneError) {
  GetParam().apply(path_);
  // Read before Open, which moves the file away and puts a new one at the same path.
  const std::string original = ReadFile(path_);
  if (GetParam().withJournal) {
    WriteFile(path_ + "-wal", "stale journal");
    WriteFile(path_ + "-shm", "stale index");
  }

  PrefsStore store;
  ASSERT_TRUE(store.Open(path_));
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(store.Entries().empty());

  const auto errors = LinesAt(log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  const auto aside = FilesStartingWith("prefs.sqlite.corrupt-");
  ASSERT_FALSE(aside.empty());
  // Compared inside EXPECT_TRUE so that a mismatch does not print kilobytes of binary data.
  EXPECT_TRUE(ReadFile(aside[0]) == original) << "the file kept aside differs from the damaged one";
  EXPECT_NE(errors[0].find(path_), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
  if (GetParam().withJournal) {
    // The database, its -shm and its -wal. SQLite finds a journal by the database's name, so one
    // left behind would be taken to belong to the fresh file.
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), "stale journal");
    EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));  // an index SQLite rebuilds: only its place matters
  }

  store.SetInt("Currency", 1500);
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(path_));
  EXPECT_TRUE(SameEntries(reopened.Entries(), {{"Currency", PrefValue(1500)}}));
  // Still the one error from the first open: the replacement must itself open without complaint.
  EXPECT_EQ(LinesAt(log::Level::Error).size(), 1u);
}

const Damage kDamages[] = {
    {"GarbageBytes",
     [](const std::string& path) {
       std::string bytes;
       // A fixed formula gives the same bytes on each run. The first is 0, whereas an SQLite file
       // starts with the letter S, so this cannot pass for a database.
       for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 251));
       WriteFile(path, bytes);
     },
     true},
    {"DamagedPage",
     [](const std::string& path) {
       {
         // 200 values of 100 bytes take up more than 20,000 bytes, so the file has several
         // 4096-byte pages and the second one is in use. The block closes the store before the
         // file is patched.
         PrefsStore store;
         store.Open(path);
         for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
       }
       // Opening for both reading and writing keeps the existing content; an output-only stream
       // would empty the file first.
       std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
       file.seekp(4096);  // the second page: the header and schema stay readable
       const std::string junk(4096, '\xA5');
       file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
     },
     false},
    {"ForeignTable", [](const std::string& path) { RunSql(path, "CREATE TABLE prefs (a, b, c)"); }, false},
};

// The lambda turns each name into part of the test's name, so the names may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Damages, PrefsStoreDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreTest, TwoDamagedFilesInOneSecondAreBothKept) {
  WriteFile(path_, std::string(2048, 'x'));
  { PrefsStore().Open(path_); }
  // The fresh store left by the first open is removed with its journals, so that the second
  // damaged file takes its place without leftovers beside it.
  fs::remove(path_);
  fs::remove(path_ + "-wal");
  fs::remove(path_ + "-shm");
  WriteFile(path_, std::string(2048, 'y'));
  { PrefsStore().Open(path_); }
  const auto aside = FilesStartingWith("prefs.sqlite.corrupt-");
  // The two opens follow each other closely, so a name made from the time in seconds alone could
  // repeat. The differing contents below show that the second file did not overwrite the first.
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_TRUE(ReadFile(aside[0]) != ReadFile(aside[1]));
}

TEST_F(PrefsStoreTest, AStoreThatCannotBeCreatedCarriesOnInMemory) {
  // An ordinary file stands where a directory is needed, so creating the path fails even for root,
  // which permissions would not stop.
  WriteFile(dir_ / "blocker", "a file where the data directory should be");
  const std::string path = (dir_ / "blocker" / "prefs.sqlite").string();

  PrefsStore store;
  // A false result means that nothing will be saved, not that the store is unusable: reads and
  // writes go on in memory.
  EXPECT_FALSE(store.Open(path));
  EXPECT_FALSE(store.persistent());
  const auto errors = LinesAt(log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];

  store.SetInt("Currency", 900);
  store.SetString("Sound", "false");
  EXPECT_EQ(store.GetInt("Currency"), 900);
  EXPECT_EQ(store.GetString("Sound"), "false");
  EXPECT_EQ(LinesAt(log::Level::Error).size(), 1u);  // writes in memory do not complain again
}

TEST_F(PrefsStoreTest, WritesBlockedByAnotherWriterStayInMemoryAndAreSavedByALaterWrite) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(path_));
  store.SetInt("Currency", 1000);

  sqlite3* other = nullptr;  // another instance of the game holding the write lock past the busy time-out
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  // The lock makes the two writes below fail once their wait runs out, while the values still have
  // to be readable from the store's memory.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetInt("Currency", 1200);
  store.SetString("Sound", "false");
  EXPECT_EQ(store.GetInt("Currency"), 1200);
  EXPECT_EQ(LinesAt(log::Level::Error).size(), 1u);  // one line for the run of failures
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  store.SetInt("Currency", 1200);  // the same value again: written now, not skipped as unchanged
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(path_));
  // Only the key that was set again is in the file. "Sound" was not written after the lock was
  // released, so it exists just in the first store's memory.
  EXPECT_TRUE(SameEntries(reopened.Entries(), {{"Currency", PrefValue(1200)}}));
  const auto errors = LinesAt(log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(path_), std::string::npos) << errors[0];
}

TEST_F(PrefsStoreTest, AMissingDataDirectoryIsCreated) {
  // Neither "data" nor "crashgame" exists yet, so more than one level has to be created.
  const std::string path = (dir_ / "data" / "crashgame" / "prefs.sqlite").string();
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("SessionCount", 1);
  }
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(path));
  EXPECT_EQ(reopened.GetInt("SessionCount"), 1);
}

// Permissions do not stop root, so these two only run as an ordinary user.
TEST_F(PrefsStoreTest, AReadOnlyDirectoryCarriesOnInMemory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  // The directory can still be listed and entered, but no file can be created in it. TearDown
  // gives the permission back.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  PrefsStore store;
  EXPECT_FALSE(store.Open(path_));
  EXPECT_EQ(LinesAt(log::Level::Error).size(), 1u);
  store.SetInt("Currency", 10);
  EXPECT_EQ(store.GetInt("Currency"), 10);
}

TEST_F(PrefsStoreTest, AReadOnlyFileIsReadButLeftUntouched) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only files";
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path_));
    store.SetInt("Currency", 2500);
  }
  const std::string original = ReadFile(path_);
  fs::permissions(path_, fs::perms::owner_read);
  PrefsStore store;
  EXPECT_FALSE(store.Open(path_));
  // Open returns false because changes cannot be saved, but the values already in the file are
  // loaded all the same.
  EXPECT_EQ(store.GetInt("Currency"), 2500);
  store.SetInt("Currency", 1);
  EXPECT_EQ(store.GetInt("Currency"), 1);
  EXPECT_EQ(LinesAt(log::Level::Error).size(), 1u);
  EXPECT_EQ(ReadFile(path_), original);
  // A file that cannot be written is not a damaged one, so it must stay in its place and not be
  // set aside.
  EXPECT_TRUE(FilesStartingWith("prefs.sqlite.corrupt-").empty());
}

}  // namespace
}  // namespace platform
