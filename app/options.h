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
  std::string script;  // empty: standard input
  int fps = 0;         // window: frame cap when vsync is off
  bool help = false;
};

// Parses the arguments; answers nullopt and sets `error` on a bad argument.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();
// $XDG_DATA_HOME/brakkon, else ~/.local/share/brakkon.
std::filesystem::path defaultDataDir();

}  // namespace app
