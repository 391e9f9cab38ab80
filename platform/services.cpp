#include "platform/services.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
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
  const std::uint64_t asker = scene_;
  if (presenter) {
    // A presenter that answers twice is heard once.
    auto answered = std::make_shared<bool>(false);
    presenter([this, answered, asker, cb = std::move(onResult)](ShowResult r) mutable {
      if (*answered) return;
      *answered = true;
      pending_.push_back({std::move(cb), r, asker});
    });
  } else {
    pending_.push_back({std::move(onResult), outcome, asker});
  }
}

void HouseRewardedVideo::deliverPending() {
  auto due = std::exchange(pending_, {});
  for (Result& d : due) {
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
      if (home.empty()) return {};
      value = home + value.substr(5);
    }
    // Only an absolute folder is a place; anything else is not trusted.
    if (value.empty() || value.front() != '/') return {};
    return value;
  }
  return {};
}

std::filesystem::path DesktopShare::defaultFolder() {
  if (const char* p = std::getenv("XDG_PICTURES_DIR"); p && *p) return std::filesystem::path(p) / "Brakkon";
  const char* h = std::getenv("HOME");
  const std::string home = h ? h : "";
  std::filesystem::path config;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    config = x;
  else if (!home.empty())
    config = std::filesystem::path(home) / ".config";
  if (!config.empty()) {
    std::ifstream in(config / "user-dirs.dirs");
    std::stringstream text;
    text << in.rdbuf();
    if (auto p = picturesFromUserDirs(text.str(), home); !p.empty()) return p / "Brakkon";
  }
  if (!home.empty()) return std::filesystem::path(home) / "Pictures" / "Brakkon";
  return std::filesystem::temp_directory_path() / "Brakkon";
}

void DesktopShare::share(const std::string& text, const std::string& link,
                         const std::filesystem::path& image) {
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::string base = std::string("brakkon-") + stamp + "-" + std::to_string(++count_);
  ShareOutcome out;
  out.savedAs = folder_ / (base + ".png");
  const auto note = folder_ / (base + ".txt");
  const std::string failed = "could not save " + out.savedAs.string() + ": ";
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) {
    out.error = failed + "the folder cannot be made (" + ec.message() + ")";
  } else {
    // The text is kept even when the picture cannot be: it is what was to be said.
    std::ofstream f(note);
    f << text << "\n";
    if (!link.empty()) f << link << "\n";
    f.close();
    if (!std::filesystem::is_regular_file(image, ec))
      out.error = failed + "there is no picture at " + image.string();
    else if (std::filesystem::copy_file(image, out.savedAs, std::filesystem::copy_options::overwrite_existing,
                                        ec);
             ec)
      out.error = failed + ec.message();
    else if (!f)
      out.error = "could not save " + note.string();
  }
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
