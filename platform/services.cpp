#include "platform/services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "platform/event_log.h"

namespace platform {

const char* showResultName(ShowResult r) {
  switch (r) {
    case ShowResult::Finished:
      return "finished";
    case ShowResult::Skipped:
      return "skipped";
    case ShowResult::Failed:
      return "failed";
  }
  // Reached only by a value outside the three enumerators.
  return "failed";
}

void HouseRewardedVideo::initialize(const std::string& gameId, bool testMode) {
  initialized_ = true;
  Json f = Json::object();
  f.set("call", "initialize");
  f.set("gameId", gameId);
  f.set("testMode", testMode);
  events_.record("advert", std::move(f));
}

bool HouseRewardedVideo::isReady(const std::string& placement) const {
  Json f = Json::object();
  f.set("call", "isReady");
  f.set("placement", placement);
  // After a show this stays false until deliverPending has handled the result, even if the
  // presenter has already answered.
  f.set("answer", initialized_ && ready && !showing_);
  const_cast<EventLog&>(events_).record("advert", std::move(f));
  return initialized_ && ready && !showing_;
}

void HouseRewardedVideo::show(const std::string& placement, std::function<void(ShowResult)> onResult) {
  Json f = Json::object();
  f.set("call", "show");
  f.set("placement", placement);
  events_.record("advert", std::move(f));
  showing_ = true;
  // Taken now because the presenter may answer after the scene has changed; reading `scene_` then
  // would credit the result to the wrong scene.
  const std::uint64_t asker = scene_;
  if (presenter) {
    // A presenter that answers twice is heard once.
    auto answered = std::make_shared<bool>(false);
    // The flag is shared because a std::function can be copied, and each copy would otherwise keep
    // a flag of its own. The closure holds `this`, so the service must outlive the presenter's use
    // of it.
    presenter([this, answered, asker, cb = std::move(onResult)](ShowResult r) mutable {
      if (*answered) return;
      *answered = true;
      pending_.push_back({std::move(cb), r, asker});
    });
  } else {
    // Without a presenter `outcome` is read at once, so changing it after the call does not alter
    // this result.
    pending_.push_back({std::move(onResult), outcome, asker});
  }
}

void HouseRewardedVideo::deliverPending() {
  // The queue is emptied first: a callback that asks for another video adds to the fresh queue,
  // for the next delivery, and does not disturb this loop.
  auto due = std::exchange(pending_, {});
  for (Result& d : due) {
    // Cleared before the callback runs, so that isReady can already answer true inside it.
    showing_ = false;
    const bool heard = d.scene == scene_;
    Json f = Json::object();
    f.set("call", "result");
    f.set("result", showResultName(d.result));
    f.set("delivered", heard);
    events_.record("advert", std::move(f));
    if (!heard) {
      events_.log(std::string("advert: the video ended (") + showResultName(d.result) +
                  ") after the scene that asked for it was gone; nobody is told");
      continue;
    }
    if (d.callback) d.callback(d.result);
  }
}

void HouseBanner::initialize(std::function<void()> onInitialized) {
  Json f = Json::object();
  f.set("call", "bannerInitialize");
  events_.record("advert", std::move(f));
  // Queued like a video result, but deliverPending drops a stale one without logging it.
  pending_.emplace_back(std::move(onInitialized), scene_);
}

void HouseBanner::load(const std::string& adUnitId, int w, int h, const std::string& position,
                       const std::vector<std::string>& testDevices) {
  Json f = Json::object();
  f.set("call", "bannerLoad");
  f.set("adUnitId", adUnitId);
  f.set("width", w);
  f.set("height", h);
  f.set("position", position);
  Json devices = Json::array();
  for (auto& d : testDevices) devices.push(d);
  f.set("testDevices", std::move(devices));
  events_.record("advert", std::move(f));
  width = w;
  height = h;
  visible_ = true;
}

Rect HouseBanner::area(int screenW, int screenH, int w, int h) {
  const float s = Canvas::scaleFor(screenW, screenH) * kReferenceUnitsPerBannerUnit;
  const float bw = static_cast<float>(w) * s, bh = static_cast<float>(h) * s;
  return {(static_cast<float>(screenW) - bw) * 0.5f, 0, bw, bh};
}

bool HouseBanner::press(int pointer, const Vec2& at, int screenW, int screenH) {
  if (!visible_ || !area(screenW, screenH, width, height).contains(at.x, at.y)) return false;
  presses_.push_back(pointer);
  return true;
}

bool HouseBanner::holds(int pointer) const {
  return std::find(presses_.begin(), presses_.end(), pointer) != presses_.end();
}

bool HouseBanner::release(int pointer, const Vec2& at, bool click, int screenW, int screenH,
                          const std::function<void(const std::string&)>& open) {
  auto it = std::find(presses_.begin(), presses_.end(), pointer);
  if (it == presses_.end()) return false;
  presses_.erase(it);
  if (!click || !visible_ || !area(screenW, screenH, width, height).contains(at.x, at.y)) return true;
  Json f = Json::object();
  f.set("call", "bannerClick");
  f.set("page", page);
  events_.record("advert", std::move(f));
  if (page.empty())
    events_.log("advert: the banner was tapped, but no house page is set (ads.banner.page)");
  else if (open)
    open(page);
  return true;
}

void HouseBanner::deliverPending() {
  auto due = std::exchange(pending_, {});
  for (auto& [cb, asker] : due)
    if (cb && asker == scene_) cb();
}

DesktopShare::~DesktopShare() = default;

// The first line that sets the key decides, even if its value is refused. With home "/home/u", the
// line XDG_PICTURES_DIR="$HOME/Pics" loses its quotes, then its first five characters give way to
// home, which makes "/home/u/Pics". Commented lines do not match, since the key must be the first
// thing after any blanks.
std::filesystem::path DesktopShare::picturesFromUserDirs(const std::string& text, const std::string& home) {
  std::istringstream in(text);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) {
      // Without a home the rest would read as a path from the root, such as "/Pics", and pass the
      // absolute test below.
      if (home.empty()) return {};
      value = home + value.substr(5);
    }
    // Only an absolute folder is a place; anything else is not trusted.
    if (value.empty() || value.front() != '/') return {};
    return value;
  }
  return {};
}

// Relative paths in the XDG variables and HOME are ignored, as the base-directory rules say: they
// would follow the current folder about.
std::filesystem::path DesktopShare::defaultFolder() {
  auto absolute = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v && *v == '/' ? v : "";
  };
  if (const std::string p = absolute("XDG_PICTURES_DIR"); !p.empty())
    return std::filesystem::path(p) / "Brakkon";
  const std::string home = absolute("HOME");
  std::filesystem::path config = absolute("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = std::filesystem::path(home) / ".config";
  if (!config.empty()) {
    std::ifstream in(config / "user-dirs.dirs");
    std::stringstream text;
    text << in.rdbuf();
    if (auto p = picturesFromUserDirs(text.str(), home); !p.empty()) return p / "Brakkon";
  }
  if (!home.empty()) return std::filesystem::path(home) / "Pictures" / "Brakkon";
  return std::filesystem::temp_directory_path() / "Brakkon";
}

namespace {

// Writes all of bytes to fd, going on after interruptions; false (errno set, or 0 when the disk
// took nothing more) when it could not.
bool writeAll(int fd, const std::string& bytes) {
  errno = 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done == bytes.size();
}

// Writes bytes to a new file of a name of its own in folder, flushed to the disk; returns its path,
// or empty with why (nothing is left behind then).
std::filesystem::path writeTemporary(const std::filesystem::path& folder, const std::string& bytes,
                                     std::string& why) {
  std::string name = (folder / ".brakkon-share-XXXXXX").string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    why = std::strerror(errno);
    return {};
  }
  // mkstemp makes a private file; a shared picture is as readable as any file the person makes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  bool ok = writeAll(fd, bytes);
  if (!ok) why = errno ? std::strerror(errno) : "the disk is full";
  if (ok && ::fsync(fd) != 0) {
    why = std::strerror(errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  if (ok) return name;
  ::unlink(name.c_str());
  return {};
}

// Gives the complete file `from` (holding `bytes`) the name `to` as well, never replacing a file
// already there: 0, EEXIST when the name is taken, or another errno. Where the file system has no
// hard links, the bytes are written to a file made exclusively under that name, removed again when
// the writing fails.
int linkWithoutReplacing(const std::filesystem::path& from, const std::string& bytes,
                         const std::filesystem::path& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return 0;
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) return errno;
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = writeAll(fd, bytes) ? 0 : (errno ? errno : ENOSPC);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // The file is closed whatever happened before, and a failing close is a failed write too.
  if (::close(fd) != 0 && error == 0) error = errno;
  const bool ok = error == 0;
  if (ok) return 0;
  ::unlink(to.c_str());
  return error ? error : EIO;
}

std::string readWhole(const std::filesystem::path& p, bool& ok) {
  std::ifstream in(p, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ok = in.is_open() && !in.bad();
  return bytes;
}

}  // namespace

// The picture and its text are each written whole under a name of their own and then given their
// dated names, never replacing a file: when the clock repeats a second (set back, the autumn change
// of daylight saving time, two copies of the game), the next number is taken. A file that cannot
// be written whole is removed again; the text is kept even when the picture cannot be, since it is
// what was to be said.
void DesktopShare::share(const std::string& text, const std::string& link,
                         const std::filesystem::path& image) {
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  const std::string prefix = std::string("brakkon-") + stamp + "-";
  auto named = [&](int n, const char* extension) {
    return folder_ / (prefix + std::to_string(n) + extension);
  };
  ShareOutcome out;
  out.savedAs = named(count_ + 1, ".png");
  auto failed = [&](const std::string& why) {
    if (out.error.empty()) out.error = "could not save " + out.savedAs.string() + ": " + why;
  };
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  std::filesystem::path pictureTemp, textTemp;
  const std::string words = text + "\n" + (link.empty() ? "" : link + "\n");
  std::string picture;
  if (!std::filesystem::is_directory(folder_, ec)) {
    failed("the folder cannot be made (" + (ec ? ec.message() : std::string("a file stands in its way")) +
           ")");
  } else {
    std::string why;
    bool read = false;
    if (std::filesystem::is_regular_file(image, ec)) picture = readWhole(image, read);
    if (!read) {
      failed("there is no picture at " + image.string());
    } else if ((pictureTemp = writeTemporary(folder_, picture, why)).empty()) {
      failed(why);
    }
    textTemp = writeTemporary(folder_, words, why);
    if (textTemp.empty()) failed("its text cannot be written (" + why + ")");
  }
  // A name taken (by an earlier share, another copy, a clock set back) moves on to the next number.
  const bool toPlace = !(pictureTemp.empty() && textTemp.empty());
  const int before = count_;
  for (int n = count_ + 1; n <= count_ + 10000 && !(pictureTemp.empty() && textTemp.empty()); ++n) {
    const std::filesystem::path png = named(n, ".png"), txt = named(n, ".txt");
    if (!pictureTemp.empty()) {
      out.savedAs = png;
      if (const int rc = linkWithoutReplacing(pictureTemp, picture, png); rc == EEXIST) {
        continue;
      } else if (rc != 0) {
        failed(std::strerror(rc));
        std::filesystem::remove(std::exchange(pictureTemp, {}), ec);
      }
    }
    if (!textTemp.empty()) {
      if (const int rc = linkWithoutReplacing(textTemp, words, txt); rc == EEXIST) {
        // The pair belongs under one number: the picture's name is given up, the next one tried.
        if (!pictureTemp.empty()) ::unlink(png.c_str());
        continue;
      } else if (rc != 0) {
        failed("its text could not be saved (" + std::string(std::strerror(rc)) + ")");
      }
    }
    count_ = n;
    break;
  }
  if (toPlace && count_ == before) failed("every name for this second is taken");
  for (const auto& temp : {pictureTemp, textTemp})
    if (!temp.empty()) std::filesystem::remove(temp, ec);
  out.ok = out.error.empty();
  Json f = Json::object();
  f.set("text", text);
  f.set("link", link);
  f.set("image", image.string());
  f.set("savedAs", out.savedAs.string());
  f.set("ok", out.ok);
  if (!out.ok) f.set("error", out.error);
  events_.record("share", std::move(f));
  if (!out.ok) events_.log("share: " + out.error);
  if (out.ok && openSaved) open(out.savedAs);
  if (onShared) onShared(out);
}

void DesktopShare::open(const std::filesystem::path& picture) {
  // One argument of a process started without a shell: nothing in the name is run.
  const std::string arg = picture.string();
  if (!children) {
    events_.log("share: " + arg + " is not opened: no way to start a program here");
    return;
  }
  // The event log outlives a share service that is replaced while its viewer runs.
  const bool started = children->start({"xdg-open", arg}, [log = &events_, arg](int code) {
    if (code != 0)
      log->log("share: no program opened " + arg + " (xdg-open ended with " + std::to_string(code) + ")");
  });
  if (!started) events_.log("share: could not open " + arg + ": xdg-open is not available");
}

}  // namespace platform
