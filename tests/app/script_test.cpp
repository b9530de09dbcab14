// The automation script parser: commands, words, comments, expressions, and where errors point.

#include "app/script.hpp"

#include <gtest/gtest.h>

#include <sstream>

using namespace crashgame::app;

namespace {

// The script is always called "s.txt" here, which is why the expected errors start with that name
// and a line number. The text need not end in a newline: the table of malformed commands passes
// bare lines.
bool Parse(const std::string& text, Script& script, std::string& error) {
  std::istringstream in(text);
  return ParseScript("s.txt", in, script, error);
}

TEST(ScriptParser, ErrorsNameTheLineCountingCommentsAndBlankLines) {
  Script script;
  std::string error;
  EXPECT_FALSE(Parse("# set-up\n\nwait 1\n   \nbogus 3\nwait 2\n", script, error));
  // The text is compared in full, so a command added to the parser's list, or moved within it, has
  // to be changed here too.
  EXPECT_EQ(error,
            "s.txt:5: unknown command 'bogus' (commands: wait, frames, until, click, down, up, hold, release, "
            "key, print, expect, call, set, ad, network, clock, screenshot, dump, quit, fail)");
}

TEST(ScriptParser, MalformedCommandsSayWhatIsWrong) {
  // Each line is a whole one-line script; its message leaves out the "s.txt:1: " prefix, which the
  // loop below adds.
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"wait", "missing the seconds"},
      {"wait -1", "wait needs seconds >= 0"},
      {"wait soon", "expected seconds, found 'soon'"},
      {"frames 2.5", "expected a whole number of frames, found '2.5'"},
      {"frames 3 4", "unexpected '4'"},
      {"key escape press", "expected down, up or tap after the key name, found 'press'"},
      {"expect @A.b = 3", "unknown comparison '=' (use == != < <= > >= contains)"},
      {"expect @A.b == three", "'three' is not a JSON value (texts need double quotes)"},
      {"expect @A.b ==", "missing the JSON value"},
      {"print @", "expected a class name after '@' in '@'"},
      {"print @A.", "expected a field name after '.' in '@A.'"},
      {"print @A[x]", "expected an index [0], [1], ... in '@A[x]'"},
      {"print speed",
       "unknown expression 'speed' (expected @Class, /Path, Class.field, prefs, prefs.KEY, scene, "
       "toasts, opened_urls, ads, notifications, time, settings or clock)"},
      {"print /A//B", "'/A//B' is not an object path (/Root/Child)"},
      {"print \"/A/B", "unclosed double quote"},
      {"call @A", "expected TARGET.OPERATION or Class.OPERATION, found '@A'"},
      {"call C_API.Add 5 6", "'5 6' is not a JSON value (texts need double quotes)"},
      {"set scene 3", "set needs prefs.KEY or a component field (@Class.field), found 'scene'"},
      {"set @A 3", "set needs a field to write, found '@A'"},
      {"ad video skip", "expected ad video watch, close or unavailable, found 'skip'"},
      {"ad banner fill", "expected ad video ... or ad interstitial ..., found 'banner'"},
      {"network wifi", "expected network none, carrier or lan, found 'wifi'"},
      {"clock +x", "expected hours (+H or -H), found '+x'"},
      {"until visible", "missing the target"},
      {"until @A.b > 1 timeout -2", "the time-out must not be negative"},
      {"print @A.b as", "missing the label after 'as'"},
      // Numbers beyond what a script can mean: a day of game time, a day of frames, a century.
      {"frames 1e19", "at most 5184000 frames (a day at 60 per second), found '1e19'"},
      {"wait 9223372036854775807", "wait is at most 86400 seconds (a day), found '9223372036854775807'"},
      {"until @A.b > 1 timeout 1e9", "the time-out is at most 86400 seconds (a day), found '1e9'"},
      {"clock +1e19", "the clock moves at most 876600 hours (a century) either way, found '+1e19'"},
      {"clock -876601", "the clock moves at most 876600 hours (a century) either way, found '-876601'"},
      {"wait nan", "expected seconds, found 'nan'"},
  };
  for (const auto& c : cases) {
    // Both are new for each row, so an error left by the row before cannot make this one pass.
    Script script;
    std::string error;
    EXPECT_FALSE(Parse(c.line, script, error)) << c.line;
    EXPECT_EQ(error, std::string("s.txt:1: ") + c.message) << c.line;
  }
}

TEST(ScriptParser, JsonValuesNestedDeeperThan256LevelsAreRefused) {
  // With 100000 levels, a parser that recursed once per bracket without a limit could run out of
  // stack. The brackets are balanced, so depth is the one thing wrong with the value.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // These three commands take a JSON value in different places, and each has to apply the same
  // limit.
  for (const std::string& line : {"set prefs.x " + deep, "expect prefs.x == " + deep, "call C_API.Add " + deep}) {
    Script script;
    std::string error;
    EXPECT_FALSE(Parse("wait 1\n" + line + "\n", script, error));
    EXPECT_EQ(error, "s.txt:2: the JSON value is nested deeper than 256 levels");
  }
  Script script;
  std::string error;
  // Exactly 256 levels still parse: the limit is inclusive, and the first refused depth is 257.
  const std::string within = std::string(256, '[') + std::string(256, ']');
  EXPECT_TRUE(Parse("set prefs.x " + within, script, error)) << error;
}

TEST(ScriptParser, AStreamThatCannotBeReadIsAnError) {
  // A stream whose reads fail after the first line, as a folder or a failing disk does.
  struct FailingBuffer : std::streambuf {
    std::string first = "wait 1\n";
    // The first call hands out one whole line, and the next one throws. The istream catches that
    // exception and sets its bad bit, so to a reading loop the failure looks much like the end of
    // the text unless the parser checks for it.
    int_type underflow() override {
      if (!first.empty()) {
        // The get area set below points into this copy, so the bytes have to stay in a member
        // after first is cleared. The empty first marks the line as served.
        served = first;
        first.clear();
        setg(served.data(), served.data(), served.data() + served.size());
        // underflow returns the current character without consuming it; to_int_type keeps a
        // character from being mistaken for the end-of-file value.
        return traits_type::to_int_type(served[0]);
      }
      throw std::ios_base::failure("Is a directory");
    }
    std::string served;
  } buffer;
  // The stream only borrows the buffer, which is declared before it and so outlives it.
  std::istream in(&buffer);
  Script script;
  std::string error;
  EXPECT_FALSE(ParseScript("s.txt", in, script, error));
  EXPECT_EQ(error, "s.txt:2: cannot read the script");
}

TEST(ScriptParser, QuotedWordsCommentsAndJsonValues) {
  Script script;
  std::string error;
  // The literals join into one script of nine lines. The first line ends in a real comment, while
  // the # of "#ff0000" on the second is inside quotes and must stay part of the value.
  ASSERT_TRUE(
      Parse("click \"/Canvas/Main Menu/Play\"  # the big button\n"
            "expect @Page.color == \"#ff0000\"\n"
            "expect toasts contains \"Video ad not available please check later\"\n"
            "until @C.n >= 3 timeout 2.5\n"
            "until scene Theme2\n"
            "until scene == \"Theme2\"\n"
            "call C_API.AddCurrency 500\n"
            "call /Canvas/Shop.Open\n"
            "print prefs.best.distance as best distance\n",
            script, error))
      << error;
  // An assertion and not an expectation, because the lines below index up to commands[8].
  ASSERT_EQ(script.commands.size(), 9u);
  const auto& click = script.commands[0];
  EXPECT_EQ(click.expr.root, Expr::Root::Path);
  EXPECT_EQ(click.expr.name, "/Canvas/Main Menu/Play");
  EXPECT_EQ(script.commands[1].comparison.right, Json("#ff0000"));
  EXPECT_EQ(script.commands[2].comparison.op, CompareOp::Contains);
  // For until, number holds the time-out in seconds, and the target goes into condition.
  EXPECT_EQ(script.commands[3].number, 2.5);
  EXPECT_EQ(script.commands[3].condition.compare.right, Json(3));
  // A bare word after scene gives a condition of its own kind, with the name in scene. With == and
  // a quoted text, as in the next command, the same word is an ordinary comparison.
  EXPECT_EQ(script.commands[4].condition.kind, Condition::Kind::Scene);
  EXPECT_EQ(script.commands[4].condition.scene, "Theme2");
  EXPECT_EQ(script.commands[4].number, 60.0);  // the default time-out
  EXPECT_EQ(script.commands[5].condition.kind, Condition::Kind::Compare);
  EXPECT_EQ(script.commands[6].className, "C_API");
  EXPECT_EQ(script.commands[6].word, "AddCurrency");
  EXPECT_EQ(*script.commands[6].value, Json(500));
  // The dot separates the object path from the operation: "/Canvas/Shop.Open" gives the path
  // "/Canvas/Shop" and the word "Open".
  EXPECT_EQ(script.commands[7].expr.name, "/Canvas/Shop");
  EXPECT_EQ(script.commands[7].word, "Open");
  // A call without an argument leaves value unset, which differs from holding a JSON null.
  EXPECT_FALSE(script.commands[7].value);
  EXPECT_EQ(script.commands[8].expr.root, Expr::Root::Prefs);
  EXPECT_EQ(script.commands[8].expr.name, "best.distance");  // keys run to the end of the word
  // For print, word holds the label, which may contain spaces and runs on after "as".
  EXPECT_EQ(script.commands[8].word, "best distance");
}

TEST(ScriptParser, ExpressionsSplitIntoRootAndAccesses) {
  Expr e = ParseExpr("@C_GameManager.vehicles[2].wheels.count");
  EXPECT_EQ(e.root, Expr::Root::Instance);
  EXPECT_EQ(e.name, "C_GameManager");
  // Each field and each index is an access of its own: vehicles, [2], wheels, count.
  ASSERT_EQ(e.accesses.size(), 4u);
  EXPECT_EQ(e.accesses[0].field, "vehicles");
  EXPECT_EQ(e.accesses[1].index, 2);
  EXPECT_EQ(e.accesses[3].field, "count");

  // Spaces and parentheses belong to the object's name; the path ends at the dot, and "text"
  // becomes the one access.
  Expr path = ParseExpr("/Canvas/Score (1).text");
  EXPECT_EQ(path.name, "/Canvas/Score (1)");
  ASSERT_EQ(path.accesses.size(), 1u);

  // Without the leading @, a class name and a field refer to a static field, not to one of an
  // instance.
  Expr stat = ParseExpr("C_GameManager.Currenthemenumber");
  EXPECT_EQ(stat.root, Expr::Root::Static);
  EXPECT_EQ(stat.name, "C_GameManager");
  EXPECT_EQ(stat.accesses[0].field, "Currenthemenumber");

  // Bare prefs means the whole store and has its own root; prefs with a key gives Root::Prefs, as
  // the print command in the test above shows.
  EXPECT_EQ(ParseExpr("prefs").root, Expr::Root::AllPrefs);
  EXPECT_EQ(ParseExpr("toasts[0]").root, Expr::Root::Toasts);
  EXPECT_EQ(ParseExpr("toasts[0]").accesses[0].index, 0);
}

}  // namespace
