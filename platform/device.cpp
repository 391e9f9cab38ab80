/*
 * Turns the game's device requests into event log records and, where a hook is set or launching is
 * allowed, into real effects. Captures are only queued here; the engine takes the queue at the end
 * of the frame and writes the files. An opened URL can still fail in a later frame, when the
 * engine reaps the opener and its exit code arrives.
 */
#include "platform/device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/event_log.h"

namespace platform {

// The log is held by reference, so it must outlive the device.
Device::Device(EventLog& events, std::filesystem::path dataFolder)
    : events_(events), data_(std::move(dataFolder)) {}

void Device::setScreenSize(int w, int h) {
  // Zero or negative sizes become 1, so a ratio taken from them never divides by zero.
  width_ = std::max(1, w);
  height_ = std::max(1, h);
}

void Device::setDisplaySize(int w, int h) {
  displayWidth_ = std::max(1, w);
  displayHeight_ = std::max(1, h);
  // From now on the display size no longer follows setScreenSize; nothing resets this.
  displayGiven_ = true;
}

std::string Device::languageFromLocale(const std::string& code) {
  std::string lang;
  for (char c : code) {
    // Only the language part counts: "ja_JP.UTF-8" stops at '_' and leaves "ja".
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    // tolower is undefined for negative values, which a plain char may hold, hence the inner cast.
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  static const std::map<std::string, std::string> names = {
      {"ja", "Japanese"}, {"en", "English"}, {"fr", "French"},  {"de", "German"},     {"es", "Spanish"},
      {"it", "Italian"},  {"ko", "Korean"},  {"zh", "Chinese"}, {"pt", "Portuguese"}, {"ru", "Russian"},
      {"nl", "Dutch"},    {"sv", "Swedish"}, {"pl", "Polish"},  {"tr", "Turkish"},    {"ar", "Arabic"}};
  auto it = names.find(lang);
  return it == names.end() ? "Unknown" : it->second;
}

std::string Device::languageFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // The first usable variable decides, even when its language is not in the table and gives
    // "Unknown".
    if (v && *v && std::string(v) != "C" && std::string(v) != "POSIX") return languageFromLocale(v);
  }
  return "Unknown";
}

void Device::vibrate() {
  events_.record("vibrate");
  if (onVibrate) onVibrate();
}

bool Device::fileExists(const std::filesystem::path& p) const {
  // With an error code the test does not throw on a file system error; it answers false.
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

void Device::deleteFile(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::remove(p, ec);
  Json f = Json::object();
  f.set("path", p.string());
  events_.record("deleteFile", std::move(f));
}

std::filesystem::path Device::resolveDataPath(const std::string& fileName) const {
  std::filesystem::path p(fileName);
  return p.is_absolute() ? p : data_ / p;
}

void Device::captureScreenshot(const std::string& fileName) {
  auto p = resolveDataPath(fileName);
  captures_.push_back(p);
  Json f = Json::object();
  f.set("path", p.string());
  events_.record("captureRequest", std::move(f));
}

// The exchange empties the queue, so each request is handed out once.
std::vector<std::filesystem::path> Device::takeCaptureRequests() { return std::exchange(captures_, {}); }

void Device::openUrl(const std::string& url) {
  Json f = Json::object();
  f.set("url", url);
  events_.record("openUrl", std::move(f));
  if (!launchUrls) return;
  // The URL is one argument of a process started without a shell, so nothing in it is run.
  // xdg-open answers 0 once a handler has taken the URL, and fails when none is there.
  const bool started = children_.start({"xdg-open", url}, [this, url](int code) {
    if (code != 0) urlNotOpened(url, "no program took it (xdg-open ended with " + std::to_string(code) + ")");
  });
  if (!started) urlNotOpened(url, "xdg-open is not available");
}

void Device::urlNotOpened(const std::string& url, const std::string& why) {
  log("could not open URL " + url + ": " + why);
  Json f = Json::object();
  f.set("url", url);
  f.set("reason", why);
  events_.record("openUrlFailed", std::move(f));
  if (onUrlNotOpened) onUrlNotOpened(url);
}

void Device::log(const std::string& line) { events_.log(line); }

}  // namespace platform
