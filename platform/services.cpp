#include "platform/services.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>

#include "platform/event_log.h"

namespace platform {

const char* showResultName(ShowResult r) {
  switch (r) {
    case ShowResult::Finished: return "finished";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Failed: return "failed";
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

void HouseBanner::deliverPending() {
  auto due = std::exchange(pending_, {});
  for (auto& [cb, asker] : due)
    if (cb && asker == scene_) cb();
}

std::filesystem::path DesktopShare::defaultFolder() {
  if (const char* p = std::getenv("XDG_PICTURES_DIR"); p && *p) return std::filesystem::path(p) / "Brakkon";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / "Pictures" / "Brakkon";
  return std::filesystem::temp_directory_path() / "Brakkon";
}

void DesktopShare::share(const std::string& text, const std::string& link, const std::filesystem::path& image) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::string base = std::string("brakkon-") + stamp + "-" + std::to_string(++count_);
  auto picture = folder_ / (base + ".png");
  auto note = folder_ / (base + ".txt");
  std::filesystem::copy_file(image, picture, std::filesystem::copy_options::overwrite_existing, ec);
  bool ok = !ec;
  {
    std::ofstream out(note);
    out << text << "\n";
    if (!link.empty()) out << link << "\n";
    ok = ok && static_cast<bool>(out);
  }
  Json f = Json::object();
  f.set("text", text);
  f.set("link", link);
  f.set("image", image.string());
  f.set("savedAs", picture.string());
  f.set("ok", ok);
  events_.record("share", std::move(f));
  if (!ok) events_.log("share: could not save " + picture.string() + " (" + ec.message() + ")");
}

}  // namespace platform
