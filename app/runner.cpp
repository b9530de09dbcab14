/*
 * Plays a script's commands against a host and turns the outcome into an exit status.
 * ScriptRunner::Run hands each command to Execute, which evaluates expressions, changes input or
 * runs frames through RunFrame; that method throws when the game fails or ends, which unwinds the
 * command back to Run. Commands share the host and pointer_, the last place pressed, so their
 * order matters. An input change reaches the game only when a later frame runs.
 */
#include "app/runner.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/expression.hpp"
#include "app/pointer.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/input.hpp"
#include "platform/core/json_limits.hpp"
#include "platform/device/automation.hpp"
#include "platform/net/reachability.hpp"
#include "platform/prefs/player_prefs.hpp"

namespace crashgame::app {
using platform::Component;
using platform::GameObject;
using platform::TypeInfo;

namespace {

/// Frame times summed in double land a hair short of round numbers.
constexpr double kTimeSlack = 1e-6;

/// The command without its first word.
std::string Arguments(const Command& c) { return c.text.substr(c.text.find(' ') + 1); }

// Searches from the type itself towards its bases, so the most derived operation of a name wins.
// `owner` is set only on a find, to the type that declares the operation.
const platform::OperationInfo* FindOperation(const TypeInfo& type, const std::string& name, const TypeInfo** owner) {
  for (const TypeInfo* t = &type; t; t = t->base) {
    for (auto& op : t->operations) {
      if (op.name == name) {
        *owner = t;
        return &op;
      }
    }
  }
  return nullptr;
}

void CheckArity(const platform::OperationInfo& op, const std::string& name, const std::optional<Json>& argument) {
  if (op.arity == 1 && !argument) throw EvalError(false, name + " needs an argument (one JSON value)");
  if (op.arity == 0 && argument) throw EvalError(false, name + " takes no argument");
}

/// Writes `text` so that a reader never sees half a file. Only a regular file or a new name in a
/// folder that exists is written: a device, FIFO, symlink or folder at `path` is left alone.
bool WriteWhole(const std::string& path, const std::string& text, std::string& why) {
  namespace fs = std::filesystem;
  // lstat looks at the name itself: a symlink is refused even when it points to a regular file.
  // ENOENT is the one error that may go on, since it means a new name.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      why = "cannot write " + path + ": not a regular file (only a file or a new name is replaced)";
      return false;
    }
  } else if (errno != ENOENT) {
    why = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  fs::path target(path);
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    why = "cannot write " + path + ": the folder " + folder.string() + " does not exist";
    return false;
  }
  // The temporary file sits beside the target because rename replaces a file in one step only
  // within one file system. For out/state.json it starts as out/.state.json.XXXXXX, and mkstemp
  // fills in the six X's in place.
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    why = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0644);  // what a new file would get, not mkstemp's private mode
  bool written = true;
  for (std::size_t done = 0; written && done < text.size();) {
    // write may take only part of the text: if 4096 of 10000 bytes go out, the next round starts
    // at offset 4096. An interrupted call is tried again, and a result of 0 counts as failure so
    // that the loop cannot spin.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  // Kept now because close may overwrite errno. A failing close counts too, as some file systems
  // report a lost write only there.
  int writeErrno = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    writeErrno = errno;
  }
  // rename runs only after a complete write. Until it succeeds the old file at `path` stays as it
  // was, and a failure removes the temporary one.
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    why = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

Json DumpState() {
  Json out = Json::object();
  out["time"] = NormalizeFloats(platform::Time::time());
  out["frame"] = platform::Time::frameCount();
  out["scene"] = platform::SceneManager::ActiveSceneName();
  out["pages"] = VisiblePages();
  out["prefs"] = PrefsJson();
  out["toasts"] = platform::AutomationRegistry::toasts();
  out["opened_urls"] = platform::AutomationRegistry::openedUrls();
  out["ads"] = platform::AutomationRegistry::adCalls();
  out["notifications"] = platform::AutomationRegistry::notifications();
  out["network"] = std::string(platform::Reachability::Name(platform::Reachability::Get()));
  Json sections = platform::AutomationRegistry::DumpSections();
  // Registered sections cannot replace the keys set above: one called time is dropped.
  for (auto it = sections.begin(); it != sections.end(); ++it)
    if (!out.contains(it.key())) out[it.key()] = NormalizeFloats(it.value());
  return out;
}

ScriptRunner::ScriptRunner(Host& host, std::ostream& out, std::ostream& err) : host_(host), out_(out), err_(err) {
  CanvasSize canvas = host_.canvasSize();
  pointer_ = {static_cast<float>(canvas.width) * 0.5f, static_cast<float>(canvas.height) * 0.5f};
}

int ScriptRunner::Run(const Script& script) {
  for (std::size_t i = 0; i < script.commands.size(); ++i) {
    const Command& c = script.commands[i];
    auto fail = [&](int status, const std::string& message) {
      err_ << script.name << ":" << c.line << ": " << message << std::endl;
      return status;
    };
    try {
      if (!Execute(c)) return kExitOk;
      // A command such as call can break the game without running a frame, so look again after it;
      // RunFrame reports only what a frame showed.
      if (std::string failure = host_.TakeFailure(); !failure.empty()) return fail(kExitGameFailed, failure);
    } catch (const Failure& f) {
      return fail(f.status, f.message);
    } catch (const GameEnded&) {
      // The notice is for commands that were skipped; a game that ends during the last one needs
      // none. The status is success either way.
      if (i + 1 < script.commands.size())
        err_ << script.name << ":" << c.line << ": the game ended here; the commands after this line did not run"
             << std::endl;
      return kExitOk;
    } catch (const EvalError& e) {
      return fail(kExitScriptError, e.what());
    } catch (const platform::LoadError& e) {
      return fail(kExitScriptError, e.what());
    } catch (const std::exception& e) {
      return fail(kExitGameFailed, std::string("the game failed: ") + e.what());
    }
  }
  return kExitOk;
}

float ScriptRunner::RunFrame() {
  FrameResult r = host_.Frame();
  if (r.status == FrameResult::Status::Failed) throw Failure{kExitGameFailed, r.error};
  if (r.status == FrameResult::Status::Ended) throw GameEnded{};
  return r.seconds;
}

bool ScriptRunner::Holds(const Condition& cond, std::string& lastSeen) {
  switch (cond.kind) {
    case Condition::Kind::Visible:
      return IsVisible(cond.target);
    case Condition::Kind::Hidden:
      return !IsVisible(cond.target);
    case Condition::Kind::Scene:
      lastSeen = "scene is \"" + platform::SceneManager::ActiveSceneName() + "\"";
      return platform::SceneManager::ActiveSceneName() == cond.scene;
    case Condition::Kind::Compare: {
      Json left;
      try {
        left = EvaluateJson(cond.compare.left);
      } catch (const EvalError& e) {
        // Missing means the value may still appear, so until goes on waiting. Other errors are
        // passed on and end the script at once.
        if (!e.missing) throw;
        lastSeen = e.what();
        return false;
      }
      lastSeen = cond.compare.left.text + " = " + platform::ShownJson(left);
      // Null has no order, so ordering tests on it are simply false; equal and not equal still go
      // to Compare.
      if (left.is_null() && cond.compare.op != CompareOp::Equal && cond.compare.op != CompareOp::NotEqual) return false;
      return Compare(left, cond.compare.op, cond.compare.right);
    }
  }
  return false;
}

bool ScriptRunner::Execute(const Command& c) {
  using K = Command::Kind;
  switch (c.kind) {
    case K::Wait: {
      // With --dt 0.01 a frame is about 0.00999999978 s as a float, so 100 frames come to just
      // under 1. The slack lets wait 1 stop there instead of running frame 101. A wait of 0 runs
      // no frame.
      double elapsed = 0;
      while (elapsed + kTimeSlack < c.number) elapsed += RunFrame();
      break;
    }
    case K::Frames:
      for (long n = static_cast<long>(c.number); n > 0; --n) RunFrame();
      break;
    case K::Until: {
      double elapsed = 0;
      std::string lastSeen;
      // The condition is tested before the clock, so one that already holds costs no frame and the
      // last frame still gets its look. With --dt 0.5 and a limit of 1, a condition that stays
      // false is tested at 0, 0.5 and 1 s, then times out.
      while (!Holds(c.condition, lastSeen)) {
        if (elapsed + kTimeSlack >= c.number) {
          std::string message = "until " + Arguments(c) + ": timed out after " + platform::ShownJson(Json(c.number)) + " s";
          if (!lastSeen.empty()) message += " (" + lastSeen + ")";
          throw Failure{kExitScriptError, message};
        }
        elapsed += RunFrame();
      }
      break;
    }
    case K::Click:
      Press(c, true, true);
      break;
    case K::Down:
      Press(c, true, false);
      break;
    case K::Up:
      Press(c, false, true);
      break;
    case K::Hold:
      // Hold and release reuse the last pointer position and run no frame themselves.
      platform::Input::SetPointer(true, pointer_);
      break;
    case K::Release:
      platform::Input::SetPointer(false, pointer_);
      break;
    case K::Key:
      if (c.word2 == "up") {
        platform::Input::SetKey(c.word, false);
      } else {
        platform::Input::SetKey(c.word, true);
        // A tap needs a frame between press and release, or the game would never see the key down.
        // Its release, like up, waits for the next frame.
        if (c.word2 == "tap") {
          RunFrame();
          platform::Input::SetKey(c.word, false);
        }
      }
      break;
    case K::Print: {
      Json value = EvaluateJson(c.expr);
      out_ << (c.word.empty() ? c.expr.text : c.word) << " = " << platform::ShownJson(value) << std::endl;
      break;
    }
    case K::Expect: {
      Json left = EvaluateJson(c.comparison.left);
      if (!Compare(left, c.comparison.op, c.comparison.right)) {
        throw Failure{kExitExpectFailed, "expect failed: " + c.comparison.left.text + " " +
                                             std::string(CompareOpText(c.comparison.op)) + " " +
                                             platform::ShownJson(c.comparison.right) + " (left: " + platform::ShownJson(left) +
                                             ", right: " + platform::ShownJson(c.comparison.right) + ")"};
      }
      break;
    }
    case K::Call:
      Call(c);
      break;
    case K::Set:
      Set(c);
      break;
    case K::Ad:
      if (!platform::AutomationRegistry::SimulateAd(c.word, c.word2))
        throw Failure{kExitScriptError, "ad network simulation not available yet"};
      break;
    case K::Network:
      platform::Reachability::Set(*platform::Reachability::Parse(c.word));
      break;
    case K::Clock:
      platform::DeviceClock::Shift(c.number);
      break;
    case K::Screenshot: {
      std::string why;
      if (!host_.Screenshot(c.word, why)) throw Failure{host_.headless() ? kExitScriptError : kExitGameFailed, why};
      break;
    }
    case K::Dump:
      Dump(c);
      break;
    case K::Quit:
      return false;
    case K::Fail:
      throw Failure{kExitExpectFailed, c.word};
  }
  return true;
}

void ScriptRunner::Press(const Command& c, bool down, bool up) {
  GameObject* target = nullptr;
  try {
    target = EvaluateObject(c.expr);
  } catch (const EvalError& e) {
    throw Failure{kExitScriptError, std::string(e.what()) + ": nothing on screen to press"};
  }
  std::string why;
  auto centre = WidgetCentre(*target, host_.canvasSize(), why);
  if (!centre) throw Failure{kExitScriptError, c.expr.text + ": " + why};
  // up moves the pointer as well, so down on one widget and up on another makes a drag. Press and
  // release get a frame each, so a click takes two.
  pointer_ = *centre;
  if (down) {
    platform::Input::SetPointer(true, pointer_);
    RunFrame();
  }
  if (up) {
    platform::Input::SetPointer(false, pointer_);
    RunFrame();
  }
}

void ScriptRunner::Call(const Command& c) {
  const Json* argument = c.value ? &*c.value : nullptr;
  platform::OperationArgument arg{argument, nullptr};
  if (!c.className.empty()) {
    const TypeInfo* type = platform::TypeRegistry::Find(c.className);
    if (!type) throw EvalError(false, "unknown class '" + c.className + "'");
    const platform::OperationInfo* op = type->FindStaticOperation(c.word);
    if (!op) {
      const TypeInfo* owner = nullptr;
      std::string hint = FindOperation(*type, c.word, &owner)
                             ? " (it is an operation of an instance: call @" + c.className + "." + c.word + ")"
                             : "";
      throw EvalError(false, c.className + " has no static operation '" + c.word + "'" + hint);
    }
    CheckArity(*op, c.className + "." + c.word, c.value);
    op->call(nullptr, arg);
    return;
  }
  platform::Inspected target = Evaluate(c.expr);
  std::vector<Component*> candidates;
  const bool componentTarget = target.kind == platform::Inspected::Kind::Component;
  if (componentTarget) {
    candidates.push_back(target.component);
  } else if (target.kind == platform::Inspected::Kind::Object) {
    for (auto& comp : target.object->components())
      if (!comp->destroyed()) candidates.push_back(comp.get());
  } else if (target.kind == platform::Inspected::Kind::Null) {
    throw EvalError(true, c.expr.text + " is null");
  } else {
    throw EvalError(false, c.expr.text + " is no object or component");
  }
  // The first component, in the object's order, that has the operation takes the call; a wrong
  // argument count there is an error and does not move on to the next.
  for (Component* comp : candidates) {
    const TypeInfo* owner = nullptr;
    if (const platform::OperationInfo* op = FindOperation(comp->type(), c.word, &owner)) {
      CheckArity(*op, c.expr.text + "." + c.word, c.value);
      // The operation belongs to the class that declared it, so the component is cast through
      // `owner` and not through its own type.
      op->call(owner->castComponent(comp), arg);
      return;
    }
  }
  throw EvalError(false, c.expr.text + ": no operation '" + c.word + "' " +
                             (componentTarget ? "in " + candidates.front()->type().name
                                              : std::string("on any component of the object")));
}

void ScriptRunner::Set(const Command& c) {
  const Json& v = *c.value;
  if (c.expr.root == Expr::Root::Prefs) {
    const std::string& key = c.expr.name;
    if (v.is_number_integer()) {
      // The unsigned case is tested apart because 18446744073709551615 read as a signed 64-bit
      // number would be -1 and pass. 2147483647 still fits; 2147483648 is refused.
      if (v.is_number_unsigned() ? v.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()
                                 : (v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                                    v.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()))
        throw EvalError(false, "set " + c.expr.text + ": " + platform::ShownJson(v) + " does not fit a saved int (32 bits)");
      platform::PlayerPrefs::SetInt(key, static_cast<std::int32_t>(v.get<std::int64_t>()));
    } else if (v.is_number_float()) {
      platform::PlayerPrefs::SetFloat(key, v.get<float>());
    } else if (v.is_string()) {
      platform::PlayerPrefs::SetString(key, v.get<std::string>());
    } else {
      throw EvalError(false, "set " + c.expr.text + ": expected an integer, a number or a text, found " + platform::ShownJson(v));
    }
    return;
  }
  // Splits off the last access: for @Car.engine.power the field is power and the owner's text is
  // @Car.engine. This relies on the expression ending in a field access, since back() needs an
  // entry.
  Expr owner = c.expr;
  std::string field = owner.accesses.back().field;
  owner.accesses.pop_back();
  owner.text = c.expr.text.substr(0, c.expr.text.rfind('.'));
  Component* comp = EvaluateComponent(owner);
  // As with operations, the nearest type that has the field wins.
  for (const TypeInfo* t = &comp->type(); t; t = t->base) {
    for (auto& f : t->fields) {
      if (f.name != field) continue;
      platform::LoadContext ctx("set " + c.expr.text, &comp->gameObject());
      auto scope = ctx.At(field);
      f.load(t->castComponent(comp), v, ctx);
      ctx.RunFixups();
      return;
    }
  }
  throw EvalError(false, "set " + c.expr.text + ": " + comp->type().name + " has no field '" + field + "'");
}

void ScriptRunner::Dump(const Command& c) {
  std::string text = platform::ShownJson(DumpState());
  if (c.word.empty()) {
    out_ << text << std::endl;
    return;
  }
  std::string why;
  // The added newline matches what the stream form ends with, so both give the same text. A path
  // that cannot be written is the script's error.
  if (!WriteWhole(c.word, text + "\n", why)) throw Failure{kExitScriptError, why};
}

}  // namespace crashgame::app
