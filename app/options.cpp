#include "app/options.h"

#include <cstdlib>

namespace app {

namespace {
bool parseScreen(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  try {
    std::size_t a = 0, b = 0;
    w = std::stoi(s.substr(0, x), &a);
    h = std::stoi(s.substr(x + 1), &b);
    return a == x && b == s.size() - x - 1 && w > 0 && h > 0 && w <= 16384 && h <= 16384;
  } catch (...) {
    return false;
  }
}
}  // namespace

std::string usage() {
  return "usage: brakkon [--headless] [--demo] [--data-dir DIR] [--screen WxH] [--lang CODE] [--seed N]\n"
         "               [--dt S] [--script FILE] [--fps N]\n"
         "  --headless   run without a window; commands come from --script FILE or standard input\n"
         "  --demo       play one game by itself and print its result\n";
}

std::filesystem::path defaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "brakkon";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/brakkon";
  return std::filesystem::current_path() / "brakkon-data";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--demo") o.demo = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--data-dir") {
      if (!value(v)) return std::nullopt;
      o.dataDir = v;
      o.dataDirGiven = true;
    } else if (a == "--screen") {
      if (!value(v)) return std::nullopt;
      if (!parseScreen(v, o.screenWidth, o.screenHeight)) {
        error = "--screen takes WIDTHxHEIGHT, e.g. 1080x1920";
        return std::nullopt;
      }
      o.screenGiven = true;
    } else if (a == "--lang") {
      if (!value(o.lang)) return std::nullopt;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      try {
        o.seed = std::stoull(v);
        o.seedGiven = true;
      } catch (...) {
        error = "--seed takes a whole number";
        return std::nullopt;
      }
    } else if (a == "--dt") {
      if (!value(v)) return std::nullopt;
      try {
        o.dt = std::stod(v);
      } catch (...) {
        o.dt = -1;
      }
      if (!(o.dt > 0 && o.dt <= 1)) {
        error = "--dt takes seconds between 0 and 1";
        return std::nullopt;
      }
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--fps") {
      if (!value(v)) return std::nullopt;
      try {
        o.fps = std::stoi(v);
      } catch (...) {
        o.fps = -1;
      }
      if (o.fps < 0 || o.fps > 1000) {
        error = "--fps takes a number of frames per second";
        return std::nullopt;
      }
    } else {
      error = "unknown argument " + a;
      return std::nullopt;
    }
  }
  if (o.dataDir.empty()) o.dataDir = defaultDataDir();
  return o;
}

}  // namespace app
