#pragma once
// Automation scripts: one command per line (shared/automation.md), parsed whole before the game
// starts so that a typo on line 40 is reported before 39 lines have run.
//
// Words are separated by blanks; a word in double quotes may hold blanks ("/Canvas/Main Menu").
// `#` at the start of a line or after a blank (outside quotes) starts a comment. JSON values run to
// the end of the line.

#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace crashgame::app {

using Json = nlohmann::json;

/// A malformed command or expression; the message says what is wrong, without the line number.
class ScriptSyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A target or expression: a root, then fields (`.name`) and indices (`[i]`).
struct Expr {
  enum class Root {
    Instance,       ///< @Class: the live instance of a component class (`name` = class)
    Path,           ///< /A/B/C: a scene object by its path (`name` = path)
    Static,         ///< Class.field: a static field (`name` = class; the first access is the field)
    Prefs,          ///< prefs.KEY (`name` = key)
    AllPrefs,       ///< prefs
    Scene,          ///< scene: the active scene's name
    Toasts,         ///< toasts
    OpenedUrls,     ///< opened_urls
    Ads,            ///< ads
    Notifications,  ///< notifications
    Time,           ///< time: game seconds
    Settings,       ///< settings: the settings in force (addresses resolved)
    Clock,          ///< clock: the device's wall clock {"local", "utc", "offsetHours"}
  };
  struct Access {
    std::string field;  ///< empty for an index
    int index = -1;
  };
  Root root = Root::Scene;
  std::string name;
  std::vector<Access> accesses;
  std::string text;  ///< as written
};

/// Parses one expression word (no blanks outside quotes). Throws ScriptSyntaxError.
Expr ParseExpr(std::string_view text);

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains };
std::optional<CompareOp> ParseCompareOp(std::string_view word);
std::string_view CompareOpText(CompareOp op);

struct Comparison {
  Expr left;
  CompareOp op = CompareOp::Equal;
  Json right;
};

struct Condition {
  enum class Kind { Visible, Hidden, Scene, Compare };
  Kind kind = Kind::Compare;
  Expr target;        ///< Visible, Hidden
  std::string scene;  ///< Scene
  Comparison compare;
};

struct Command {
  enum class Kind {
    Wait,
    Frames,
    Until,
    Click,
    Down,
    Up,
    Hold,
    Release,
    Key,
    Print,
    Expect,
    Call,
    Set,
    Ad,
    Network,
    Clock,
    Screenshot,
    Dump,
    Quit,
    Fail,
  };
  Kind kind = Kind::Quit;
  int line = 0;
  std::string text;  ///< the command as written, comment removed

  double number = 0;  ///< wait: seconds; frames: count; clock: hours; until: time-out seconds
  Expr expr;          ///< click/down/up/print/set target; call target (not for static calls)
  Condition condition;
  Comparison comparison;
  std::optional<Json> value;  ///< set: the value; call: the argument
  /// key: name and action ("down", "up", "tap"); ad: kind and behaviour; network: state;
  /// call: operation (and the class in `className` for static calls); screenshot/dump: file;
  /// print: label; fail: message.
  std::string word, word2;
  std::string className;  ///< call Class.OPERATION
};

struct Script {
  std::string name;  ///< shown before the line number in every failure
  std::vector<Command> commands;
};

/// Reads every line of `in`. On a malformed line, or a stream that fails to read, returns false with
/// the failure line "NAME:LINE: message" in `error`.
bool ParseScript(const std::string& name, std::istream& in, Script& script, std::string& error);

}  // namespace crashgame::app
