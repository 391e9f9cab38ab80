#include "app/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/version.h"
#include "platform/compat.h"

namespace app {

namespace {

// A value as an error line shows it: quoted, control characters escaped so that the message
// stays on one line, and cut short when long.
std::string shownValue(const std::string& v) {
  std::string out = "\"";
  for (std::size_t i = 0; i < v.size() && i < 64; ++i) {
    // Unsigned, because a byte from 0x80 up would be negative in a signed char, pass for a control
    // character and index `hex` out of range.
    unsigned char c = static_cast<unsigned char>(v[i]);
    if (c < 0x20 || c == 0x7f) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      // High half first: a newline, 0x0a, gives 0 and then 10, so it shows as \x0a.
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (v.size() > 64) out += "...";
  return out + "\"";
}

bool allDigits(std::string_view s) {
  // The loop would pass an empty string; this is what rejects "x200" and "100x" in parseScreen.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whole decimal numbers only: no sign, no spaces, no fraction, nothing after the digits.
template <class T>
bool parseWhole(std::string_view s, T& out) {
  // from_chars would take a minus sign for a signed type, so the digits are checked first.
  // Overflow comes back in `ec`: 2147483648 does not fit a 32-bit int and is refused.
  if (!allDigits(s)) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

bool parseReal(std::string_view s, double& out) {
  if (s.empty()) return false;
  auto [end, ec] = compat::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool parseScreen(const std::string& s, int& w, int& h) {
  // Splits at the first x, so "1x2x3" leaves "2x3" as the height and fails the digit check.
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  // Both sides are parsed into locals, so `w` and `h` keep their old values unless the whole text
  // is good.
  int a = 0, b = 0;
  if (!parseWhole(std::string_view(s).substr(0, x), a) || !parseWhole(std::string_view(s).substr(x + 1), b))
    return false;
  if (a < 1 || b < 1 || a > kMaxScreenSide || b > kMaxScreenSide) return false;
  w = a;
  h = b;
  return true;
}

// Checks only the form, so "ja_JP.UTF-8" passes; whether there are texts for the language is not
// asked here.
bool languageCode(const std::string& s) {
  if (s.empty() || s.size() > 35) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '@'))
      return false;
  return true;
}

// A script is read to its end, so it must be something that can be read: not a folder, and
// open-able now. A pipe is fine (`--script <(...)`); opening it does not wait for a writer.
bool readableScript(const std::string& path, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  // The reason is taken before the close, which may change errno.
  if (!ok) why = std::strerror(errno);
  ::close(fd);
  // Opening a folder read-only succeeds, so only its mode tells it from a file.
  if (ok && S_ISDIR(st.st_mode)) {
    why = "it is a folder";
    return false;
  }
  return ok;
}

const std::string kScreenHelp =
    "--screen takes WIDTHxHEIGHT in pixels, each from 1 to " + std::to_string(kMaxScreenSide);

}  // namespace

const std::vector<OptionInfo>& optionTable() {
  static const std::vector<OptionInfo> table = {
      {"--headless", "", "run without a window; console commands come from --script FILE or standard input"},
      {"--demo", "", "play one whole game by itself and print its result (on a scratch data folder)"},
      {"--data-dir", "DIR", "keep saved progress in DIR instead of $XDG_DATA_HOME/brakkon"},
      {"--screen", "WxH",
       "screen size in pixels (default: 1080x1920 headless, 540x960 or the last size in a window)"},
      {"--lang", "CODE", "language of the texts, e.g. en or ja (default: from the locale)"},
      {"--seed", "N", "seed of the game's random numbers, a whole number (default: 1)"},
      {"--dt", "S", "seconds per frame when headless or scripted, from 0.001 to 1 (default: 1/60)"},
      {"--script", "FILE", "run the console commands in FILE (in the window: while drawing every frame)"},
      {"--fps", "N", "cap the window's frame rate at N, from 1 to 1000, instead of waiting for the display"},
      {"--export-history", "FILE", "write every kept tap of the saved progress to FILE as CSV and exit"},
      {"--force", "", "let --export-history replace an existing FILE"},
      {"--version", "", "print the program's version and exit"},
      {"--help", "", "print this list of options and exit (also -h)"},
  };
  return table;
}

std::string usage() {
  std::string out = "usage: brakkon [OPTION]...\n";
  for (const OptionInfo& o : optionTable()) {
    std::string left = std::string("  ") + o.name + (*o.value ? std::string(" ") + o.value : "");
    // The help column starts at 19, or two spaces after a longer entry. "  --data-dir DIR" has 16
    // characters: 18 with the gap, padded to 19.
    left.resize(std::max<std::size_t>(left.size() + 2, 19), ' ');
    out += left + o.help + "\n";
  }
  return out;
}

std::string versionLine() { return std::string("brakkon ") + kVersion; }

namespace {

// An XDG base folder: the variable when it holds an absolute path, else the folder under HOME. A
// relative path is ignored, as the base-directory rules say (it would follow the current folder
// about); so is a HOME that is not absolute. Empty when neither gives a place.
std::filesystem::path xdgBase(const char* variable, const char* underHome) {
  if (const char* x = std::getenv(variable); x && *x == '/') return x;
  if (const char* h = std::getenv("HOME"); h && *h == '/') return std::filesystem::path(h) / underHome;
  return {};
}

}  // namespace

std::filesystem::path defaultDataDir() {
  const std::filesystem::path base = xdgBase("XDG_DATA_HOME", ".local/share");
  return base.empty() ? base : base / "brakkon";
}

std::filesystem::path defaultConfigDir() {
  const std::filesystem::path base = xdgBase("XDG_CONFIG_HOME", ".config");
  return base.empty() ? base : base / "brakkon";
}

std::string noDataDirReason() {
  return "no folder for saved progress: XDG_DATA_HOME is not an absolute path and HOME is not set"
         " (or not absolute); name one with --data-dir DIR";
}

bool checkDataDir(const std::filesystem::path& dir, std::string& error) {
  const std::string shown = shownValue(dir.string());
  if (dir.empty()) {
    error = "--data-dir needs a folder, not an empty name";
    return false;
  }
  std::error_code ec;
  auto st = std::filesystem::status(dir, ec);
  if (st.type() == std::filesystem::file_type::not_found) {
    // Another copy starting at the same moment may make it first: that is no failure.
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
      error = "--data-dir " + shown + " cannot be made: " + (ec ? ec.message() : "unknown reason");
      return false;
    }
  } else if (ec) {
    error = "--data-dir " + shown + " cannot be used: " + ec.message();
    return false;
  } else if (st.type() != std::filesystem::file_type::directory) {
    error = "--data-dir " + shown + " is not a folder";
    return false;
  }
  // A folder that cannot be listed or entered cannot hold the store. One that is only
  // read-only still opens: the game then says that progress cannot be saved.
  if (::access(dir.c_str(), R_OK | X_OK) != 0) {
    error = "--data-dir " + shown + " cannot be read: " + std::strerror(errno);
    return false;
  }
  return true;
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The option's value; a following option is not taken for one (`--data-dir --demo`).
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto bad = [&](const std::string& what, const std::string& v) {
      error = what + ", not " + shownValue(v);
      return std::nullopt;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--demo") {
      o.demo = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--data-dir needs a folder, not an empty name";
        return std::nullopt;
      }
      o.dataDir = v;
      o.dataDirGiven = true;
    } else if (a == "--screen") {
      if (!value(v)) return std::nullopt;
      if (!parseScreen(v, o.screenWidth, o.screenHeight)) return bad(kScreenHelp, v);
      o.screenGiven = true;
    } else if (a == "--lang") {
      if (!value(v)) return std::nullopt;
      if (!languageCode(v)) return bad("--lang takes a language code such as en or ja", v);
      o.lang = v;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!parseWhole(v, o.seed)) return bad("--seed takes a whole number from 0 to 18446744073709551615", v);
      o.seedGiven = true;
    } else if (a == "--dt") {
      if (!value(v)) return std::nullopt;
      double dt = 0;
      if (!parseReal(v, dt) || dt < kMinFrameTime || dt > kMaxFrameTime)
        return bad("--dt takes seconds per frame from 0.001 to 1", v);
      o.dt = dt;
    } else if (a == "--script") {
      if (!value(v)) return std::nullopt;
      std::string why;
      if (!readableScript(v, why)) {
        error = "cannot read script " + shownValue(v) + ": " + why;
        return std::nullopt;
      }
      o.script = v;
    } else if (a == "--fps") {
      if (!value(v)) return std::nullopt;
      int fps = 0;
      if (!parseWhole(v, fps) || fps < 1 || fps > kMaxFps)
        return bad("--fps takes a whole number of frames per second from 1 to 1000", v);
      o.fps = fps;
    } else if (a == "--export-history") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--export-history needs a file name";
        return std::nullopt;
      }
      o.exportHistory = v;
    } else if (a == "--force") {
      o.force = true;
    } else if (a.rfind("-", 0) == 0) {
      error = "unknown option " + shownValue(a) + " (brakkon --help lists the options)";
      return std::nullopt;
    } else {
      error = "unexpected argument " + shownValue(a) + " (brakkon --help lists the options)";
      return std::nullopt;
    }
  }
  if (o.dataDir.empty()) o.dataDir = defaultDataDir();
  return o;
}

}  // namespace app
