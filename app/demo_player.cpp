#include "app/demo_player.h"

#include "app/console.h"

namespace app {

int runDemo(const Options& options, std::ostream& out) {
  Options o = options;
  o.headless = true;
  Console console(o);
  // A person presses the button three times, a second apart, and watches the crates fall.
  const char* script[] = {"frames 60", "tap DemoButton", "frames 60", "tap DemoButton", "frames 60",
                          "tap DemoButton", "frames 120", "get Demo.DemoCounter.clicks",
                          "get Demo.DemoCounter.crates", "get Ball.BallScript.hits", "get CounterText.text"};
  for (const char* line : script)
    if (auto answer = console.execute(line)) out << line << " -> " << *answer << "\n";
  return console.anyFailed() ? 1 : 0;
}

}  // namespace app
