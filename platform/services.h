// Advertising and sharing, behind interfaces with local implementations: a house rewarded
// video and banner drawn by the engine, and a desktop share that saves the picture and the
// text where a person finds them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/child_processes.h"
#include "platform/color.h"
#include "platform/math.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace platform {

class EventLog;

enum class ShowResult { Finished, Skipped, Failed };
const char* showResultName(ShowResult r);

class RewardedVideoService {
 public:
  virtual ~RewardedVideoService() = default;
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isInitialized() const = 0;
  virtual bool isReady(const std::string& placement) const = 0;
  // Shows a video; the result arrives later, on the main thread, at the start of a frame.
  virtual void show(const std::string& placement, std::function<void(ShowResult)> onResult) = 0;
};

class BannerService {
 public:
  virtual ~BannerService() = default;
  virtual void initialize(std::function<void()> onInitialized) = 0;
  virtual void load(const std::string& adUnitId, int width, int height, const std::string& position,
                    const std::vector<std::string>& testDevices) = 0;
  virtual bool visible() const = 0;
};

class ShareService {
 public:
  virtual ~ShareService() = default;
  virtual void share(const std::string& text, const std::string& link,
                     const std::filesystem::path& image) = 0;
};

// What the house video paints on, in reference units of the portrait 1080 x 1920 screen with
// the origin at its centre (y up), as the canvases place their widgets.
class ReelPainter {
 public:
  virtual ~ReelPainter() = default;
  virtual void rect(const Rect& r, const Color& color) = 0;
  virtual void image(const Rect& r, const SpriteRef& sprite, const Color& color) = 0;
  virtual void text(const std::string& text, const Rect& box, float size, TextAlign align, const Color& color,
                    bool bold = false) = 0;
};

// The house video's film: a painting for each moment and the sound that goes with it, made
// when a video first plays. The game's content supplies it; the engine only plays it.
struct HouseVideoReel {
  std::function<void(ReelPainter& painter, double seconds)> paint;
  std::function<ClipRef()> soundtrack;
  // The words every video shows over its film, in the player's language.
  std::string adBadge = "AD";
  std::string skip = "SKIP";
  std::function<std::string(int seconds)> skipIn = [](int s) { return "skip in " + std::to_string(s); };
  std::function<std::string(int seconds)> secondsLeft = [](int s) { return std::to_string(s) + " s"; };
};

// The house video: always local. Readiness and the outcome can be set (the console does);
// a window may present it as an overlay before the result is delivered. A result reaches the
// one who asked at most once, at the start of a frame, and only while the scene that asked
// is still the active one.
class HouseRewardedVideo : public RewardedVideoService {
 public:
  // How long a presented video runs, and from when it may be skipped (seconds).
  static constexpr double kVideoLength = 5, kSkipAfter = 2;
  explicit HouseRewardedVideo(EventLog& events) : events_(events) {}
  void initialize(const std::string& gameId, bool testMode) override;
  bool isInitialized() const override { return initialized_; }
  bool isReady(const std::string& placement) const override;
  void show(const std::string& placement, std::function<void(ShowResult)> onResult) override;

  bool ready = true;
  ShowResult outcome = ShowResult::Finished;
  // Presents the video (window face) and calls `done` with the outcome when it is over.
  std::function<void(std::function<void(ShowResult)> done)> presenter;
  // What the presentation plays; empty until the content gives one.
  HouseVideoReel reel;
  // Results waiting to be delivered at the start of the next frame.
  void deliverPending();
  bool showing() const { return showing_; }
  // The active scene changed: the callbacks of videos asked for before it are never called.
  void sceneChanged() { ++scene_; }

 private:
  struct Result {
    std::function<void(ShowResult)> callback;
    ShowResult result;
    std::uint64_t scene;
  };
  EventLog& events_;
  bool initialized_ = false;
  bool showing_ = false;
  std::uint64_t scene_ = 0;
  std::vector<Result> pending_;
};

class HouseBanner : public BannerService {
 public:
  explicit HouseBanner(EventLog& events) : events_(events) {}
  void initialize(std::function<void()> onInitialized) override;
  void load(const std::string& adUnitId, int width, int height, const std::string& position,
            const std::vector<std::string>& testDevices) override;
  bool visible() const override { return visible_; }
  void deliverPending();
  // The active scene changed: initialisation callbacks asked for before it are never called.
  void sceneChanged() { ++scene_; }
  int width = 0, height = 0;
  // What the strip says and its advert mark; the content gives its own.
  std::string line = "house banner";
  std::string mark = "AD";
  // The page a tap on the banner opens (the maker's house page); empty: a tap opens nothing.
  std::string page;
  // Where a banner of w x h banner units sits on a screen of screenW x screenH pixels: centred
  // on the bottom edge, two reference units of the portrait canvas a banner unit, scaled with
  // the letterbox as the canvases are (origin bottom-left).
  static constexpr float kReferenceUnitsPerBannerUnit = 2;
  static Rect area(int screenW, int screenH, int w, int h);
  // The banner's own taps: a press inside a visible banner is the banner's, and nothing beneath
  // it hears it. Answers whether the press was the banner's.
  bool press(int pointer, const Vec2& at, int screenW, int screenH);
  // Answers whether the pointer's press was the banner's; its release inside (not a cancel)
  // opens the page through `open`.
  bool release(int pointer, const Vec2& at, bool click, int screenW, int screenH,
               const std::function<void(const std::string&)>& open);
  void cancelPresses() { presses_.clear(); }
  bool holds(int pointer) const;

 private:
  EventLog& events_;
  bool visible_ = false;
  std::uint64_t scene_ = 0;
  std::vector<std::pair<std::function<void()>, std::uint64_t>> pending_;
  std::vector<int> presses_;  // pointers held down on the banner
};

// What became of one desktop share: where the picture went, or why it did not.
struct ShareOutcome {
  bool ok = false;
  std::filesystem::path savedAs;  // the picture's copy (set also when the copy failed)
  std::string error;              // empty when ok
  // Where the picture went from there: it stays saved (the desktop), or a web page handed it to
  // the browser's share sheet or downloaded it as a file.
  enum class Way { Saved, Shared, Downloaded } way = Way::Saved;
};

// The desktop's way of sharing: the picture is copied into a folder a person looks in (the
// pictures folder on a desktop) under a dated name, with the text and link beside it in a .txt
// of the same name; where there is a display the copy is opened with the desktop's default
// handler. A failed share is logged and told to `onShared` like a good one; nothing is thrown.
// The text is saved even when the picture cannot be.
class DesktopShare : public ShareService {
 public:
  DesktopShare(EventLog& events, std::filesystem::path folder)
      : events_(events), folder_(std::move(folder)) {}
  ~DesktopShare() override;
  void share(const std::string& text, const std::string& link, const std::filesystem::path& image) override;
  const std::filesystem::path& folder() const { return folder_; }
  void setFolder(std::filesystem::path f) { folder_ = std::move(f); }
  // Opens each saved copy with xdg-open (the window sets it where there is a display), as a
  // child of `children` (the engine's, which are reaped every frame).
  bool openSaved = false;
  ChildProcesses* children = nullptr;
  // Told of every share's outcome, on the main thread, as it happens (the window shows it).
  std::function<void(const ShareOutcome&)> onShared;
  // The default folder: the desktop's pictures folder ($XDG_PICTURES_DIR, else the one named in
  // ~/.config/user-dirs.dirs, else ~/Pictures) followed by "Brakkon".
  static std::filesystem::path defaultFolder();
  // The pictures folder named in a user-dirs.dirs text ("$HOME/Pictures" forms), empty if none.
  static std::filesystem::path picturesFromUserDirs(const std::string& text, const std::string& home);

 private:
  EventLog& events_;
  std::filesystem::path folder_;
  int count_ = 0;
  void open(const std::filesystem::path& picture);
};

}  // namespace platform
