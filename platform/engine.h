// The one engine object: owns every facility and the active scene, and runs frames. It is
// passed by reference; there are no global singletons. Game code cannot tell whether it runs
// in the window or headless: the differences sit behind the backends set here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/compat.h"
#include "platform/game_object.h"
#include "platform/math.h"

// The facilities are only named here, not defined: a file that uses one includes its header, so
// that changing a facility rebuilds the files that use it and not every file that sees the
// engine.
namespace platform {

class AppSettings;
class AudioBackend;
class Camera;
class Device;
class EventLog;
class GameTime;
class HouseBanner;
class HouseRewardedVideo;
class Input;
class Random;
class Scene;
class SceneLoader;
class SceneRegistry;
class SettingsStore;
class ShareService;
class TemplateRegistry;
enum class KeyAction;
struct KeyEvent;
struct PointerEvent;
struct Ray;
struct RaycastHit;

struct EngineConfig {
  std::filesystem::path dataFolder;
  int screenWidth = 1080, screenHeight = 1920;
  std::string language;  // empty: from the environment
  std::uint64_t seed = 1;
  bool echoLog = true;  // debug log lines to stderr
  // How an asynchronous scene load paces itself. Off (headless): one build step per frame,
  // waiting for the jobs that step needs, so that a run takes the same frames every time. On
  // (a person at the window): steps for `loadStepBudget` of wall time each frame (at least one
  // when one may run), never waiting for a job, so that no frame stalls.
  bool realTimeLoads = false;
  double loadStepBudget = 0.004;
  // Where there are no threads (a web page built without them), a load's jobs run on the main
  // thread within the same budget instead of on threads of their own.
  bool inlineLoadJobs = !compat::kThreadsAvailable;
};

// An asynchronous scene load: progress rises to 0.9 while the scene and its assets are built, a
// few pieces a frame, and stays there until activation; with activation allowed the switch
// happens by itself at the end of the frame after the one that finished the build.
struct AsyncLoad {
  std::string sceneName;
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
};

class Engine {
 public:
  explicit Engine(EngineConfig cfg);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  GameTime& time() { return time_; }
  Random& random() { return random_; }
  EventLog& events() { return events_; }
  SettingsStore& store() { return store_; }
  Device& device() { return device_; }
  const Device& device() const { return device_; }
  Input& input() { return input_; }
  AudioBackend& audio() { return *audio_; }
  void setAudioBackend(std::unique_ptr<AudioBackend> b);
  TemplateRegistry& templates() { return templates_; }
  SceneRegistry& scenes() { return scenes_; }
  HouseRewardedVideo& video() { return video_; }
  HouseBanner& banner() { return banner_; }
  ShareService& share() { return *share_; }
  void setShareService(std::unique_ptr<ShareService> s);
  AppSettings& settings() { return settings_; }
  const EngineConfig& config() const { return config_; }

  void log(const std::string& line);

  // The active scene (nullptr before the first load).
  Scene* scene() { return scene_.get(); }
  // Requests a synchronous switch, carried out at the end of this frame (or at once before the
  // first frame). An unknown name or position is logged and changes nothing.
  bool loadScene(const std::string& name);
  bool loadScene(int index);
  // Starts an asynchronous load, which replaces one still under way; nullptr for an unknown
  // scene.
  std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
  void setRealTimeLoads(bool on, double stepBudgetSeconds = 0.004) {
    config_.realTimeLoads = on;
    config_.loadStepBudget = stepBudgetSeconds;
  }
  void setInlineLoadJobs(bool on) { config_.inlineLoadJobs = on; }
  const std::string& activeSceneName() const;
  // How many scenes have become active so far: a change says the screen is another one.
  std::uint64_t scenesActivated() const { return scenesActivated_; }

  Camera* mainCamera() const;
  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask);
  // Every layer except the one reserved for objects that rays ignore.
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << GameObject::kIgnoreRaycastLayer);

  // Runs one frame with this much unscaled time. `startTime` is when the frame began on the
  // clock that stamps input events (the window's steady clock); without it the engine keeps
  // its own, advanced by each frame's time, which is the clock the console's offsets use.
  void frame(double unscaledDt, std::optional<double> startTime = std::nullopt);
  // When the last frame began, on that clock (0 before the first frame).
  double frameStartTime() const { return frameStart_; }
  std::int64_t frameCount() const;

  // Window face: draws the frame; writes the last drawn frame as PNG for captures.
  std::function<void()> render;
  // Asked during a frame: this frame is not drawn, and the picture on screen stays (a loading
  // display that is not worth showing yet keeps the scene before it in view).
  void holdPicture() { holdPicture_ = true; }
  // Whether the last frame was drawn (or would have been, had there been a window).
  bool lastFrameDrawn() const { return lastFrameDrawn_; }
  std::function<bool(const std::filesystem::path&)> writeFrame;

  // The UI object that a pointer's current press went down on (nullptr when none).
  GameObject* pressedObject(int pointer = 0) const;

  // Where a key's action lands now, in screen pixels: the game scene answers for what it shows
  // at that moment; none, and the key does nothing. Cleared whenever the scene changes.
  std::function<std::optional<Vec2>(KeyAction)> keyTarget;

 private:
  // The facilities held by value, built in the order they are listed in engine.cpp.
  struct Facilities;

  EngineConfig config_;
  std::unique_ptr<Facilities> facilities_;
  GameTime& time_;
  Random& random_;
  EventLog& events_;
  SettingsStore& store_;
  Device& device_;
  Input& input_;
  std::unique_ptr<AudioBackend> audio_;
  TemplateRegistry& templates_;
  SceneRegistry& scenes_;
  HouseRewardedVideo& video_;
  HouseBanner& banner_;
  std::unique_ptr<ShareService> share_;
  AppSettings& settings_;

  std::unique_ptr<Scene> scene_;
  std::string pendingScene_;
  bool hasPendingScene_ = false;
  std::unique_ptr<SceneLoader> loader_;
  std::map<int, GameObject*> pressed_;
  double frameStart_ = 0, previousFrameStart_ = 0;
  bool framed_ = false;
  bool switchedThisFrame_ = false;
  bool holdPicture_ = false;
  bool lastFrameDrawn_ = false;
  std::uint64_t scenesActivated_ = 0;
  double frameDelta_ = 0;
  int refusedPresses_ = 0;

  void handlePointer();
  void handleKey(const KeyEvent& k);
  void dispatch(const PointerEvent& e);
  void release(int pointer, const Vec2& at, bool click);
  double sinceLastFrame(const std::optional<double>& time) const;
  void runStarts();
  void runUpdates();
  void runRoutines();
  void runPhysics();
  void runAnimation();
  void endOfFrame();
  void switchTo(std::unique_ptr<Scene> next);
  std::unique_ptr<Scene> build(const std::string& name);
  void advanceLoad();
  void writeCaptures();
};

}  // namespace platform
