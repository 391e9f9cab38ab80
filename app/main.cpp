// brakkon: the game window, the headless runner and the automation console.
#include <fstream>
#include <iostream>

#include "app/console.h"
#include "app/demo_player.h"
#include "app/history_export.h"
#include "app/options.h"
#include "app/window_app.h"
#include "platform/heap_policy.h"
#include "platform/settings_store.h"

namespace {

int runConsole(const app::Options& o) {
  app::Console console(o);
  std::ifstream file;
  std::istream* in = &std::cin;
  if (!o.script.empty()) {
    file.open(o.script);
    if (!file) {
      std::cerr << "brakkon: cannot read script " << o.script << "\n";
      return 2;
    }
    in = &file;
  }
  std::string line;
  while (!console.quitRequested() && std::getline(*in, line)) {
    if (auto answer = console.execute(line)) std::cout << *answer << std::endl;
  }
  return console.anyFailed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything large is made: scenes left behind must give their memory back.
  platform::fixHeapThresholds();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::parseOptions(args, error);
  // A bad argument gets one line naming it and exit code 2, before anything starts.
  if (!options) {
    std::cerr << "brakkon: " << error << "\n";
    return 2;
  }
  if (options->help) {
    std::cout << app::usage();
    return 0;
  }
  if (options->version) {
    std::cout << app::versionLine() << "\n";
    return 0;
  }
  if (options->dataDirGiven && !app::checkDataDir(options->dataDir, error)) {
    std::cerr << "brakkon: " << error << "\n";
    return 2;
  }
  if (!options->exportHistory.empty()) {
    platform::SettingsStore store([](const std::string& line) { std::cerr << "brakkon: " << line << "\n"; });
    store.open(options->dataDir);
    if (const std::string why = app::exportHistory(store, options->exportHistory, options->force);
        !why.empty()) {
      std::cerr << "brakkon: " << why << "\n";
      return 1;
    }
    return 0;
  }
  if (options->demo) return app::runDemo(*options, std::cout);
  // Saved progress is never written into whatever folder the program was started from.
  if (options->dataDir.empty()) {
    std::cerr << "brakkon: " << app::noDataDirReason() << "\n";
    return 2;
  }
  if (options->headless) return runConsole(*options);
  // Where no window opens (no display), the headless demo shows the game instead.
  if (auto code = app::runWindow(*options)) return *code;
  return app::runDemo(*options, std::cout);
}
