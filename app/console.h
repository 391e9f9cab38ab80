// The automation console: runs the real game and answers one line per command. It serves
// tests, bug reports and demos, and is a stable interface: it only ever grows.
//
//   frames N | until PATH OP VALUE [max N] | down TARGET | move TARGET | up | tap TARGET
//   get PATH | expect PATH OP VALUE | store int|float|string KEY VALUE | store delete KEY
//   store save | relaunch | dump [OBJECT] | events | ads ready yes|no
//   ads result finished|skipped|failed | capture FILE | quit
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/application.h"
#include "app/options.h"
#include "platform/json.h"
#include "platform/math.h"

namespace app {

class Console {
 public:
  explicit Console(Options options);
  ~Console();

  // Runs one line and answers it ("ok ..." or "error: ..."); blank and '#' lines answer nothing.
  std::optional<std::string> execute(const std::string& line);
  bool anyFailed() const { return failed_; }
  bool quitRequested() const { return quit_; }
  Application& app() { return *app_; }

  // Hooks for the window face: `capture FILE` writes the last drawn frame.
  std::function<bool(const std::string&)> capture;

  // For a host that runs the frames itself (the web page, whose frames the browser paces): a
  // command that runs frames (`frames`, `until`, `tap`) answers nothing at first and waits; the
  // host calls `afterFrame` after each frame it runs, which gives the answer once it is done.
  // The answers are the same as when the console runs the frames.
  void setHostRunsFrames(bool on) { hostRunsFrames_ = on; }
  bool waiting() const { return waiting_.has_value(); }
  std::optional<std::string> afterFrame();

 private:
  Options options_;
  std::unique_ptr<Application> app_;
  bool failed_ = false;
  bool quit_ = false;
  bool hostRunsFrames_ = false;

  struct UntilCondition {
    std::string path, op, value;
    long long maxFrames = 0;
    std::string last;  // what the path read after the last frame
  };
  // A command that waits for frames the host runs.
  struct Waiting {
    enum class Kind { Frames, Until, TapRelease, TapAnswer };
    Waiting(Kind k, long long frames) : kind(k), left(frames) {}
    Kind kind;
    long long left;  // frames still to run, or still allowed
    UntilCondition until;
    platform::Vec2 at;
    int pointer = 0;
    std::string where;
  };
  std::optional<Waiting> waiting_;
  bool untilHolds(UntilCondition& c);
  std::string untilFailed(const UntilCondition& c);

  std::string run(const std::string& cmd, const std::string& rest);
  std::string cmdUntil(const std::string& rest);
  std::string cmdPointer(const std::string& cmd, const std::string& rest);
  std::string cmdStore(const std::string& rest);
  std::string cmdDump(const std::string& rest);
  std::string cmdAds(const std::string& rest);
};

// Evaluates a console PATH against the running application; nullopt with `error` set when the
// path names nothing.
std::optional<platform::Json> readPath(Application& app, const std::string& path, std::string& error);
// Compares per the console's rules: numbers as numbers, anything else as exact strings.
bool compareValues(const std::string& actual, const std::string& op, const std::string& expected,
                   bool& badOp);
// The screen position of a console TARGET ("X Y", an object name or path).
std::optional<platform::Vec2> resolveTarget(Application& app, const std::string& target, std::string& error);
// The JSON description of one object, as `dump` prints it.
platform::Json describeObject(const platform::GameObject& go);

}  // namespace app
