/*
 * Writes a window placement as `key = value` text, reads it back, and fits a placement onto the
 * displays present. Loading and saving wrap the same text format in file handling: a file passes
 * the checks in loadWindowPlacement before its text reaches the parser, and a save goes to a
 * temporary file that is then renamed. Fitting works on the outer rectangle: placeOnDisplays adds
 * the frame, placeOuter moves and shrinks the result, and the frame is taken off again. Nothing is
 * remembered between calls.
 */
#include "platform/window/window_placement.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/text_trim.h"

namespace platform {

namespace {

// The whole string must be consumed, so "12px" fails, though `out` already holds 12 by then: use
// `out` only after true. A number too large for int fails too.
bool wholeNumber(const std::string& s, int& out) {
  const char* begin = s.data();
  if (!s.empty() && s[0] == '+') return false;
  auto [end, ec] = std::from_chars(begin, begin + s.size(), out);
  return !s.empty() && ec == std::errc() && end == begin + s.size();
}

int overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

WindowPlacement placeOuter(WindowPlacement p, const std::vector<DisplayArea>& displays);

}  // namespace

// The keys must stay spelled as in the parser's field table. The `#` line is skipped on reading.
std::string formatWindowPlacement(const WindowPlacement& p) {
  std::ostringstream out;
  out << "# The game window as it was last closed; rewritten at every close.\n"
      << "x = " << p.x << "\ny = " << p.y << "\nwidth = " << p.width << "\nheight = " << p.height
      << "\nfullscreen = " << (p.fullscreen ? 1 : 0) << "\nframeLeft = " << p.frame.left
      << "\nframeTop = " << p.frame.top << "\nframeRight = " << p.frame.right
      << "\nframeBottom = " << p.frame.bottom << "\n";
  return out.str();
}

std::optional<WindowPlacement> parseWindowPlacement(const std::string& text, std::string& problem) {
  std::map<std::string, std::string> values;
  std::istringstream in(text);
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    auto eq = t.find('=');
    if (eq == std::string::npos) {
      problem = "line " + std::to_string(lineNo) + " is not `key = value`";
      return std::nullopt;
    }
    // The first `=` splits the line, and a key given twice keeps its last value.
    values[trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
  }
  struct Field {
    const char* key;
    int* out;
    int min, max;
    bool optional = false;
  };
  WindowPlacement p;
  int fullscreen = 0;
  // Checked in this order, so the first bad field is the one named in `problem`. A missing
  // optional field keeps the 0 it has in `p`.
  const Field fields[] = {
      {"x", &p.x, -kMaxWindowOffset, kMaxWindowOffset},
      {"y", &p.y, -kMaxWindowOffset, kMaxWindowOffset},
      {"width", &p.width, kMinWindowWidth, kMaxWindowSide},
      {"height", &p.height, kMinWindowHeight, kMaxWindowSide},
      {"fullscreen", &fullscreen, 0, 1},
      {"frameLeft", &p.frame.left, 0, kMaxFrameSide, true},
      {"frameTop", &p.frame.top, 0, kMaxFrameSide, true},
      {"frameRight", &p.frame.right, 0, kMaxFrameSide, true},
      {"frameBottom", &p.frame.bottom, 0, kMaxFrameSide, true},
  };
  for (const Field& f : fields) {
    auto it = values.find(f.key);
    if (it == values.end() && f.optional) continue;
    if (it == values.end()) {
      problem = std::string("no ") + f.key;
      return std::nullopt;
    }
    // The bounds are read only after the parse succeeded. The quoted value is cut to 32 characters
    // to keep the message short.
    if (!wholeNumber(it->second, *f.out) || *f.out < f.min || *f.out > f.max) {
      problem = std::string(f.key) + " = \"" + it->second.substr(0, 32) + "\" is not a whole number from " +
                std::to_string(f.min) + " to " + std::to_string(f.max);
      return std::nullopt;
    }
  }
  p.fullscreen = fullscreen == 1;
  return p;
}

WindowPlacement placeOnDisplays(WindowPlacement inside, const std::vector<DisplayArea>& displays) {
  // Fitted is the frame's outer rectangle; the inside keeps its place within it.
  const FrameExtents f = inside.frame;
  WindowPlacement p = inside;
  // With a frame of 1 left, right and bottom and 30 on top, an inside of 540x1100 at (100, 60)
  // becomes 542x1131 at (99, 30). On a 1920x1080 display at (0, 0) that is cut to 1080 high and
  // slid up to y 0, so the inside ends as 540x1049 at (100, 30).
  p.x -= f.left;
  p.y -= f.top;
  p.width += f.left + f.right;
  p.height += f.top + f.bottom;
  p = placeOuter(p, displays);
  p.x += f.left;
  p.y += f.top;
  // A tiny display can be smaller than the frame alone; the inside still keeps one unit a side.
  p.width = std::max(1, p.width - f.left - f.right);
  p.height = std::max(1, p.height - f.top - f.bottom);
  return p;
}

namespace {

WindowPlacement placeOuter(WindowPlacement p, const std::vector<DisplayArea>& displays) {
  // Enough of the top edge to take hold of and drag the window back.
  constexpr int kGrip = 64;
  const DisplayArea* home = nullptr;
  for (const DisplayArea& d : displays) {
    if (d.w <= 0 || d.h <= 0) continue;
    int across = overlap(p.x, p.x + p.width, d.x, d.x + d.w);
    // The top edge must lie on the display with the grip's height below it: y 0 to 1016 on a
    // display 1080 high at y 0.
    bool topOnIt = p.y >= d.y && p.y <= d.y + d.h - std::min(kGrip, d.h);
    // A window narrower than the grip has to be across the display with its full width. The first
    // display that fits wins, so their order matters.
    if (across >= std::min(kGrip, p.width) && topOnIt) {
      home = &d;
      break;
    }
  }
  bool centre = home == nullptr;
  if (centre) {
    // No display holds the top edge, so the first one with a real area is used; with none, the
    // placement goes back unchanged.
    for (const DisplayArea& d : displays)
      if (d.w > 0 && d.h > 0) {
        home = &d;
        break;
      }
    if (!home) return p;
  }
  // The lower bound gives way on a display smaller than the minimum size, so the result never
  // exceeds the display. The position clamps below rely on that: std::clamp needs its low bound no
  // higher than its high one.
  p.width = std::clamp(std::min(p.width, home->w), std::min(kMinWindowWidth, home->w), kMaxWindowSide);
  p.height = std::clamp(std::min(p.height, home->h), std::min(kMinWindowHeight, home->h), kMaxWindowSide);
  if (centre) {
    p.x = home->x + (home->w - p.width) / 2;
    p.y = home->y + (home->h - p.height) / 2;
  } else {
    // Shrunk to fit, it may still hang over an edge: slide it in.
    p.x = std::clamp(p.x, home->x, home->x + home->w - p.width);
    p.y = std::clamp(p.y, home->y, home->y + home->h - p.height);
  }
  return p;
}

}  // namespace

WindowPlacement firstPlacement(int width, int height, const std::vector<DisplayArea>& displays) {
  WindowPlacement p;
  p.width = std::max(1, width);
  p.height = std::max(1, height);
  p.x = p.y = 0;
  for (const DisplayArea& d : displays) {
    if (d.w <= 0 || d.h <= 0) continue;
    // One factor for both sides keeps the shape. 540x960 on 1440x900 gives min(2.4, 0.84375), so
    // 455x810 at (492, 45); on 1920x1080 the factor is above 1 and the size stays.
    const double room = std::min(0.9 * d.w / p.width, 0.9 * d.h / p.height);
    if (room < 1) {
      p.width = std::max(1, static_cast<int>(p.width * room));
      p.height = std::max(1, static_cast<int>(p.height * room));
    }
    p.x = d.x + (d.w - p.width) / 2;
    p.y = d.y + (d.h - p.height) / 2;
    break;
  }
  return p;
}

std::optional<WindowPlacement> loadWindowPlacement(const std::filesystem::path& file,
                                                   const std::function<void(const std::string&)>& log) {
  std::error_code ec;
  // A failing lookup also answers false here, so it counts as no file and nothing is logged.
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::string problem;
  std::optional<WindowPlacement> p;
  // The kind and size are checked before reading, so no more than a small regular file is meant to
  // be loaded into memory.
  if (!std::filesystem::is_regular_file(file, ec)) {
    problem = "not a file";
  } else if (std::filesystem::file_size(file, ec) > 4096 || ec) {
    problem = "larger than such a file can be";
  } else {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // An empty file sets the fail bit on `text`, not on `in`, so it goes on to the parser, which
    // reports the missing `x`.
    text << in.rdbuf();
    if (!in)
      problem = "cannot be read";
    else
      p = parseWindowPlacement(text.str(), problem);
  }
  if (!p && log)
    log("window: " + file.string() + " is damaged (" + problem + "); the window opens at its default size");
  return p;
}

bool saveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& p, std::string& error) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // Kept in the target's folder so that the rename stays within one file system; the process id
  // keeps two running games from sharing a temporary file.
  std::filesystem::path part = file;
  part += ".part" + std::to_string(::getpid());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << formatWindowPlacement(p);
    // Pushes the buffered text out now, so that a full disk shows in the check below, before the
    // old file is replaced. The block then closes the stream ahead of the rename.
    out.flush();
    if (!out) {
      error = "cannot write " + part.string();
      out.close();
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  std::filesystem::rename(part, file, ec);
  if (ec) {
    // The message is taken before the clean-up, because remove overwrites `ec`.
    error = ec.message();
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace platform
