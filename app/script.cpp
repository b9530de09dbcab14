/*
 * Turns script text into a list of Command values; nothing is executed here. ParseScript cuts the
 * comment and outer blanks off a line and hands the remainder to ParseCommand, which looks up the
 * verb and reads its arguments through a Words cursor. Targets go through ParseExpr, right-hand
 * values and call arguments through ParseJsonValue. The helpers report trouble by throwing
 * ScriptSyntaxError without a position, and ParseScript adds the script name and line number. The
 * parsing position lives in local cursors, so the only static data are lookup tables that are not
 * changed once built.
 */
#include "app/script.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/core/json_limits.hpp"

namespace crashgame::app {
namespace {

// Counting '\r' as a blank lets Trim drop the one that getline leaves at the end of a CRLF line.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// The cast matters because isalnum is undefined for negative values, which a byte above 127 can be
// when char is signed.
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

/// The line without its comment.
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // A backslash inside quotes hides the next character, so the \" in a JSON text does not end
    // the quoted part and a later # stays data.
    if (c == '\\' && quoted) {
      ++i;
    } else if (c == '"') {
      // Requiring a blank before # keeps it inside words: `a#b` stays whole, while `print scene #
      // now` is cut to `print scene ` and the caller trims the blank.
      quoted = !quoted;
    } else if (c == '#' && !quoted && (i == 0 || IsBlank(line[i - 1]))) {
      return line.substr(0, i);
    }
  }
  return line;
}

/// Reads words off a line; a word in double quotes may hold blanks.
class Words {
 public:
  // Keeps a view, not a copy, so the text must outlive the cursor.
  explicit Words(std::string_view s) : s_(s) {}
  // Returns nullopt only at the end of the text; a written "" gives an empty word instead. Quotes
  // are dropped and may open in the middle of a word, so /Canvas/"Main Menu"/Play reads as the
  // single word /Canvas/Main Menu/Play.
  std::optional<std::string> Next() {
    SkipBlanks();
    if (pos_ >= s_.size()) return std::nullopt;
    std::string word;
    bool quoted = false;
    while (pos_ < s_.size() && (quoted || !IsBlank(s_[pos_]))) {
      char c = s_[pos_++];
      if (c == '"')
        quoted = !quoted;
      else
        word += c;
    }
    if (quoted) throw ScriptSyntaxError("unclosed double quote");
    return word;
  }
  std::string Need(const char* what) {
    auto w = Next();
    if (!w) throw ScriptSyntaxError(std::string("missing ") + what);
    return *w;
  }
  // Gives the unread text with its quotes intact, which ParseJsonValue needs to recognise JSON
  // texts. It does not consume that text, so calling End() afterwards would reject it.
  std::string_view Rest() {
    SkipBlanks();
    return Trim(s_.substr(pos_));
  }
  // Rejects leftover words, so a surplus argument is an error instead of being ignored.
  void End() {
    if (auto extra = Next()) throw ScriptSyntaxError("unexpected '" + *extra + "'");
  }

 private:
  void SkipBlanks() {
    while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
  }
  std::string_view s_;
  std::size_t pos_ = 0;
};

/// Bounds that keep a script finite and its numbers meaningful: a day of game time, a day of
/// frames at 60 per second, a century of clock shift.
constexpr double kMaxSeconds = 86400;
// Works out to 86400 * 60 = 5,184,000 frames.
constexpr double kMaxFrames = kMaxSeconds * 60;
constexpr double kMaxClockHours = 100 * 8766;

// The whole word must be a number: `5s` fails because strtod stops at the s. The empty word needs
// its own test, since strtod then stops at the terminator just as it does after a good number.
// isfinite refuses `inf`, `nan` and overflows such as 1e999, so callers can rely on plain range
// comparisons.
double ParseNumber(const std::string& word, const char* what) {
  char* end = nullptr;
  double v = std::strtod(word.c_str(), &end);
  if (word.empty() || *end != '\0' || !std::isfinite(v))
    throw ScriptSyntaxError(std::string("expected ") + what + ", found '" + word + "'");
  return v;
}

Json ParseJsonValue(std::string_view text) {
  if (text.empty()) throw ScriptSyntaxError("missing the JSON value");
  // The depth is checked before parsing, so text nested too deeply never reaches the parser.
  if (platform::JsonTooDeepAt(text))
    throw ScriptSyntaxError("the JSON value is nested deeper than " + std::to_string(platform::kMaxJsonDepth) + " levels");
  // With exceptions turned off, malformed text comes back as a discarded value, which becomes a
  // ScriptSyntaxError that ParseScript can catch.
  Json v = Json::parse(text, nullptr, false);
  if (v.is_discarded())
    throw ScriptSyntaxError("'" + std::string(text) + "' is not a JSON value (texts need double quotes)");
  return v;
}

// The left side and the operator are single words, so blanks must surround the operator. The right
// side is the rest of the line and may hold blanks, as in `@Shop.items == [1, 2]`.
Comparison ParseComparison(Words& words) {
  Comparison c;
  c.left = ParseExpr(words.Need("the expression"));
  std::string op = words.Need("the comparison (== != < <= > >= contains)");
  auto parsed = ParseCompareOp(op);
  if (!parsed) throw ScriptSyntaxError("unknown comparison '" + op + "' (use == != < <= > >= contains)");
  c.op = *parsed;
  c.right = ParseJsonValue(words.Rest());
  return c;
}

/// Splits a trailing "timeout S" off `text`.
std::string_view TakeTimeout(std::string_view text, double& timeout) {
  // Searching from the right finds the last "timeout". From `visible /Menu timeout 5` this returns
  // `visible /Menu` and sets timeout to 5. When there is no such suffix, the text is returned
  // whole and timeout keeps the caller's value.
  auto at = text.rfind("timeout");
  if (at == std::string_view::npos || (at > 0 && !IsBlank(text[at - 1]))) return text;
  std::string_view after = Trim(text.substr(at + 7));
  // A suffix is exactly one word after "timeout"; with none or several, the word is taken as part
  // of the condition.
  if (after.empty() || after.find_first_of(" \t") != std::string_view::npos) return text;
  timeout = ParseNumber(std::string(after), "the time-out in seconds");
  if (timeout < 0) throw ScriptSyntaxError("the time-out must not be negative");
  if (timeout > kMaxSeconds)
    throw ScriptSyntaxError("the time-out is at most " + std::to_string(static_cast<int>(kMaxSeconds)) +
                            " seconds (a day), found '" + std::string(after) + "'");
  return Trim(text.substr(0, at));
}

Condition ParseCondition(std::string_view text) {
  Condition cond;
  Words words(text);
  std::string first = words.Need("the condition");
  if (first == "visible" || first == "hidden") {
    cond.kind = first == "visible" ? Condition::Kind::Visible : Condition::Kind::Hidden;
    cond.target = ParseExpr(words.Need("the target"));
    words.End();
    return cond;
  }
  // `scene` has two forms: `scene Shop` names a scene, while `scene == "Shop"` is an ordinary
  // comparison. A second cursor looks at the next word, and an operator there selects the
  // comparison. A bare `scene` also falls through and fails there for lack of an operator.
  if (first == "scene") {
    Words peek(words.Rest());
    auto second = peek.Next();
    if (second && !ParseCompareOp(*second)) {
      cond.kind = Condition::Kind::Scene;
      cond.scene = *second;
      peek.End();
      return cond;
    }
  }
  // Starts again from the beginning because the first word, already taken from `words`, is the
  // left side of the comparison.
  Words all(text);
  cond.kind = Condition::Kind::Compare;
  cond.compare = ParseComparison(all);
  return cond;
}

// Serves both the verb lookup and the command list in the "unknown command" message, so the two
// cannot drift apart. A new verb also needs its Kind and a case in ParseCommand.
const std::vector<std::pair<std::string_view, Command::Kind>>& CommandWords() {
  using K = Command::Kind;
  static const std::vector<std::pair<std::string_view, K>> words = {
      {"wait", K::Wait},
      {"frames", K::Frames},
      {"until", K::Until},
      {"click", K::Click},
      {"down", K::Down},
      {"up", K::Up},
      {"hold", K::Hold},
      {"release", K::Release},
      {"key", K::Key},
      {"print", K::Print},
      {"expect", K::Expect},
      {"call", K::Call},
      {"set", K::Set},
      {"ad", K::Ad},
      {"network", K::Network},
      {"clock", K::Clock},
      {"screenshot", K::Screenshot},
      {"dump", K::Dump},
      {"quit", K::Quit},
      {"fail", K::Fail},
  };
  return words;
}

// Splits at the last dot: `@Shop.items[0].Buy` gives the operation Buy on the target
// `@Shop.items[0]`, and `Shop.Buy` gives Buy on the class Shop. Only one of expr and className is
// filled, depending on whether the head starts with @ or /.
void ParseCall(Words& words, Command& c) {
  std::string target = words.Need("the target and operation (TARGET.OPERATION or Class.OPERATION)");
  auto dot = target.rfind('.');
  auto slash = target.rfind('/');
  // A dot before the last slash belongs to an object name, so `/Menu.v2/Play` has no operation and
  // is refused.
  if (dot == std::string::npos || dot + 1 == target.size() || (slash != std::string::npos && dot < slash))
    throw ScriptSyntaxError("expected TARGET.OPERATION or Class.OPERATION, found '" + target + "'");
  c.word = target.substr(dot + 1);
  for (char ch : c.word)
    if (!IsIdentChar(ch)) throw ScriptSyntaxError("'" + c.word + "' is not an operation name");
  std::string head = target.substr(0, dot);
  if (head.front() == '@' || head.front() == '/') {
    c.expr = ParseExpr(head);
  } else {
    for (char ch : head)
      if (!IsIdentChar(ch)) throw ScriptSyntaxError("'" + head + "' is not a class name");
    c.className = head;
  }
  std::string_view arg = words.Rest();
  // Without an argument, value stays unset, which differs from an explicit `null`, stored as a
  // JSON null.
  if (!arg.empty()) c.value = ParseJsonValue(arg);
}

Command ParseCommand(std::string_view text) {
  Words words(text);
  // Dereferenced unchecked, so text must hold at least one word; ParseScript guarantees this by
  // skipping lines that are empty after trimming.
  std::string verb = *words.Next();
  Command c;
  c.text = std::string(text);
  const Command::Kind* kind = nullptr;
  for (auto& [w, k] : CommandWords())
    if (w == verb) kind = &k;
  if (!kind) {
    std::string list;
    for (auto& [w, k] : CommandWords()) list += (list.empty() ? "" : ", ") + std::string(w);
    throw ScriptSyntaxError("unknown command '" + verb + "' (commands: " + list + ")");
  }
  c.kind = *kind;
  using K = Command::Kind;
  // Each case must account for the whole line, either by calling End() or by taking Rest() as its
  // last argument.
  switch (c.kind) {
    case K::Wait: {
      std::string seconds = words.Need("the seconds");
      c.number = ParseNumber(seconds, "seconds");
      if (c.number < 0) throw ScriptSyntaxError("wait needs seconds >= 0");
      if (c.number > kMaxSeconds)
        throw ScriptSyntaxError("wait is at most " + std::to_string(static_cast<int>(kMaxSeconds)) +
                                " seconds (a day), found '" + seconds + "'");
      words.End();
      break;
    }
    case K::Frames: {
      std::string n = words.Need("the number of frames");
      c.number = ParseNumber(n, "a number of frames");
      // Comparing with the floor refuses fractions: 2.5 differs from 2, while 1e3 passes as 1000.
      if (c.number < 0 || c.number != std::floor(c.number))
        throw ScriptSyntaxError("expected a whole number of frames, found '" + n + "'");
      if (c.number > kMaxFrames)
        throw ScriptSyntaxError("at most " + std::to_string(static_cast<long>(kMaxFrames)) +
                                " frames (a day at 60 per second), found '" + n + "'");
      words.End();
      break;
    }
    case K::Until: {
      // The default has to be set first, because TakeTimeout overwrites it only when the line
      // gives a time-out.
      c.number = 60.0;
      c.condition = ParseCondition(TakeTimeout(words.Rest(), c.number));
      break;
    }
    case K::Click:
    case K::Down:
    case K::Up:
      c.expr = ParseExpr(words.Need("the target"));
      words.End();
      break;
    case K::Hold:
    case K::Release:
    case K::Quit:
      words.End();
      break;
    // Only the action is checked here; the key name is passed on as written.
    case K::Key:
      c.word = words.Need("the key name");
      c.word2 = words.Need("down, up or tap");
      if (c.word2 != "down" && c.word2 != "up" && c.word2 != "tap")
        throw ScriptSyntaxError("expected down, up or tap after the key name, found '" + c.word2 + "'");
      words.End();
      break;
    case K::Print: {
      c.expr = ParseExpr(words.Need("the expression"));
      if (auto as = words.Next()) {
        if (*as != "as") throw ScriptSyntaxError("unexpected '" + *as + "' (print EXPR [as LABEL])");
        // The label is the rest of the line, so `print @Shop.coins as coins left` needs no quotes;
        // quotes that are written become part of the label.
        c.word = std::string(words.Rest());
        if (c.word.empty()) throw ScriptSyntaxError("missing the label after 'as'");
      }
      break;
    }
    case K::Expect:
      c.comparison = ParseComparison(words);
      break;
    case K::Call:
      ParseCall(words, c);
      break;
    case K::Set:
      c.expr = ParseExpr(words.Need("the target (prefs.KEY or @Class.field)"));
      // Static fields and the whole of `prefs` are refused as targets; both parse as valid
      // expressions but have other roots.
      if (c.expr.root != Expr::Root::Prefs && (c.expr.root != Expr::Root::Instance && c.expr.root != Expr::Root::Path))
        throw ScriptSyntaxError("set needs prefs.KEY or a component field (@Class.field), found '" + c.expr.text + "'");
      // An index access has an empty field name, so `@Shop.items[0]` is refused and
      // `@Shop.items[0].price` accepted. The empty() test must come first because back() needs an
      // element.
      if (c.expr.root != Expr::Root::Prefs && (c.expr.accesses.empty() || c.expr.accesses.back().field.empty()))
        throw ScriptSyntaxError("set needs a field to write, found '" + c.expr.text + "'");
      c.value = ParseJsonValue(words.Rest());
      break;
    case K::Ad:
      c.word = words.Need("video or interstitial");
      c.word2 = words.Need("what the ad network does");
      if (c.word == "video") {
        if (c.word2 != "watch" && c.word2 != "close" && c.word2 != "unavailable")
          throw ScriptSyntaxError("expected ad video watch, close or unavailable, found '" + c.word2 + "'");
      } else if (c.word == "interstitial") {
        if (c.word2 != "fill" && c.word2 != "nofill")
          throw ScriptSyntaxError("expected ad interstitial fill or nofill, found '" + c.word2 + "'");
      } else {
        throw ScriptSyntaxError("expected ad video ... or ad interstitial ..., found '" + c.word + "'");
      }
      words.End();
      break;
    case K::Network:
      c.word = words.Need("none, carrier or lan");
      if (c.word != "none" && c.word != "carrier" && c.word != "lan")
        throw ScriptSyntaxError("expected network none, carrier or lan, found '" + c.word + "'");
      words.End();
      break;
    case K::Clock: {
      std::string hours = words.Need("the hours (+H or -H)");
      c.number = ParseNumber(hours, "hours (+H or -H)");
      // fabs applies the same limit of 876,600 hours in both directions.
      if (std::fabs(c.number) > kMaxClockHours)
        throw ScriptSyntaxError("the clock moves at most " + std::to_string(static_cast<long>(kMaxClockHours)) +
                                " hours (a century) either way, found '" + hours + "'");
      words.End();
      break;
    }
    case K::Screenshot:
      c.word = words.Need("the file");
      words.End();
      break;
    case K::Dump:
      // The file is optional here, unlike for screenshot; without one, word stays empty.
      if (auto file = words.Next()) c.word = *file;
      words.End();
      break;
    case K::Fail:
      c.word = std::string(words.Rest());
      if (c.word.empty()) c.word = "failed";
      break;
  }
  return c;
}

}  // namespace

// Returning nullopt instead of throwing lets ParseCondition use this as a test for whether a word
// is an operator.
std::optional<CompareOp> ParseCompareOp(std::string_view w) {
  if (w == "==") return CompareOp::Equal;
  if (w == "!=") return CompareOp::NotEqual;
  if (w == "<") return CompareOp::Less;
  if (w == "<=") return CompareOp::LessEqual;
  if (w == ">") return CompareOp::Greater;
  if (w == ">=") return CompareOp::GreaterEqual;
  if (w == "contains") return CompareOp::Contains;
  return std::nullopt;
}

std::string_view CompareOpText(CompareOp op) {
  switch (op) {
    case CompareOp::Equal:
      return "==";
    case CompareOp::NotEqual:
      return "!=";
    case CompareOp::Less:
      return "<";
    case CompareOp::LessEqual:
      return "<=";
    case CompareOp::Greater:
      return ">";
    case CompareOp::GreaterEqual:
      return ">=";
    case CompareOp::Contains:
      return "contains";
  }
  // Reached only by a value outside the enumeration. With no default case, compilers can warn when
  // a new operator is not handled above.
  return "==";
}

// Works in two stages: the start of the text decides root and name and leaves pos behind them,
// then the loop turns the remainder into accesses. `@Shop.items[2].price` gives Instance "Shop"
// with the accesses items, 2 and price.
Expr ParseExpr(std::string_view text) {
  Expr e;
  e.text = std::string(text);
  if (text.empty()) throw ScriptSyntaxError("empty expression");
  std::size_t pos = 0;
  // Returns the index just past the run of identifier characters, or `from` itself when there is
  // none, which callers use to detect a missing name.
  auto identAt = [&](std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && IsIdentChar(text[end])) ++end;
    return end;
  };

  if (text.front() == '@') {
    std::size_t end = identAt(1);
    if (end == 1) throw ScriptSyntaxError("expected a class name after '@' in '" + e.text + "'");
    e.root = Expr::Root::Instance;
    e.name = std::string(text.substr(1, end - 1));
    pos = end;
  } else if (text.front() == '/') {
    // The path runs to the first '.' or '[' after its last '/': object names may hold blanks.
    std::size_t lastSlash = text.rfind('/');
    // Starting at the last slash keeps dots in parent names: `/Menu.v2/Play.label` splits into the
    // path `/Menu.v2/Play` and the field label. The last name itself therefore cannot contain a
    // dot or an opening bracket.
    std::size_t end = text.find_first_of(".[", lastSlash);
    if (end == std::string_view::npos) end = text.size();
    e.root = Expr::Root::Path;
    e.name = std::string(text.substr(0, end));
    if (e.name.size() < 2 || e.name.back() == '/' || e.name.find("//") != std::string::npos)
      throw ScriptSyntaxError("'" + e.name + "' is not an object path (/Root/Child)");
    pos = end;
  } else {
    std::size_t end = identAt(0);
    std::string_view word = text.substr(0, end);
    if (word.empty()) throw ScriptSyntaxError("'" + e.text + "' is not an expression");
    // Handled before the access loop because a key is taken literally to the end: `prefs.a.b[0]`
    // means the key `a.b[0]`, with no accesses.
    if (word == "prefs") {
      if (end == text.size()) {
        e.root = Expr::Root::AllPrefs;
        return e;
      }
      if (text[end] != '.' || end + 1 == text.size())
        throw ScriptSyntaxError("expected prefs or prefs.KEY, found '" + e.text + "'");
      e.root = Expr::Root::Prefs;
      e.name = std::string(text.substr(end + 1));
      return e;
    }
    // These words win over class names, so `settings.x` reads from the settings root, never from a
    // static field of a class called settings.
    static const std::pair<std::string_view, Expr::Root> words[] = {{"scene", Expr::Root::Scene},
                                                                    {"toasts", Expr::Root::Toasts},
                                                                    {"opened_urls", Expr::Root::OpenedUrls},
                                                                    {"ads", Expr::Root::Ads},
                                                                    {"notifications", Expr::Root::Notifications},
                                                                    {"time", Expr::Root::Time},
                                                                    {"settings", Expr::Root::Settings},
                                                                    {"clock", Expr::Root::Clock}};
    bool found = false;
    for (auto& [w, root] : words) {
      if (w == word) {
        e.root = root;
        found = true;
      }
    }
    // Any other word must be a class followed by a dot. pos stays on that dot, so the loop reads
    // the static field as the first access.
    if (!found) {
      if (end == text.size() || text[end] != '.')
        throw ScriptSyntaxError("unknown expression '" + e.text +
                                "' (expected @Class, /Path, Class.field, prefs, prefs.KEY, scene, toasts, "
                                "opened_urls, ads, notifications, time, settings or clock)");
      e.root = Expr::Root::Static;
      e.name = std::string(word);
    }
    pos = end;
  }

  while (pos < text.size()) {
    if (text[pos] == '.') {
      std::size_t end = identAt(pos + 1);
      if (end == pos + 1) throw ScriptSyntaxError("expected a field name after '.' in '" + e.text + "'");
      e.accesses.push_back({std::string(text.substr(pos + 1, end - pos - 1)), -1});
      pos = end;
    } else if (text[pos] == '[') {
      std::size_t close = text.find(']', pos);
      // A missing bracket yields empty digits and so fails the test below, before close + 1 could
      // be computed from npos.
      std::string_view digits =
          close == std::string_view::npos ? std::string_view() : text.substr(pos + 1, close - pos - 1);
      // At most eight digits keeps the index at 99,999,999 or less, so stoi cannot overflow an
      // int. The digit test also refuses signs and blanks, which stoi would accept.
      bool ok = !digits.empty() && digits.size() < 9;
      for (char c : digits) ok = ok && std::isdigit(static_cast<unsigned char>(c));
      if (!ok) throw ScriptSyntaxError("expected an index [0], [1], ... in '" + e.text + "'");
      e.accesses.push_back({"", std::stoi(std::string(digits))});
      pos = close + 1;
    } else {
      throw ScriptSyntaxError("unexpected '" + std::string(text.substr(pos)) + "' in '" + e.text + "'");
    }
  }
  if (e.root == Expr::Root::Static && e.accesses.empty())
    throw ScriptSyntaxError("expected Class.field, found '" + e.text + "'");
  return e;
}

bool ParseScript(const std::string& name, std::istream& in, Script& script, std::string& error) {
  script.name = name;
  // Clearing first lets a Script be reused. After a failure it still holds the commands parsed
  // before the bad line, so callers must go by the return value.
  script.commands.clear();
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number matches the line in the script file.
    ++number;
    // The view points into `line` and is valid only until the next getline; ParseCommand copies
    // what it keeps.
    std::string_view text = Trim(StripComment(line));
    if (text.empty()) continue;
    try {
      Command c = ParseCommand(text);
      c.line = number;
      script.commands.push_back(std::move(c));
    } catch (const ScriptSyntaxError& e) {
      error = name + ":" + std::to_string(number) + ": " + e.what();
      return false;
    }
  }
  // The loop ends both at the end of the input and on a read error, and bad() tells them apart.
  // The error names the line after the last one read.
  if (in.bad()) {
    error = name + ":" + std::to_string(number + 1) + ": cannot read the script";
    return false;
  }
  return true;
}

}  // namespace crashgame::app
