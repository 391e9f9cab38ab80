/*
 * Reads one text command at a time, runs it against a live game and turns the result into a single
 * answer line. Console::execute trims the line and hands its first word to run, which does the
 * work itself or passes the remaining words to a cmd method; readPath, resolveTarget and
 * compareValues are the shared pieces underneath. Values travel as Json and are compared through
 * their scalar text. When the host runs the frames, a command that needs them leaves its state in
 * waiting_ and afterFrame finishes it, so the host must call that once after each frame until an
 * answer comes.
 */
#include "app/console.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

#include "app/history_export.h"
#include "platform/camera.h"
#include "platform/compat.h"
#include "platform/event_log.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/text_trim.h"
#include "platform/ui.h"

namespace app {

using platform::Json;

namespace {

using platform::trim;

// Peels the first word off a command; calling it again on the second half walks through the
// arguments. Trimming first means the separator found is the one after a word: "  expect  frame >=
// 5 " gives "expect" and "frame >= 5". Blanks inside the second half stay as they were, and a
// missing half is an empty string.
std::pair<std::string, std::string> splitWord(const std::string& s) {
  std::string t = trim(s);
  auto sp = t.find_first_of(" \t");
  if (sp == std::string::npos) return {t, ""};
  return {t.substr(0, sp), trim(t.substr(sp + 1))};
}

// Unusable is kept apart from NotANumber so that callers can refuse nan or 1e39 with an error
// instead of quietly comparing them as text.
enum class NumberWord { NotANumber, Usable, Unusable };

// A word that reads as a number: usable when it is finite and fits a float, which is what every
// number the game holds is; nan, inf and 1e39 read as numbers but are unusable.
NumberWord readNumber(const std::string& s, double& out) {
  std::string t = trim(s);
  if (t.empty()) return NumberWord::NotANumber;
  // Booleans count as 1 and 0, so a flag can be compared with either spelling: "true" == "1"
  // holds.
  if (t == "true") {
    out = 1;
    return NumberWord::Usable;
  }
  if (t == "false") {
    out = 0;
    return NumberWord::Usable;
  }
  const char* b = t.data();
  const char* e = b + t.size();
  // from_chars does not take a leading plus, so it is stepped over here.
  if (*b == '+') ++b;
  auto r = compat::from_chars(b, e, out);
  // The end pointer is checked before the error code: "5 junk" stops early and is plain text,
  // while 1e999 is consumed whole with a range error and so is a number that cannot be used.
  if (r.ptr != e) return NumberWord::NotANumber;
  if (r.ec != std::errc()) return NumberWord::Unusable;
  // What rounds to a finite float fits, just as the nine digits printed for the largest one
  // (3.40282347e+38, a little above it) read back as that float: up to half a step above it.
  const double limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  // The limit is 2^128 - 2^103, halfway between the largest float, 2^128 - 2^104, and 2^128. The
  // comparison is strict because the halfway value itself would round to infinity.
  const bool fits = std::isfinite(out) && std::abs(out) < limit;
  return fits ? NumberWord::Usable : NumberWord::Unusable;
}

// The out value has meaning only when this returns true; an unusable number may still have written
// to it.
bool parseNumber(const std::string& s, double& out) { return readNumber(s, out) == NumberWord::Usable; }

// A comparison value that is meant as a number but could never compare as one.
bool unusableNumber(const std::string& s) {
  double v;
  return readNumber(s, v) == NumberWord::Unusable;
}

// A comparison's value. Text may hold spaces, but a number is one word: what follows it would turn
// the comparison into one of text ("50" > "5 junk") without a word. Returns the error, or empty.
std::string valueProblem(const std::string& value) {
  // With "5 junk" the first word is a number and something follows, so it is refused; "hello
  // world" passes, since its first word is no number. An unusable first word such as nan is
  // refused here as well when anything follows it.
  const auto [first, after] = splitWord(value);
  double v = 0;
  if (after.empty() || readNumber(first, v) == NumberWord::NotANumber) return {};
  return "error: nothing may follow the number " + first + " but max N, not \"" + after + "\"";
}

// The whole trimmed word must be consumed, so "12a", "1.5" and "+3" are refused. A refused word
// may still have changed out, so callers must test the result before using it.
bool parseInt(const std::string& s, long long& out) {
  std::string t = trim(s);
  auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

std::string vecText(const platform::Vec3& v) {
  return platform::formatFloat(v.x) + "," + platform::formatFloat(v.y) + "," + platform::formatFloat(v.z);
}

// A name with a slash is looked up as a path, any other through findAny. The result is null both
// for an unknown name and while no scene is loaded, and callers report the two alike as a missing
// object.
platform::GameObject* findObject(Application& app, const std::string& name) {
  platform::Scene* s = app.engine().scene();
  if (!s) return nullptr;
  if (name.find('/') != std::string::npos) return s->findPath(name);
  return s->findAny(name);
}

const char* kOps[] = {"==", "!=", "<=", ">=", "<", ">"};

// Matches the whole word, so the order of kOps does not matter and "<" is not mistaken for "<=".
bool isOp(const std::string& s) {
  for (const char* op : kOps)
    if (s == op) return true;
  return false;
}

}  // namespace

// The operator is checked first; when badOp is set the false result says nothing about the values.
// Both sides must be usable numbers to be compared as numbers, otherwise both are compared as
// text: "10" > "9" holds as numbers, while "10" > "9a" fails because '1' sorts before '9'.
bool compareValues(const std::string& actual, const std::string& op, const std::string& expected,
                   bool& badOp) {
  badOp = !isOp(op);
  if (badOp) return false;
  double a, b;
  if (parseNumber(actual, a) && parseNumber(expected, b)) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    // isOp has let through only six operators and five are handled above, so this is ">=". An
    // operator added to kOps needs its own branch here and in the text half below.
    return a >= b;
  }
  int c = actual.compare(expected);
  if (op == "==") return c == 0;
  if (op == "!=") return c != 0;
  if (op == "<") return c < 0;
  if (op == "<=") return c <= 0;
  if (op == ">") return c > 0;
  return c >= 0;
}

// Each component writes its own fields through inspect, the same source readComponentField uses,
// so a field seen in a dump can be asked for by the same name as OBJECT.Component.field.
Json describeObject(const platform::GameObject& go) {
  Json o = Json::object();
  o.set("path", go.path());
  o.set("active", go.activeSelf());
  o.set("activeInHierarchy", go.activeInHierarchy());
  o.set("position", vecText(go.transform().position()));
  o.set("localPosition", vecText(go.transform().localPosition()));
  o.set("scale", vecText(go.transform().localScale()));
  Json comps = Json::object();
  for (auto& c : go.components()) {
    platform::Fields f;
    c->inspect(f);
    comps.set(c->typeName(), f.json());
  }
  o.set("components", std::move(comps));
  return o;
}

namespace {

// The path readers. Each answers one form of path; a reader that cannot answer leaves `error`
// saying why.
using Read = std::optional<Json>;

// Built in place: g++ 12 with the sanitizers warns, wrongly, about moving a number Json.
Read number(float v) { return Read(std::in_place, v); }

struct GlobalReader {
  const char* path;
  Read (*read)(platform::Engine& e);
};
// These paths match whole and are tried before any object lookup, so "scene.name" is answered here
// even if an object is called scene.
const GlobalReader kGlobalReaders[] = {
    {"time.scale", [](platform::Engine& e) { return number(e.time().timeScale()); }},
    {"frame",
     [](platform::Engine& e) { return Read(std::in_place, static_cast<std::int64_t>(e.frameCount())); }},
    {"scene.name", [](platform::Engine& e) { return Read(Json(e.activeSceneName())); }},
};

// store.int.KEY, store.float.KEY, store.string.KEY: "?" when the key is absent or holds another
// type.
using StoreType = platform::SettingsStore::Type;
struct StoreReader {
  const char* prefix;
  StoreType type;
};
// Whatever follows the prefix is the key, dots included: "store.int.a.b" reads the key "a.b".
const StoreReader kStoreReaders[] = {
    {"store.int.", StoreType::Int}, {"store.float.", StoreType::Float}, {"store.string.", StoreType::String}};

Read readStored(const platform::SettingsStore& st, const std::string& key, StoreType type) {
  // The type is checked before reading because the getters are given defaults: without it an
  // absent integer would read as 0, just like a stored 0. The "?" is a value and not an error, so
  // expect and until go on to compare it.
  if (st.typeOf(key) != type) return Json("?");
  switch (type) {
    case StoreType::Int:
      return Json(static_cast<int>(st.getInt(key, 0)));
    case StoreType::Float: {
      // A float the file holds as NaN has no value to show.
      const float v = st.getFloat(key, 0);
      return std::isnan(v) ? Json("?") : Json(v);
    }
    case StoreType::String:
      return Json(st.getString(key, ""));
    case StoreType::None:
      break;
  }
  return Json("?");
}

// OBJECT.rest for the rests every object answers, or that name one of its parts.
struct ObjectReader {
  const char* rest;
  Read (*read)(const platform::GameObject& go, const std::string& objName, std::string& error);
};

// Looks up a component for one of the readers below. Null comes with error already filled in, for
// example "Title has no text", so the reader only has to return an empty result.
template <class C>
const C* part(const platform::GameObject& go, const std::string& objName, const char* what,
              std::string& error) {
  const C* c = go.getComponent<C>();
  if (!c) error = objName + " has no " + what;
  return c;
}

const ObjectReader kObjectReaders[] = {
    {"active",
     [](const platform::GameObject& go, const std::string&, std::string&) { return Read(go.activeSelf()); }},
    {"activeInHierarchy", [](const platform::GameObject& go, const std::string&,
                             std::string&) { return Read(go.activeInHierarchy()); }},
    {"position", [](const platform::GameObject& go, const std::string&,
                    std::string&) { return Read(vecText(go.transform().position())); }},
    {"localPosition", [](const platform::GameObject& go, const std::string&,
                         std::string&) { return Read(vecText(go.transform().localPosition())); }},
    {"scale", [](const platform::GameObject& go, const std::string&,
                 std::string&) { return Read(vecText(go.transform().localScale())); }},
    {"name",
     [](const platform::GameObject& go, const std::string&, std::string&) { return Read(go.name()); }},
    {"text",
     [](const platform::GameObject& go, const std::string& n, std::string& error) {
       const auto* t = part<platform::Text>(go, n, "text", error);
       return t ? Read(t->text) : std::nullopt;
     }},
    {"text.enabled",
     [](const platform::GameObject& go, const std::string& n, std::string& error) {
       const auto* t = part<platform::Text>(go, n, "text", error);
       return t ? Read(t->enabled()) : std::nullopt;
     }},
    {"image.enabled",
     [](const platform::GameObject& go, const std::string& n, std::string& error) {
       const auto* i = part<platform::Image>(go, n, "image", error);
       return i ? Read(i->enabled()) : std::nullopt;
     }},
    {"image.fill",
     [](const platform::GameObject& go, const std::string& n, std::string& error) {
       const auto* i = part<platform::Image>(go, n, "image", error);
       return i ? number(i->fillAmount()) : std::nullopt;
     }},
    {"slider",
     [](const platform::GameObject& go, const std::string& n, std::string& error) {
       const auto* sl = part<platform::Slider>(go, n, "slider", error);
       return sl ? number(sl->value()) : std::nullopt;
     }},
};

// OBJECT.Component.field or OBJECT.Component.field[i], `rest` being Component.field.
Read readComponentField(platform::GameObject& go, const std::string& objName, const std::string& rest,
                        const std::string& path, std::string& error) {
  // Splits at the first dot. For the path "Hud.Counter.values[2]" rest is "Counter.values[2]",
  // which gives the component Counter, the field values and the index 2.
  auto dot = rest.find('.');
  if (dot == std::string::npos) {
    error = "no such path " + path;
    return std::nullopt;
  }
  std::string compName = rest.substr(0, dot);
  std::string field = rest.substr(dot + 1);
  platform::Component* comp = go.findComponentByType(compName);
  if (!comp) {
    error = objName + " has no " + compName;
    return std::nullopt;
  }
  // -1 stands for no index given. A negative index from the user is refused below so that it can't
  // be taken for this and return the whole array.
  long long index = -1;
  // back() is reached only once a '[' has been found, so the field is not empty there. In
  // "values[2]" the bracket is at 6 and the size is 9, so one character is cut out from position
  // 7.
  if (auto br = field.find('['); br != std::string::npos && field.back() == ']') {
    if (!parseInt(field.substr(br + 1, field.size() - br - 2), index) || index < 0) {
      error = "bad index in " + field;
      return std::nullopt;
    }
    field = field.substr(0, br);
  }
  platform::Fields f;
  comp->inspect(f);
  const Json* v = f.json().find(field);
  if (!v) {
    error = compName + " has no field " + field;
    return std::nullopt;
  }
  if (index < 0) return *v;
  // The array test comes first, as asArray is only meant for an array; an index on a plain field
  // gets the same out of range answer as one past the end.
  if (!v->isArray() || static_cast<std::size_t>(index) >= v->asArray().size()) {
    error = "index " + std::to_string(index) + " is out of range for " + field;
    return std::nullopt;
  }
  return v->asArray()[static_cast<std::size_t>(index)];
}

}  // namespace

// Goes from fixed forms to open ones: global paths, history, store, and only then an object name
// up to the first dot. Objects whose names start like a fixed form are therefore hidden by it, and
// an object name holding a dot is cut at that dot. It does not start the game, so object paths
// find nothing until a scene is loaded.
std::optional<Json> readPath(Application& app, const std::string& path, std::string& error) {
  platform::Engine& e = app.engine();
  for (const GlobalReader& r : kGlobalReaders)
    if (path == r.path) return r.read(e);
  if (path.starts_with("history.")) return readHistoryPath(e.store(), path, error);
  for (const StoreReader& r : kStoreReaders)
    if (path.starts_with(r.prefix)) return readStored(e.store(), path.substr(std::strlen(r.prefix)), r.type);
  auto dot = path.find('.');
  if (dot == std::string::npos) {
    error = "no such path " + path;
    return std::nullopt;
  }
  std::string objName = path.substr(0, dot);
  std::string rest = path.substr(dot + 1);
  platform::GameObject* go = findObject(app, objName);
  if (!go) {
    error = "no object " + objName;
    return std::nullopt;
  }
  // The built-in rests are tried before component names, so "text.enabled" is answered from the
  // Text component and is not searched for as a component called text.
  for (const ObjectReader& r : kObjectReaders)
    if (rest == r.rest) return r.read(*go, objName, error);
  return readComponentField(*go, objName, rest, path, error);
}

// Exactly two words that are both usable numbers are a position, and this returns without starting
// the game. If both read as numbers but one is unusable, as in "nan 5", that is an error; "5
// Button" goes on to the object lookup, so names made of two words work too.
std::optional<platform::Vec2> resolveTarget(Application& app, const std::string& target, std::string& error) {
  std::istringstream in(target);
  std::string a, b, extra;
  in >> a >> b >> extra;
  double x, y;
  if (!b.empty() && extra.empty()) {
    const NumberWord nx = readNumber(a, x), ny = readNumber(b, y);
    if (nx == NumberWord::Usable && ny == NumberWord::Usable)
      return platform::Vec2{static_cast<float>(x), static_cast<float>(y)};
    if (nx != NumberWord::NotANumber && ny != NumberWord::NotANumber) {
      error = "not a usable screen position: " + trim(target) + " (finite numbers are needed)";
      return std::nullopt;
    }
  }
  if (target.empty()) {
    error = "a target is needed: X Y or an object";
    return std::nullopt;
  }
  // Objects exist only once the first scene is loaded, so a name used as the very first command
  // must load it here.
  app.ensureStarted();
  platform::GameObject* go = findObject(app, trim(target));
  if (!go) {
    error = "no object " + trim(target);
    return std::nullopt;
  }
  platform::Vec3 p = go->transform().position();
  // An object on a canvas, itself or through any parent, already has its position in screen
  // coordinates. Any other has a world position, which needs the main camera to become a screen
  // point.
  bool onCanvas = false;
  for (const platform::GameObject* g = go; g; g = g->parent())
    if (g->getComponent<platform::Canvas>()) onCanvas = true;
  if (!onCanvas) {
    platform::Camera* cam = app.engine().mainCamera();
    if (!cam) {
      error = trim(target) + " is not on a canvas and there is no main camera";
      return std::nullopt;
    }
    p = cam->worldToScreenPoint(p);
  }
  return platform::Vec2{p.x, p.y};
}

// options_ is declared before app_ and so is initialised first; the Application is built from the
// stored copy, which relaunch uses again.
Console::Console(Options options)
    : options_(std::move(options)), app_(std::make_unique<Application>(options_)) {}

Console::~Console() = default;

std::optional<std::string> Console::execute(const std::string& line) {
  std::string t = trim(line);
  if (t.empty() || t[0] == '#') return std::nullopt;
  auto [cmd, rest] = splitWord(t);
  std::string answer;
  // An exception from a command becomes an ordinary error answer, so a script gets its line and
  // can go on with the next command.
  try {
    answer = run(cmd, rest);
  } catch (const std::exception& ex) {
    answer = std::string("error: ") + ex.what();
  }
  // The command now waits for frames; its real answer, and any failure, come from afterFrame. The
  // empty string that run returned must not be passed on as an answer.
  if (waiting_) return std::nullopt;
  // Nothing clears failed_ again, so a single error answer marks the whole session, even after a
  // relaunch.
  if (answer.rfind("error:", 0) == 0) failed_ = true;
  return answer;
}

// Call this after the frame has run, as each wait counts or tests a finished frame. It returns an
// empty result while the command still waits.
std::optional<std::string> Console::afterFrame() {
  if (!waiting_) return std::nullopt;
  Waiting& w = *waiting_;
  Application& a = *app_;
  std::optional<std::string> answer;
  switch (w.kind) {
    case Waiting::Kind::Frames:
      // Counts the frame just run: "frames 3" starts with left at 3 and answers on the third call.
      if (--w.left <= 0) answer = "ok frame=" + std::to_string(a.engine().frameCount());
      break;
    case Waiting::Kind::Until:
      // The condition is tested before the budget is lowered, so one that comes true on the last
      // allowed frame still succeeds, as in the loop of cmdUntil.
      if (untilHolds(w.until))
        answer = "ok frame=" + std::to_string(a.engine().frameCount());
      else if (--w.left <= 0)
        answer = untilFailed(w.until);
      break;
    // The frame just run has heard the press, so the release is queued for the next one, and the
    // answer waits until that frame is done. A tap takes two frames here, as it does when the
    // console runs them.
    case Waiting::Kind::TapRelease:
      a.engine().input().push({platform::PointerEvent::Kind::Up, w.at, w.pointer});
      w.kind = Waiting::Kind::TapAnswer;
      break;
    case Waiting::Kind::TapAnswer:
      answer = "ok at=" + w.where + " frame=" + std::to_string(a.engine().frameCount());
      break;
  }
  if (answer) {
    // This destroys the object w refers to, so it comes after the switch, when the answer has
    // already been built.
    waiting_.reset();
    if (answer->rfind("error:", 0) == 0) failed_ = true;
  }
  return answer;
}

std::string Console::run(const std::string& cmd, const std::string& rest) {
  Application& a = *app_;
  // Commands that take nothing refuse anything after them rather than ignore it.
  if ((cmd == "relaunch" || cmd == "events" || cmd == "quit") && !rest.empty()) {
    return "error: " + cmd + " takes nothing after it, not \"" + rest + "\"";
  }
  if (cmd == "frames") {
    long long n;
    // The upper bound also keeps the count within an int for runFrames.
    if (!parseInt(rest, n) || n < 0 || n > 10000000) return "error: frames takes a count";
    // A count of 0 has no frame to wait for and is answered at once. It still goes through
    // runFrames, which loads the first scene, so "frames 0" starts the game without advancing it.
    if (hostRunsFrames_ && n > 0) {
      waiting_.emplace(Waiting::Kind::Frames, n);
      return {};
    }
    a.runFrames(static_cast<int>(n));
    return "ok frame=" + std::to_string(a.engine().frameCount());
  }
  if (cmd == "until") return cmdUntil(rest);
  if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") return cmdPointer(cmd, rest);
  if (cmd == "get") {
    std::string err;
    auto v = readPath(a, rest, err);
    return v ? "ok " + v->scalarText() : "error: " + err;
  }
  if (cmd == "expect") {
    auto [path, r2] = splitWord(rest);
    auto [op, expected] = splitWord(r2);
    // The expected value is checked before the path is read, so a malformed command is reported as
    // such whatever state the game is in.
    if (unusableNumber(expected)) return "error: not a usable number: " + expected;
    if (std::string problem = valueProblem(expected); !problem.empty()) return problem;
    std::string err;
    auto v = readPath(a, path, err);
    if (!v) return "error: " + err;
    bool bad;
    bool ok = compareValues(v->scalarText(), op, expected, bad);
    if (bad) return "error: unknown comparison " + op;
    if (!ok) return "error: " + path + " is " + v->scalarText() + ", expected " + op + " " + expected;
    return "ok " + v->scalarText();
  }
  if (cmd == "store") return cmdStore(rest);
  if (cmd == "relaunch") {
    // The old application must be gone before the new one is built, since both use the same data
    // folder; assigning make_unique directly would have the two alive together for a moment. The
    // reference a is dangling from here on.
    app_.reset();  // ends the application: scenes, store and all
    app_ = std::make_unique<Application>(options_);
    return "ok";
  }
  if (cmd == "dump") return cmdDump(rest);
  if (cmd == "events") return "ok " + a.engine().events().drain().dump();
  if (cmd == "ads") return cmdAds(rest);
  if (cmd == "capture") {
    if (!capture) return "error: capture needs a window (run without --headless)";
    if (rest.empty()) return "error: capture takes a file name";
    return capture(rest) ? "ok " + rest : "error: could not write " + rest;
  }
  if (cmd == "quit") {
    // Only raises the flag. The command still gets its answer, and the host learns of the request
    // from quitRequested.
    quit_ = true;
    return "ok";
  }
  return "error: unknown command " + cmd;
}

// Parses PATH OP VALUE with an optional max N at the end, then runs frames until the comparison
// holds. The test comes after each frame, so a condition that is true already still costs one
// frame, and with max 0 nothing is run or read and the command fails with "?" as the last value.
std::string Console::cmdUntil(const std::string& rest) {
  auto [path, r2] = splitWord(rest);
  auto [op, value] = splitWord(r2);
  long long maxFrames = 100000;
  // Searching from the end takes the last max: for "50 max 200" it is found at 2, the count is
  // read from 7 and the value becomes "50". A trailing "max" with no count lacks the space after
  // it and is caught by the branch below.
  if (auto m = value.rfind(" max "); m != std::string::npos) {
    if (!parseInt(value.substr(m + 5), maxFrames) || maxFrames < 0 || maxFrames > 10000000) {
      return "error: max takes a count";
    }
    value = trim(value.substr(0, m));
  } else if (value == "max" || (value.size() > 4 && value.compare(value.size() - 4, 4, " max") == 0)) {
    return "error: max takes a count";
  }
  if (!isOp(op)) return "error: unknown comparison " + op;
  if (value.empty()) return "error: until takes PATH OP VALUE";
  // The final max N is already cut off, so a max still here is a second one, as in "50 max 5 max
  // 9", or stands where the value should be, as in "max 5".
  if (value == "max" || value.rfind("max ", 0) == 0 || value.find(" max ") != std::string::npos ||
      (value.size() > 4 && value.compare(value.size() - 4, 4, " max") == 0)) {
    return "error: max is given once, at the end";
  }
  if (unusableNumber(value)) return "error: not a usable number: " + value;
  if (std::string problem = valueProblem(value); !problem.empty()) return problem;
  Application& a = *app_;
  UntilCondition c{path, op, value, maxFrames, "?"};
  if (hostRunsFrames_ && maxFrames > 0) {
    waiting_.emplace(Waiting::Kind::Until, maxFrames).until = c;
    return {};
  }
  for (long long i = 0; i < maxFrames; ++i) {
    a.runFrames(1);
    if (untilHolds(c)) return "ok frame=" + std::to_string(a.engine().frameCount());
  }
  return untilFailed(c);
}

// A path that can't be read counts as not holding yet, not as an error, so until can wait for an
// object that appears later. The reason is kept in brackets for the final message. The operator
// was checked by cmdUntil, so the bad flag needs no look here.
bool Console::untilHolds(UntilCondition& c) {
  std::string err;
  auto v = readPath(*app_, c.path, err);
  if (!v) {
    c.last = "(" + err + ")";
    return false;
  }
  c.last = v->scalarText();
  bool bad;
  return compareValues(c.last, c.op, c.value, bad);
}

std::string Console::untilFailed(const UntilCondition& c) {
  return "error: " + c.path + " " + c.op + " " + c.value + " did not hold within " +
         std::to_string(c.maxFrames) + " frames (last " + c.last + ")";
}

namespace {

// The words after the target of a pointer command: an offset `+S` into the frame (down and tap)
// and a pointer number `#N`, in that order, both optional.
struct PointerWords {
  std::string target;
  std::optional<double> offset;
  std::string offsetText;
  int pointer = 0;
};

// Works from the last word backwards: "Start +0.01 #2" gives pointer 2, then offset 0.01, then the
// target "Start". The pointer must be taken off first, or the offset would no longer be the last
// word.
std::optional<PointerWords> pointerWords(const std::string& rest, bool offsetAllowed, std::string& error) {
  std::vector<std::string> words;
  {
    std::istringstream in(rest);
    for (std::string w; in >> w;) words.push_back(w);
  }
  PointerWords out;
  if (!words.empty() && words.back()[0] == '#') {
    long long n;
    if (!parseInt(words.back().substr(1), n) || n < 0 || n >= platform::kKeyPointerBase) {
      error = "a pointer number is #0 to #" + std::to_string(platform::kKeyPointerBase - 1) + ", not " +
              words.back();
      return std::nullopt;
    }
    out.pointer = static_cast<int>(n);
    words.pop_back();
  }
  // `X +S` would be the coordinates it always was: an offset follows a whole target, which is
  // two coordinates or a name.
  if (words.size() >= 2 && words.back()[0] == '+') {
    double first;
    // With two words left and a number in front, as in "100 +5", the second is the Y coordinate.
    // "100 200 +0.005" has three words and "Start +0.005" has a name in front, so there the last
    // word is an offset.
    if (words.size() > 2 || !parseNumber(words.front(), first)) {
      if (!offsetAllowed) {
        error = "only down and tap take an offset into the frame";
        return std::nullopt;
      }
      double s;
      if (!parseNumber(words.back(), s) || !std::isfinite(s)) {
        error = "not an offset in seconds: " + words.back();
        return std::nullopt;
      }
      out.offset = s;
      out.offsetText = words.back().substr(1);
      words.pop_back();
    }
  }
  for (std::size_t i = 0; i < words.size(); ++i) out.target += (i ? " " : "") + words[i];
  return out;
}

}  // namespace

// down, move and up only queue an event and answer at once; the next frame that runs hears it. tap
// also runs the two frames it needs or, when the host runs them, leaves a wait behind.
std::string Console::cmdPointer(const std::string& cmd, const std::string& rest) {
  Application& a = *app_;
  using K = platform::PointerEvent::Kind;
  std::string err;
  auto words = pointerWords(rest, cmd == "down" || cmd == "tap", err);
  if (!words) return "error: " + err;
  // The offset places the press that long after the last frame began; it is heard by the next
  // frame, so it must fall within that frame's time.
  std::optional<double> when;
  if (words->offset) {
    const double s = *words->offset;
    // The range ends at the shorter of the frame time and the engine's largest delta, and the end
    // itself is excluded: with a frame of 0.02 s, 0.019 is accepted and 0.02 is not. "+-0.01"
    // parses as a negative offset and is refused here.
    const double frame = std::min(a.frameTime(), platform::GameTime::kMaxDelta);
    if (!(s >= 0 && s < frame))
      return "error: the offset " + words->offsetText + " is not within one frame (0 to " +
             platform::formatFloat(static_cast<float>(frame)) + ")";
    when = a.engine().frameStartTime() + s;
  }
  const int pointer = words->pointer;
  // A bare `up` releases where the pointer is after the commands queued so far.
  platform::Vec2 at = a.engine().input().queuedPosition(pointer);
  if (cmd != "up" || !words->target.empty()) {
    auto p = resolveTarget(a, words->target, err);
    if (!p) return "error: " + err;
    at = *p;
  }
  auto& in = a.engine().input();
  // Built before any frame runs, so a tap reports where it pressed even if the object has moved by
  // the time it answers.
  std::string where = platform::formatFloat(at.x) + "," + platform::formatFloat(at.y);
  if (cmd == "down")
    in.push({K::Down, at, pointer, when});
  else if (cmd == "move")
    in.push({K::Move, at, pointer});
  else if (cmd == "up")
    in.push({K::Up, at, pointer});
  else {
    // The frame between the two events lets the game see the pointer held down; press and release
    // then fall in separate frames. The release uses the pressed point again, not the target's new
    // position.
    in.push({K::Down, at, pointer, when});
    if (hostRunsFrames_) {
      Waiting& w = waiting_.emplace(Waiting::Kind::TapRelease, 0);
      w.at = at;
      w.pointer = pointer;
      w.where = where;
      return {};
    }
    a.runFrames(1);
    in.push({K::Up, at, pointer});
    a.runFrames(1);
    return "ok at=" + where + " frame=" + std::to_string(a.engine().frameCount());
  }
  return "ok at=" + where;
}

std::string Console::cmdStore(const std::string& rest) {
  auto [kind, r2] = splitWord(rest);
  auto& st = app_->engine().store();
  // save is handled before the key check because it is the one form without a key.
  if (kind == "save") {
    if (!r2.empty()) return "error: store save takes nothing after it, not \"" + r2 + "\"";
    return st.save() ? "ok" : "error: the save failed (see the log)";
  }
  auto [key, value] = splitWord(r2);
  if (key.empty()) return "error: store " + kind + " needs a key";
  if (kind == "delete") {
    if (!value.empty()) return "error: store delete takes one key, not \"" + r2 + "\"";
    st.deleteKey(key);
    return "ok";
  }
  if (kind == "int") {
    long long v;
    // Parsed as a 64-bit number first so that 2147483648 is refused by the range check instead of
    // being cut down to 32 bits.
    if (!parseInt(value, v) || v < INT32_MIN || v > INT32_MAX) return "error: not a 32-bit integer: " + value;
    st.setInt(key, static_cast<std::int32_t>(v));
    return "ok";
  }
  if (kind == "float") {
    double v;
    const NumberWord n = readNumber(value, v);
    if (n == NumberWord::NotANumber) return "error: not a number: " + value;
    if (n == NumberWord::Unusable) return "error: not a finite number that fits a float: " + value;
    st.setFloat(key, static_cast<float>(v));
    return "ok";
  }
  if (kind == "string") {
    // The value is everything after the key, with its inner spaces kept. An empty value is
    // accepted and stores an empty string.
    st.setString(key, value);
    return "ok";
  }
  return "error: store takes int, float, string, delete or save";
}

// With a name it describes that one object, otherwise every object forEachObject visits. Before a
// scene is loaded a bare dump still succeeds with an empty objects array, while a named one is an
// error.
std::string Console::cmdDump(const std::string& rest) {
  Application& a = *app_;
  platform::Engine& e = a.engine();
  Json out = Json::object();
  out.set("scene", e.activeSceneName());
  out.set("frame", static_cast<std::int64_t>(e.frameCount()));
  out.set("timeScale", e.time().timeScale());
  Json objects = Json::array();
  if (!rest.empty()) {
    platform::GameObject* go = findObject(a, rest);
    if (!go) return "error: no object " + rest;
    objects.push(describeObject(*go));
  } else if (e.scene()) {
    e.scene()->forEachObject([&](platform::GameObject& go) { objects.push(describeObject(go)); });
  }
  out.set("objects", std::move(objects));
  return "ok " + out.dump();
}

// Sets how the engine's video service will behave: whether an advert is ready and which outcome
// showing one has. An unknown word changes nothing and is answered with the accepted ones.
std::string Console::cmdAds(const std::string& rest) {
  auto [what, value] = splitWord(rest);
  auto& v = app_->engine().video();
  if (what == "ready") {
    if (value != "yes" && value != "no") return "error: ads ready takes yes or no";
    v.ready = value == "yes";
    return "ok";
  }
  if (what == "result") {
    if (value == "finished")
      v.outcome = platform::ShowResult::Finished;
    else if (value == "skipped")
      v.outcome = platform::ShowResult::Skipped;
    else if (value == "failed")
      v.outcome = platform::ShowResult::Failed;
    else
      return "error: ads result takes finished, skipped or failed";
    return "ok";
  }
  return "error: ads takes ready or result";
}

}  // namespace app
