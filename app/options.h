// Command-line options of the brakkon program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool demo = false;
  std::filesystem::path dataDir;  // empty: $XDG_DATA_HOME/brakkon
  bool dataDirGiven = false;
  int screenWidth = 1080, screenHeight = 1920;
  bool screenGiven = false;
  std::string lang;  // empty: from the locale
  std::uint64_t seed = 1;
  bool seedGiven = false;
  double dt = 1.0 / 60.0;
  std::string script;                   // empty: standard input
  int fps = 0;                          // window: frame cap when vsync is off; 0 when not given
  std::filesystem::path exportHistory;  // non-empty: write the kept attempts there as CSV and exit
  bool force = false;                   // the export may replace an existing file
  bool help = false;
  bool version = false;
};

// Bounds of the numeric options, named once for the parser, its messages and the tests.
inline constexpr int kMaxScreenSide = 16384;
inline constexpr double kMinFrameTime = 0.001, kMaxFrameTime = 1.0;
inline constexpr int kMaxFps = 1000;

// One option of the command line, as --help shows it.
struct OptionInfo {
  const char* name;   // "--screen"
  const char* value;  // "WxH", or "" for a flag
  const char* help;   // one line
};
const std::vector<OptionInfo>& optionTable();

// Parses the arguments; answers nullopt and sets `error` (one line, without the program's name)
// on a bad argument. Files named by options are checked here too (a script that cannot be read),
// except the data folder, which checkDataDir checks once the arguments are known to be sound.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
// Makes sure a data folder named on the command line can hold the saved progress: it is a folder
// or can be made one, and it can be read and entered. Answers false with `error` otherwise.
bool checkDataDir(const std::filesystem::path& dir, std::string& error);
// Every option, one line each.
std::string usage();
// "brakkon 1.2.3".
std::string versionLine();
// $XDG_DATA_HOME/brakkon, else ~/.local/share/brakkon; a relative XDG_DATA_HOME counts as unset.
// Empty when there is no such place (no absolute HOME either).
std::filesystem::path defaultDataDir();
// $XDG_CONFIG_HOME/brakkon, else ~/.config/brakkon: settings a person keeps, not saved progress.
// The same rules; empty when there is no such place.
std::filesystem::path defaultConfigDir();
// The one line that says why there is no default data folder.
std::string noDataDirReason();

}  // namespace app
