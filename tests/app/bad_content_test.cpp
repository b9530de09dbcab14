// Bad content, bad script values and bad files through the real executable: whatever the input, the
// game ends with the status of the contract and one line that says where the fault is, and it never
// aborts. Each table row is an input a probe once crashed, hung or silently mangled the game with.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/game_process.hpp"

using namespace apptest;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Starts the real executable on spoiled assets, unsuitable script values or awkward files and
// checks its exit status and error text. Helpers copy the assets into a temporary folder and
// damage one spot there; a parameterised test runs the table of such cases, and single tests cover
// prefab loops, deep settings files, dump targets and the lock on the saves. Status 2 is expected
// for faults in the script, the settings file or a dump target, and status 3 for content that
// cannot be loaded or a data folder in use. Each test has its own temporary home, and the spoiling
// must be finished before the game starts.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Throws on malformed JSON, so it suits files that are still sound, not ones already spoiled.
Json ReadJson(const fs::path& path) { return Json::parse(ReadAll(path)); }
// The stream is a temporary that is destroyed at the end of the statement, so the text is flushed
// and the file closed before a game reads it. Existing content is replaced.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
void WriteJson(const fs::path& path, const Json& j) { WriteText(path, j.dump(1)); }

/// The first component object of class `cls` anywhere in `j`.
Json* FindComponent(Json& j, const std::string& cls) {
  // The node itself is tested before its children, so the outermost and earliest match wins. The
  // pointer leads into `j` and is good only while `j` lives and is not restructured.
  if (j.is_object() && j.contains("class") && j["class"] == cls) return &j;
  // Covers arrays and objects alike; for an object the loop visits the values. Numbers, texts and
  // null end the search on that branch.
  if (j.is_structured())
    for (auto& child : j)
      if (Json* found = FindComponent(child, cls)) return found;
  return nullptr;
}

/// A copy of the game's assets to spoil: the JSON folders copied, the media linked.
fs::path SpoilableAssets(const TempDir& home) {
  const fs::path source = CRASHGAME_SOURCE_ASSETS;
  const fs::path copy = fs::path(home.path()) / "assets";
  fs::create_directories(copy);
  for (const auto& entry : fs::directory_iterator(source)) {
    const fs::path to = copy / entry.path().filename();
    const std::string name = entry.path().filename().string();
    // These two folders are links into the source assets, so a case must never write below them:
    // the change would land in the real files. Everything else is a copy and free to spoil.
    if (name == "meshes" || name == "sounds")
      fs::create_directory_symlink(entry.path(), to);
    else
      fs::copy(entry.path(), to, fs::copy_options::recursive);
  }
  return copy;
}

/// The scene file the game starts with: the first of the build list that exists.
fs::path FirstScene(const fs::path& assets) {
  const Json build = ReadJson(assets / "build.json");
  // Listed names without a file are passed over; if none has one, the empty path is returned.
  for (const auto& name : build["scenes"]) {
    fs::path file = assets / "scenes" / (name.get<std::string>() + ".json");
    if (fs::exists(file)) return file;
  }
  return {};
}

// Changes the first component of the class in the file, adding the field if it is not written
// there.
void SetField(const fs::path& file, const std::string& cls, const std::string& field, const Json& value) {
  Json j = ReadJson(file);
  Json* component = FindComponent(j, cls);
  // ASSERT leaves this helper only, not the test that called it: the failure is recorded, the file
  // stays as it was, and the game still runs.
  ASSERT_NE(component, nullptr) << cls << " in " << file;
  (*component)[field] = value;
  WriteJson(file, j);
}

// One row of the table: `spoil` damages a fresh copy of the assets, `script` chooses how the game
// is driven, and `status` and `fragments` are what must come out.
struct ContentCase {
  // Becomes part of the test's name, so GoogleTest needs it to be unique and made of letters,
  // digits and underscores.
  const char* name;
  std::function<void(const fs::path& assets)> spoil;
  std::string script;  ///< run with --script; empty: --demo
  int status;
  std::vector<std::string> fragments;  ///< each in the last line of standard error
};

class BadContentTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(BadContentTest, EndsWithTheStatusAndOneLineNamingTheFault) {
  const ContentCase& c = GetParam();
  TempDir home;
  const fs::path assets = SpoilableAssets(home);
  c.spoil(assets);
  // The data folder lies inside the temporary home, so no case sees the saves of another, and the
  // fixed seed is the same for all rows.
  std::vector<std::string> args = {"--headless", "--assets", assets.string(), "--data-dir", home.path() + "/game",
                                   "--seed", "1"};
  if (!c.script.empty()) {
    args.push_back("--script");
    args.push_back(home.Write("s.txt", c.script));
  } else {
    args.push_back("--demo");
  }
  GameRun run = RunGame(args, home);
  EXPECT_EQ(run.status, c.status) << run.err;
  auto lines = Lines(run.err);
  // Has to stop the test here, because back() on an empty vector is undefined.
  ASSERT_FALSE(lines.empty());
  // Pieces of the line are matched, not the whole, because object indexes and byte positions in
  // between depend on the assets.
  for (const std::string& fragment : c.fragments)
    EXPECT_NE(lines.back().find(fragment), std::string::npos) << fragment << "\n" << run.err;
}

// Puts all the openings first and then all the closings: depth 2 with "[" and "]" gives "[[]]".
std::string Nested(int depth, const std::string& open, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

const std::string kToTheMenu = "until visible @C_GameManager.mainMenu timeout 10\n";

// Rows with spoiled files expect status 3, and rows whose script holds an unfit value expect 2.
// The big numbers are valid JSON that does not fit the target: 4294967296 is 2^32 and would turn
// into 0 if cut down to 32 bits, so it has to be refused with the allowed range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadContentTest,
    ::testing::Values(
        ContentCase{"AReferenceHoldingAnObject",
                    [](const fs::path& a) { SetField(a / "scenes/Theme1.json", "C_InputManager", "gas", Json::object()); },
                    "wait 5\n", 3, {"scenes/Theme1.json: /objects/", "/components/0/gas: expected a reference text"}},
        ContentCase{"AnExternalReferenceInAFile",
                    [](const fs::path& a) {
                      // The double braces build an object with the single key "$external", so the
                      // field holds an object where a text belongs.
                      SetField(a / "scenes/Theme1.json", "C_GameManager", "spawnPoint", Json{{"$external", "x"}});
                    },
                    "wait 5\n", 3, {"scenes/Theme1.json: /objects/", "/spawnPoint: expected a reference text"}},
        ContentCase{"AReferenceOfTheWrongTypeLoadedDuringPlay",
                    [](const fs::path& a) { SetField(a / "scenes/Theme2.json", "C_InputManager", "gas", 7); },
                    "call C_API.NextLevel 2\nwait 1\n", 3,
                    {"s.txt:1: scene load failed: scenes/Theme2.json: /objects/", "/components/0/gas: expected a reference"}},
        ContentCase{"LayerIgnoreAsANumber",
                    [](const fs::path& a) {
                      Json j = ReadJson(a / "layers.json");
                      // The file stays well-formed JSON, so it is the type of the entry that must
                      // be caught, and the message gives its path and the type found.
                      j["ignore"] = 5;
                      WriteJson(a / "layers.json", j);
                    },
                    "wait 1\n", 3, {"layers.json: /ignore: expected an array, found an integer"}},
        ContentCase{"LayerIgnoreAsText",
                    [](const fs::path& a) {
                      Json j = ReadJson(a / "layers.json");
                      j["ignore"] = "none";
                      WriteJson(a / "layers.json", j);
                    },
                    "wait 1\n", 3, {"layers.json: /ignore: expected an array, found a string"}},
        ContentCase{"LayerTagsAsAnObject",
                    [](const fs::path& a) {
                      Json j = ReadJson(a / "layers.json");
                      j["tags"] = Json{{"a", 1}};
                      WriteJson(a / "layers.json", j);
                    },
                    "wait 1\n", 3, {"layers.json: /tags: expected an array, found an object"}},
        ContentCase{"ASceneNameTooLongForTheFileSystemIsNoSceneFile",
                    [](const fs::path& a) {
                      Json j = ReadJson(a / "build.json");
                      // Put first in the list, so the game meets this name before any usable one.
                      // File systems commonly allow 255 bytes for a name, so looking it up gives
                      // an error and not a plain "not found". The run must still end with status
                      // 0.
                      j["scenes"].insert(j["scenes"].begin(), std::string(5000, 'x'));
                      WriteJson(a / "build.json", j);
                    },
                    "print scene\n", 0, {"assets: "}},
        ContentCase{"ObjectsNested30000Deep",
                    [](const fs::path& a) {
                      // Written as text, since dumping a Json value this deep would recurse once
                      // per level in the test itself. Each repetition opens an object and an
                      // array, two levels, so the limit of 256 is passed after about 128 of the
                      // 30000.
                      WriteText(FirstScene(a),
                                R"({"objects":[)" + Nested(30000, R"({"name":"n","children":[)", "]}") + "]}");
                    },
                    "wait 1\n", 3, {"scene: scenes/", ".json: nested deeper than 256 levels at byte "}},
        ContentCase{"ACatalogueOfTheWrongType",
                    [](const fs::path& a) {
                      // With no script in this row the game runs with --demo, as in the other
                      // catalogue and settings rows.
                      WriteText(a / "ScriptableObjects/C_PlayerVehicles.json",
                                R"({"class": "C_PlayerVehicles", "vehicles": 3})");
                    },
                    "", 3, {"ScriptableObjects/C_PlayerVehicles.json: /vehicles: expected an array"}},
        ContentCase{"ATruncatedCatalogue",
                    [](const fs::path& a) {
                      const fs::path file = a / "ScriptableObjects/C_PlayerVehicles.json";
                      // Read in full before writing, because opening the file for writing empties
                      // it. Half of the text leaves brackets open, so this fails in the parser and
                      // not in a type check.
                      const std::string text = ReadAll(file);
                      WriteText(file, text.substr(0, text.size() / 2));
                    },
                    "", 3, {"ScriptableObjects/C_PlayerVehicles.json: malformed JSON"}},
        ContentCase{"AnEmptyCatalogue",
                    [](const fs::path& a) {
                      // The type is right here, a list; it is the rule that a catalogue must offer
                      // at least one vehicle that is broken.
                      WriteText(a / "ScriptableObjects/C_PlayerVehicles.json",
                                R"({"class": "C_PlayerVehicles", "vehicles": []})");
                    },
                    "", 3, {"ScriptableObjects/C_PlayerVehicles.json: /vehicles: the catalogue lists no vehicle"}},
        ContentCase{"ABrokenSettingsAsset",
                    [](const fs::path& a) {
                      SetField(a / "ScriptableObjects/C_Settings.json", "C_Settings", "targetFrameRate", "fast");
                    },
                    "", 3, {"ScriptableObjects/C_Settings.json: /targetFrameRate: expected an integer"}},
        // Script values that do not fit where they go are script errors on their line.
        ContentCase{"ASetOfAReferenceToAnObject", [](const fs::path&) {},
                    kToTheMenu + "set @C_InputManager.gas {}\n", 2,
                    {"s.txt:2: set @C_InputManager.gas: /gas: expected a reference text or null, found an object"}},
        ContentCase{"AnIntegerFieldBeyondItsType", [](const fs::path&) {}, kToTheMenu + "set @C_GameManager.score 18446744073709551615\n", 2,
                    {"s.txt:2: ", "/score: the integer 18446744073709551615 is out of range"}},
        ContentCase{"AFloatFieldBeyondItsType", [](const fs::path&) {},
                    kToTheMenu + "set @C_GameManager.maxDistance 1e300\n", 2,
                    {"s.txt:2: ", "/maxDistance: the number 1e+300 is out of range"}},
        ContentCase{"AnOperationArgumentBeyondItsType", [](const fs::path&) {},
                    "call C_API.AddCurrency 4294967296\n", 2,
                    {"s.txt:1: expected an integer from -2147483648 to 2147483647 as the argument, got 4294967296"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadContent, TheSelfInclusionOfAPrefabNamesItsOwnFile) {
  TempDir home;
  const fs::path assets = SpoilableAssets(home);
  // The file's only child is an instance of the same file, so loading it without a check would
  // never end. References leave out ".json", while the message must name the file with it.
  WriteText(assets / "prefabs/loop.json", R"({"name": "loop", "children": [{"prefab": "prefabs/loop"}]})");
  Json scene = ReadJson(FirstScene(assets));
  scene["objects"].push_back(Json{{"prefab", "prefabs/loop"}});
  WriteJson(FirstScene(assets), scene);
  GameRun run = RunGame({"--headless", "--assets", assets.string(), "--data-dir", home.path() + "/game", "--script",
                         home.Write("s.txt", "wait 1\n")},
                        home);
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_NE(run.err.find("(prefabs/loop.json: the prefab contains itself)"), std::string::npos) << run.err;
  // The folder must appear once in the reported path, although the reference already begins with
  // "prefabs/".
  EXPECT_EQ(run.err.find("prefabs/prefabs/"), std::string::npos) << run.err;
}

TEST(BadContent, ASettingsFileNestedTooDeepIsOneLineAndExit2) {
  TempDir home;
  // Here each bracket is one level, so 100000 of them go far beyond the limit of 256.
  const std::string settings = home.Write("settings.json", R"({"windowWidth": )" + Nested(100000, "[", "]") + "}");
  GameRun run = RunGame({"--headless", "--demo", "--settings", settings, "--data-dir", home.path() + "/game"}, home);
  EXPECT_EQ(run.status, 2);
  auto lines = Lines(run.err);
  // Stricter than the table, which looks at the last line only: nothing else may be printed.
  // ASSERT also guards the access to lines[0].
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_NE(lines[0].find("settings.json: nested deeper than 256 levels"), std::string::npos) << run.err;
}

/// The plain fixture (engine components only) with a script, in the real executable.
GameRun RunPlain(const TempDir& home, const std::string& script) {
  // The script always goes to s.txt and the saves to the "game" folder of the given home, so a
  // second call with the same home finds what the first one saved.
  return RunGame({"--headless", "--script", home.Write("s.txt", script), "--assets", Fixture("plain"), "--data-dir",
                  home.path() + "/game"},
                 home);
}

TEST(BadContent, DumpReplacesOnlyARegularFileOrANewNameInAFolderThatExists) {
  TempDir home;
  const fs::path dir = home.path();
  WriteText(dir / "kept.txt", "the player's notes");
  // Writing through this link would overwrite the notes in kept.txt.
  fs::create_symlink(dir / "kept.txt", dir / "link.json");
  // Opening a FIFO for writing blocks until somebody reads from it, and nobody does here, so a
  // dump that simply opened its target would hang.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0644), 0);
  fs::create_directory(dir / "folder.json");
  WriteText(dir / "old.json", "old");

  struct Case {
    std::string target;
    int status;
  } cases[] = {
      {(dir / "link.json").string(), 2},       {(dir / "fifo.json").string(), 2},
      {(dir / "folder.json").string(), 2},     {(dir / "missing/new.json").string(), 2},
      {(dir / "old.json").string(), 0},        {(dir / "new.json").string(), 0},
  };
  for (const Case& c : cases) {
    GameRun run = RunPlain(home, "wait 0.1\ndump " + c.target + "\n");
    EXPECT_EQ(run.status, c.status) << c.target << "\n" << run.err;
    if (c.status == 2) {
      EXPECT_NE(Lines(run.err).back().find("s.txt:2: cannot write " + c.target), std::string::npos) << run.err;
    }
  }
  // A refused target must still be the same kind of thing as before; renaming a finished file over
  // the link or the FIFO would have replaced it.
  EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
  EXPECT_EQ(ReadAll(dir / "kept.txt"), "the player's notes");
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.json"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.json"));
  // The refusal must not create the folder on the way either.
  EXPECT_FALSE(fs::exists(dir / "missing"));
  for (const char* written : {"old.json", "new.json"}) {
    Json state = Json::parse(ReadAll(dir / written));
    EXPECT_EQ(state["scene"], "Plain") << written;
    // Other users must be able to read the result. A file made with mkstemp has mode 0600 and
    // would fail here if it were renamed into place unchanged.
    EXPECT_EQ(fs::status(dir / written).permissions() & fs::perms::others_read, fs::perms::others_read);
  }
  // Looks for names that contain the target's name plus a further suffix, the mark of a temporary
  // file not cleaned up after writing new.json.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".new.json."), std::string::npos) << "a temporary file is left";
}

TEST(BadContent, ASecondGameOnTheSameDataFolderSaysSoAndLeavesTheFirstAlone) {
  TempDir home;
  const fs::path data = fs::path(home.path()) / "game";
  {
    // This run ends before the second starts; it is there to leave a lock file and a saved 4321 in
    // the data folder.
    GameRun first = RunPlain(home, "set prefs.Currency 4321\n");
    ASSERT_EQ(first.status, 0) << first.err;
  }
  // The running first game, as far as the second can tell: the lock on the data folder is held.
  int fd = ::open((data / "crashgame.lock").c_str(), O_RDWR);
  // Opened without O_CREAT, so this also fails if the first run left no lock file.
  ASSERT_GE(fd, 0);
  // flock ties the lock to this open file, so the test process holds it until the descriptor is
  // closed. LOCK_NB makes a lock held elsewhere fail at once instead of blocking the test.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const std::string store = ReadAll(data / "prefs.sqlite");
  GameRun second = RunPlain(home, "set prefs.Currency 1\n");
  EXPECT_EQ(second.status, 3);
  auto lines = Lines(second.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("another crashgame is playing with the saves in " + data.string()), std::string::npos)
      << second.err;
  // Compared byte for byte, so the refused game must not have touched the store at all, not merely
  // failed to save its 1.
  EXPECT_EQ(ReadAll(data / "prefs.sqlite"), store);
  ::close(fd);

  // Closing the descriptor has released the lock, so the same folder is usable again, and it still
  // holds the first game's 4321.
  GameRun after = RunPlain(home, "print prefs.Currency\n");
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(after.out, "prefs.Currency = 4321\n");
}

}  // namespace
