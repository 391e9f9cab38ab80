// Device services: screen size, system language, vibration, the persistent data folder with
// file tests, screen captures, opening a URL and the debug log. Each call is also recorded in
// the engine's event log, so the headless face can show what the game asked of the device.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/child_processes.h"

namespace platform {

class EventLog;

class Device {
 public:
  Device(EventLog& events, std::filesystem::path dataFolder);

  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  void setScreenSize(int w, int h);
  // The whole screen the game is shown on: the window's drawable area, of which the game's
  // screen may be a letterboxed part; headless, the game's screen itself.
  int displayWidth() const { return displayGiven_ ? displayWidth_ : width_; }
  int displayHeight() const { return displayGiven_ ? displayHeight_ : height_; }
  void setDisplaySize(int w, int h);

  // The system language by name ("Japanese", "English", ...; "Unknown" when not known).
  const std::string& systemLanguage() const { return language_; }
  void setSystemLanguage(std::string name) { language_ = std::move(name); }
  // Maps a locale code ("ja_JP.UTF-8", "en", "fr-FR") to a language name.
  static std::string languageFromLocale(const std::string& code);
  // The language of the process's locale environment (LC_ALL, LC_MESSAGES, LANG).
  static std::string languageFromEnvironment();

  void vibrate();
  std::function<void()> onVibrate;  // the window shakes the camera or rumbles a pad

  const std::filesystem::path& persistentDataPath() const { return data_; }
  bool fileExists(const std::filesystem::path& p) const;
  // Deletes a file; a missing file is not an error.
  void deleteFile(const std::filesystem::path& p);

  // Captures the screen as drawn at the end of this frame into a PNG; a relative name goes into
  // the persistent data folder.
  void captureScreenshot(const std::string& fileName);
  std::vector<std::filesystem::path> takeCaptureRequests();
  std::filesystem::path resolveDataPath(const std::string& fileName) const;

  // Opens a URL in the desktop's handler, started as a process without a shell; headless, only
  // recorded. When no handler takes it (the opener cannot start, or ends in failure) the failure
  // is logged, recorded as "openUrlFailed" and told to onUrlNotOpened.
  void openUrl(const std::string& url);
  bool launchUrls = false;
  // Only web addresses can be opened here (the web page's face): no software centre to send a
  // review to. Set from the face; tests may set it.
  bool webAddressesOnly = ChildProcesses::webAddressesOnly();
  std::function<void(const std::string& url)> onUrlNotOpened;
  // The programs started for the desktop; the engine reaps those that ended every frame.
  ChildProcesses& children() { return children_; }

  void log(const std::string& line);

 private:
  EventLog& events_;
  std::filesystem::path data_;
  int width_ = 1080, height_ = 1920;
  int displayWidth_ = 1080, displayHeight_ = 1920;
  bool displayGiven_ = false;
  std::string language_ = "English";
  std::vector<std::filesystem::path> captures_;
  ChildProcesses children_;

  void urlNotOpened(const std::string& url, const std::string& why);
};

}  // namespace platform
