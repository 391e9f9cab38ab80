#include "app/console.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace app {

using platform::Json;

namespace {

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::pair<std::string, std::string> splitWord(const std::string& s) {
  std::string t = trim(s);
  auto sp = t.find_first_of(" \t");
  if (sp == std::string::npos) return {t, ""};
  return {t.substr(0, sp), trim(t.substr(sp + 1))};
}

enum class NumberWord { NotANumber, Usable, Unusable };

// A word that reads as a number: usable when it is finite and fits a float, which is what every
// number the game holds is; nan, inf and 1e39 read as numbers but are unusable.
NumberWord readNumber(const std::string& s, double& out) {
  std::string t = trim(s);
  if (t.empty()) return NumberWord::NotANumber;
  if (t == "true") { out = 1; return NumberWord::Usable; }
  if (t == "false") { out = 0; return NumberWord::Usable; }
  const char* b = t.data();
  const char* e = b + t.size();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  if (r.ptr != e) return NumberWord::NotANumber;
  if (r.ec != std::errc()) return NumberWord::Unusable;
  const bool fits = std::isfinite(out) && std::abs(out) <= std::numeric_limits<float>::max();
  return fits ? NumberWord::Usable : NumberWord::Unusable;
}

bool parseNumber(const std::string& s, double& out) { return readNumber(s, out) == NumberWord::Usable; }

// A comparison value that is meant as a number but could never compare as one.
bool unusableNumber(const std::string& s) {
  double v;
  return readNumber(s, v) == NumberWord::Unusable;
}

bool parseInt(const std::string& s, long long& out) {
  std::string t = trim(s);
  auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

std::string vecText(const platform::Vec3& v) {
  return platform::formatFloat(v.x) + "," + platform::formatFloat(v.y) + "," + platform::formatFloat(v.z);
}

platform::GameObject* findObject(Application& app, const std::string& name) {
  platform::Scene* s = app.engine().scene();
  if (!s) return nullptr;
  if (name.find('/') != std::string::npos) return s->findPath(name);
  return s->findAny(name);
}

const char* kOps[] = {"==", "!=", "<=", ">=", "<", ">"};

bool isOp(const std::string& s) {
  for (const char* op : kOps)
    if (s == op) return true;
  return false;
}

}  // namespace

bool compareValues(const std::string& actual, const std::string& op, const std::string& expected, bool& badOp) {
  badOp = !isOp(op);
  if (badOp) return false;
  double a, b;
  if (parseNumber(actual, a) && parseNumber(expected, b)) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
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

std::optional<Json> readPath(Application& app, const std::string& path, std::string& error) {
  platform::Engine& e = app.engine();
  // Built in place: g++ 12 with the sanitizers warns, wrongly, about moving a number Json.
  if (path == "time.scale") return std::optional<Json>(std::in_place, e.time().timeScale());
  if (path == "frame") return std::optional<Json>(std::in_place, static_cast<std::int64_t>(e.frameCount()));
  if (path == "scene.name") return Json(e.activeSceneName());
  for (const char* kind : {"int", "float", "string"}) {
    std::string prefix = std::string("store.") + kind + ".";
    if (path.rfind(prefix, 0) != 0) continue;
    std::string key = path.substr(prefix.size());
    auto& st = e.store();
    if (!st.hasKey(key)) return Json("?");
    if (kind[0] == 'i') {
      // A key stored under another type reads as absent for this type.
      std::int32_t v = st.getInt(key, INT32_MIN);
      std::int32_t w = st.getInt(key, INT32_MAX);
      if (v != w) return Json("?");
      return Json(static_cast<int>(v));
    }
    if (kind[0] == 'f') {
      float v = st.getFloat(key, NAN);
      if (std::isnan(v)) return Json("?");
      return Json(v);
    }
    std::string a = st.getString(key, "\x01"), b = st.getString(key, "\x02");
    if (a != b) return Json("?");
    return Json(a);
  }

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
  auto& t = go->transform();
  if (rest == "active") return Json(go->activeSelf());
  if (rest == "activeInHierarchy") return Json(go->activeInHierarchy());
  if (rest == "position") return Json(vecText(t.position()));
  if (rest == "localPosition") return Json(vecText(t.localPosition()));
  if (rest == "scale") return Json(vecText(t.localScale()));
  if (rest == "name") return Json(go->name());
  if (rest == "text") {
    if (auto* txt = go->getComponent<platform::Text>()) return Json(txt->text);
    error = objName + " has no text";
    return std::nullopt;
  }
  if (rest == "image.enabled" || rest == "image.fill") {
    auto* img = go->getComponent<platform::Image>();
    if (!img) {
      error = objName + " has no image";
      return std::nullopt;
    }
    if (rest == "image.enabled") return Json(img->enabled());
    return Json(img->fillAmount());
  }
  if (rest == "text.enabled") {
    if (auto* txt = go->getComponent<platform::Text>()) return Json(txt->enabled());
    error = objName + " has no text";
    return std::nullopt;
  }
  if (rest == "slider") {
    if (auto* sl = go->getComponent<platform::Slider>()) return Json(sl->value());
    error = objName + " has no slider";
    return std::nullopt;
  }
  // OBJECT.Component.field or OBJECT.Component.field[i]
  auto dot2 = rest.find('.');
  if (dot2 == std::string::npos) {
    error = "no such path " + path;
    return std::nullopt;
  }
  std::string compName = rest.substr(0, dot2);
  std::string field = rest.substr(dot2 + 1);
  platform::Component* comp = go->findComponentByType(compName);
  if (!comp) {
    error = objName + " has no " + compName;
    return std::nullopt;
  }
  long long index = -1;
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
  if (!v->isArray() || static_cast<std::size_t>(index) >= v->asArray().size()) {
    error = "index " + std::to_string(index) + " is out of range for " + field;
    return std::nullopt;
  }
  return v->asArray()[static_cast<std::size_t>(index)];
}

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
  app.ensureStarted();
  platform::GameObject* go = findObject(app, trim(target));
  if (!go) {
    error = "no object " + trim(target);
    return std::nullopt;
  }
  platform::Vec3 p = go->transform().position();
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

Console::Console(Options options) : options_(std::move(options)), app_(std::make_unique<Application>(options_)) {}

Console::~Console() = default;

std::optional<std::string> Console::execute(const std::string& line) {
  std::string t = trim(line);
  if (t.empty() || t[0] == '#') return std::nullopt;
  auto [cmd, rest] = splitWord(t);
  std::string answer;
  try {
    answer = run(cmd, rest);
  } catch (const std::exception& ex) {
    answer = std::string("error: ") + ex.what();
  }
  if (answer.rfind("error:", 0) == 0) failed_ = true;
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
    if (!parseInt(rest, n) || n < 0 || n > 10000000) return "error: frames takes a count";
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
    if (unusableNumber(expected)) return "error: not a usable number: " + expected;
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
    quit_ = true;
    return "ok";
  }
  return "error: unknown command " + cmd;
}

std::string Console::cmdUntil(const std::string& rest) {
  auto [path, r2] = splitWord(rest);
  auto [op, value] = splitWord(r2);
  long long maxFrames = 100000;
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
  if (unusableNumber(value)) return "error: not a usable number: " + value;
  Application& a = *app_;
  std::string last = "?";
  for (long long i = 0; i < maxFrames; ++i) {
    a.runFrames(1);
    std::string err;
    auto v = readPath(a, path, err);
    if (!v) {
      last = "(" + err + ")";
      continue;
    }
    last = v->scalarText();
    bool bad;
    if (compareValues(last, op, value, bad)) return "ok frame=" + std::to_string(a.engine().frameCount());
  }
  return "error: " + path + " " + op + " " + value + " did not hold within " + std::to_string(maxFrames) +
         " frames (last " + last + ")";
}

std::string Console::cmdPointer(const std::string& cmd, const std::string& rest) {
  Application& a = *app_;
  using K = platform::PointerEvent::Kind;
  // A bare `up` releases where the pointer is after the commands queued so far.
  platform::Vec2 at = a.engine().input().queuedPosition();
  if (cmd != "up" || !rest.empty()) {
    std::string err;
    auto p = resolveTarget(a, rest, err);
    if (!p) return "error: " + err;
    at = *p;
  }
  auto& in = a.engine().input();
  std::string where = platform::formatFloat(at.x) + "," + platform::formatFloat(at.y);
  if (cmd == "down") in.push({K::Down, at});
  else if (cmd == "move") in.push({K::Move, at});
  else if (cmd == "up") in.push({K::Up, at});
  else {
    in.push({K::Down, at});
    a.runFrames(1);
    in.push({K::Up, at});
    a.runFrames(1);
    return "ok at=" + where + " frame=" + std::to_string(a.engine().frameCount());
  }
  return "ok at=" + where;
}

std::string Console::cmdStore(const std::string& rest) {
  auto [kind, r2] = splitWord(rest);
  auto& st = app_->engine().store();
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
    st.setString(key, value);
    return "ok";
  }
  return "error: store takes int, float, string, delete or save";
}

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

std::string Console::cmdAds(const std::string& rest) {
  auto [what, value] = splitWord(rest);
  auto& v = app_->engine().video();
  if (what == "ready") {
    if (value != "yes" && value != "no") return "error: ads ready takes yes or no";
    v.ready = value == "yes";
    return "ok";
  }
  if (what == "result") {
    if (value == "finished") v.outcome = platform::ShowResult::Finished;
    else if (value == "skipped") v.outcome = platform::ShowResult::Skipped;
    else if (value == "failed") v.outcome = platform::ShowResult::Failed;
    else return "error: ads result takes finished, skipped or failed";
    return "ok";
  }
  return "error: ads takes ready or result";
}

}  // namespace app
