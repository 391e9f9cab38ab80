#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/animation.h"
#include "platform/app_settings.h"
#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/event_log.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/physics_system.h"
#include "platform/png_writer.h"
#include "platform/random.h"
#include "platform/recording_audio.h"
#include "platform/registries.h"
#include "platform/scene.h"
#include "platform/scene_loader.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/system_language.h"
#include "platform/ui.h"
#include "platform/ui_events.h"

namespace platform {

struct Engine::Facilities {
  Facilities(const EngineConfig& config, std::function<void(const std::string&)> storeLog)
      : random(config.seed),
        store(std::move(storeLog)),
        device(events, config.dataFolder),
        video(events),
        banner(events) {}

  GameTime time;
  Random random;
  EventLog events;
  SettingsStore store;
  Device device;
  Input input;
  TemplateRegistry templates;
  SceneRegistry scenes;
  HouseRewardedVideo video;
  HouseBanner banner;
  AppSettings settings;
};

Engine::Engine(EngineConfig cfg)
    : config_(std::move(cfg)),
      facilities_(std::make_unique<Facilities>(config_, [this](const std::string& line) { log(line); })),
      time_(facilities_->time),
      random_(facilities_->random),
      events_(facilities_->events),
      store_(facilities_->store),
      device_(facilities_->device),
      input_(facilities_->input),
      audio_(std::make_unique<RecordingAudio>(events_)),
      templates_(facilities_->templates),
      scenes_(facilities_->scenes),
      video_(facilities_->video),
      banner_(facilities_->banner),
      share_(std::make_unique<DesktopShare>(events_, config_.dataFolder / "shares")),
      settings_(facilities_->settings) {
  if (config_.echoLog)
    events_.echo = [](const std::string& line) { std::fprintf(stderr, "[brakkon] %s\n", line.c_str()); };
  static_cast<DesktopShare&>(*share_).children = &device_.children();
  device_.setScreenSize(config_.screenWidth, config_.screenHeight);
  device_.setSystemLanguage(systemLanguage(config_.language));
  store_.open(config_.dataFolder);
}

Engine::~Engine() {
  // Scenes go first: their components talk to the audio backend and the physics world.
  loader_.reset();
  scene_.reset();
  store_.close();
}

void Engine::log(const std::string& line) { events_.log(line); }

std::int64_t Engine::frameCount() const { return time_.frameCount(); }

void Engine::setShareService(std::unique_ptr<ShareService> s) { share_ = std::move(s); }

void Engine::setAudioBackend(std::unique_ptr<AudioBackend> b) {
  if (b) audio_ = std::move(b);
}

const std::string& Engine::activeSceneName() const {
  static const std::string none;
  return scene_ ? scene_->name() : none;
}

std::unique_ptr<Scene> Engine::build(const std::string& name) {
  const SceneRegistry::Planner* planner = scenes_.find(name);
  if (!planner) return nullptr;
  auto s = std::make_unique<Scene>(*this, name);
  s->beginBuild();
  SceneBuildPlan plan;
  (*planner)(*s, plan);
  SceneLoader::buildNow(*s, plan, [this](const std::string& line) { log(line); });
  return s;  // still building: creation steps run when it becomes active
}

bool Engine::loadScene(const std::string& name) {
  if (!scenes_.find(name)) {
    log("no scene named \"" + name + "\"");
    return false;
  }
  Json f = Json::object();
  f.set("scene", name);
  f.set("mode", "sync");
  events_.record("sceneLoad", std::move(f));
  if (!scene_) {
    switchTo(build(name));
    return true;
  }
  pendingScene_ = name;
  hasPendingScene_ = true;
  return true;
}

bool Engine::loadScene(int index) {
  const auto& order = scenes_.order();
  if (index < 0 || static_cast<std::size_t>(index) >= order.size()) {
    log("no scene at position " + std::to_string(index) + " of the scene list");
    return false;
  }
  return loadScene(order[static_cast<std::size_t>(index)]);
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(const std::string& name) {
  if (!scenes_.find(name)) {
    log("no scene named \"" + name + "\"");
    return nullptr;
  }
  Json f = Json::object();
  f.set("scene", name);
  f.set("mode", "async");
  events_.record("sceneLoad", std::move(f));
  auto op = std::make_shared<AsyncLoad>();
  op->sceneName = name;
  loader_.reset();  // a load still under way gives way to this one
  auto s = std::make_unique<Scene>(*this, name);
  s->beginBuild();
  SceneBuildPlan plan;
  (*scenes_.find(name))(*s, plan);
  loader_ = std::make_unique<SceneLoader>(
      std::move(s), std::move(plan), op, [this](const std::string& line) { log(line); },
      config_.inlineLoadJobs ? SceneLoader::Jobs::Inline : SceneLoader::Jobs::Threads);
  return op;
}

void Engine::advanceLoad() {
  if (!loader_) return;
  if (!loader_->complete()) {
    // The frame that finishes the build shows 0.9; activation waits for the next one.
    if (config_.realTimeLoads)
      loader_->advance(config_.loadStepBudget);
    else
      loader_->advanceOneStep();
    return;
  }
  if (!loader_->operation()->allowSceneActivation) return;
  auto done = loader_->operation();
  auto next = loader_->takeScene();
  loader_.reset();
  hasPendingScene_ = false;  // an activation replaces a pending reload of the old scene
  switchTo(std::move(next));
  done->progress = 1;
  done->isDone = true;
}

void Engine::switchTo(std::unique_ptr<Scene> next) {
  if (!next) return;
  // Presses held across the switch end with nothing to release them on: the new scene hears
  // only presses made in it.
  pressed_.clear();
  keyTarget = nullptr;
  switchedThisFrame_ = true;
  ++scenesActivated_;
  scene_.reset();  // the old scene's objects, routines and bodies end here
  // Service answers asked for by the old scene would reach objects that are gone.
  video_.sceneChanged();
  banner_.sceneChanged();
  // A store that could not be read at launch is tried again before the new scene reads from it,
  // so its steps compare records with what is really stored once the file can be read.
  store_.reconnect();
  scene_ = std::move(next);
  for (Canvas* c : scene_->canvases()) c->fitTo(device_.screenWidth(), device_.screenHeight());
  scene_->endBuild();
  Json f = Json::object();
  f.set("scene", scene_->name());
  events_.record("sceneActive", std::move(f));
}

Camera* Engine::mainCamera() const {
  if (!scene_) return nullptr;
  for (Camera* c : scene_->cameras())
    if (c->isMain && c->enabled() && c->gameObject().activeInHierarchy()) return c;
  return nullptr;
}

std::optional<RaycastHit> Engine::raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
  if (!scene_ || !scene_->hasPhysics()) return std::nullopt;
  return scene_->physics().raycast(ray.origin, ray.direction, maxDistance, layerMask);
}

// One frame, in this order:
//   1. service callbacks (which arrive on this thread here), then input and UI pointer events
//   2. first-frame steps of behaviours that have not started
//   3. per-frame steps
//   4. routines, each advanced once
//   5. physics step and collision notifications
//   6. animators, particle effects, the audio clock
//   7. end of frame: screen captures, destroys, scene switch
//   8. drawing (window face only; skipped in a frame that switched scenes)
void Engine::frame(double unscaledDt, std::optional<double> startTime) {
  switchedThisFrame_ = false;
  holdPicture_ = false;
  time_.beginFrame(unscaledDt);
  previousFrameStart_ = frameStart_;
  // The frame's time as the clocks took it (a bad reading counts as none, a stall is cut short).
  frameDelta_ = unscaledDt >= 0 ? std::min(unscaledDt, GameTime::kMaxDelta) : 0.0;
  if (startTime && std::isfinite(*startTime))
    frameStart_ = *startTime;
  else
    frameStart_ += frameDelta_;
  if (scene_)
    for (Canvas* c : scene_->canvases()) c->fitTo(device_.screenWidth(), device_.screenHeight());
  // Service results first: one asked for in this frame's pointer step (a button that shows a
  // video) must wait for the next frame, as the services promise.
  video_.deliverPending();
  banner_.deliverPending();
  // Programs started for the desktop that have ended are collected, and told of, here.
  device_.children().reap();
  handlePointer();
  framed_ = true;
  runStarts();
  runUpdates();
  runRoutines();
  runPhysics();
  runAnimation();
  endOfFrame();
  // A scene switched in at the end of this frame has not run its first-frame steps: drawn now,
  // it would flash for one frame with every object as built, before its start-up placed them.
  // The picture on screen stays until the next frame draws the scene ready.
  lastFrameDrawn_ = !switchedThisFrame_ && !holdPicture_;
  if (render && lastFrameDrawn_) render();
}

GameObject* Engine::pressedObject(int pointer) const {
  auto it = pressed_.find(pointer);
  return it == pressed_.end() ? nullptr : it->second;
}

// An event between two frames happened this long after the previous frame began; the frame
// that handles it stands for the moment it began, so the delay is at most this frame's time.
double Engine::sinceLastFrame(const std::optional<double>& time) const {
  if (!time || !framed_ || !std::isfinite(*time)) return 0;
  return std::clamp(*time - previousFrameStart_, 0.0, std::max(0.0, frameDelta_));
}

void Engine::handlePointer() {
  for (const InputEvent& q : input_.beginFrame()) {
    if (const auto* k = std::get_if<KeyEvent>(&q))
      handleKey(*k);
    else
      dispatch(std::get<PointerEvent>(q));
  }
  input_.setSinceLastFrame(0);
  if (refusedPresses_ > 0)
    log(std::to_string(refusedPresses_) + " presses refused this frame: " + std::to_string(kMaxHeldPointers) +
        " pointers are held already");
  refusedPresses_ = 0;
}

// A key plays as a pointer of its own, pressed where the game says its action lands at that
// moment and released where it was pressed; a repeat while held adds nothing.
void Engine::handleKey(const KeyEvent& k) {
  const int pointer = kKeyPointerBase + k.source;
  if (k.down) {
    if (input_.keyHeld(k.source)) return;
    input_.setSinceLastFrame(sinceLastFrame(k.time));
    std::optional<Vec2> at = keyTarget ? keyTarget(k.action) : std::nullopt;
    input_.keyDown(k.source, at);
    if (at) dispatch({PointerEvent::Kind::Down, *at, pointer, k.time});
    return;
  }
  if (std::optional<Vec2> at = input_.keyUp(k.source))
    dispatch({PointerEvent::Kind::Up, *at, pointer, k.time});
}

void Engine::dispatch(const PointerEvent& e) {
  using K = PointerEvent::Kind;
  input_.setSinceLastFrame(sinceLastFrame(e.time));
  if (e.kind == K::Cancel && e.pointer == kAllPointers) {
    banner_.cancelPresses();
    std::map<int, Vec2> held = input_.heldPointers();
    for (const auto& [pointer, at] : held) dispatch({K::Cancel, at, pointer, e.time});
    for (int source : input_.keysHeld()) input_.keyUp(source);
    return;
  }
  // The banner lies over the scene and answers its own taps: nothing beneath hears them.
  const int sw = device_.screenWidth(), sh = device_.screenHeight();
  if (e.kind == K::Move && banner_.holds(e.pointer)) return;
  if ((e.kind == K::Up || e.kind == K::Cancel) &&
      banner_.release(e.pointer, e.position, e.kind == K::Up, sw, sh,
                      [this](const std::string& page) { device_.openUrl(page); }))
    return;
  if (e.kind == K::Down && !input_.held(e.pointer) && banner_.press(e.pointer, e.position, sw, sh)) return;
  if (e.kind == K::Down) {
    // A second press of a pointer still held: the first one gets its release before it.
    if (input_.held(e.pointer)) dispatch({K::Cancel, input_.heldPointers().at(e.pointer), e.pointer, e.time});
    if (input_.heldPointers().size() >= kMaxHeldPointers) {
      ++refusedPresses_;
      return;
    }
  }
  const bool wasHeld = input_.held(e.pointer);
  input_.apply(e);
  if (!scene_) return;
  if (e.kind == K::Down) {
    GameObject* hit = hitTest(*scene_, e.position);
    pressed_[e.pointer] = hit;
    if (GameObject* t = hookTarget(hit)) t->getComponent<PointerHooks>()->fire(PointerEventType::Down);
  } else if ((e.kind == K::Up || e.kind == K::Cancel) && (wasHeld || pressed_.count(e.pointer))) {
    release(e.pointer, e.position, e.kind == K::Up);
  }
}

void Engine::release(int pointer, const Vec2& at, bool click) {
  auto it = pressed_.find(pointer);
  if (it == pressed_.end()) return;
  GameObject* down = it->second;
  pressed_.erase(it);
  if (!down || down->isDestroyed()) return;
  // The release goes to the object the press went down on, wherever the pointer is now.
  if (GameObject* t = hookTarget(down)) t->getComponent<PointerHooks>()->fire(PointerEventType::Up);
  if (!click) return;
  GameObject* over = hitTest(*scene_, at);
  GameObject* b = buttonTarget(down);
  if (b && over && buttonTarget(over) == b && b->activeInHierarchy()) {
    auto* button = b->getComponent<Button>();
    if (button->interactable && button->onClick) button->onClick();
  }
}

void Engine::runStarts() {
  if (!scene_) return;
  std::vector<Behaviour*> snapshot = scene_->behaviours();
  for (Behaviour* b : snapshot) {
    if (b->started_ || !b->awoken_ || !b->enabled()) continue;
    if (b->gameObject().isDestroyed() || !b->gameObject().activeInHierarchy()) continue;
    b->started_ = true;
    b->start();
  }
}

void Engine::runUpdates() {
  if (!scene_) return;
  std::vector<Behaviour*> snapshot = scene_->behaviours();
  for (Behaviour* b : snapshot) {
    if (!b->started_ || !b->enabled()) continue;
    if (b->gameObject().isDestroyed() || !b->gameObject().activeInHierarchy()) continue;
    b->update();
  }
}

void Engine::runRoutines() {
  if (!scene_) return;
  std::vector<Behaviour*> snapshot = scene_->behaviours();
  for (Behaviour* b : snapshot) {
    if (b->routines_.empty() || b->gameObject().isDestroyed() || !b->gameObject().activeInHierarchy())
      continue;
    b->advanceRoutines(time_.deltaTime(), time_.frameCount());
  }
}

void Engine::runPhysics() {
  if (!scene_ || !scene_->hasPhysics()) return;
  scene_->physics().step(time_.deltaTime());
}

void Engine::runAnimation() {
  if (scene_) {
    float dt = time_.deltaTime();
    std::vector<Animator*> anims = scene_->animators();
    for (Animator* a : anims)
      if (!a->gameObject().isDestroyed() && a->gameObject().activeInHierarchy()) a->advance(dt);
    for (ParticleEffect* p : scene_->particles())
      if (p->gameObject().activeInHierarchy()) p->advance(dt);
  }
  audio_->advance(time_.unscaledDeltaTime());
}

void Engine::writeCaptures() {
  for (const auto& path : device_.takeCaptureRequests()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    bool ok =
        writeFrame ? writeFrame(path) : writeBlankPng(path, device_.screenWidth(), device_.screenHeight());
    Json f = Json::object();
    f.set("path", path.string());
    f.set("ok", ok);
    events_.record("capture", std::move(f));
    if (!ok) log("screen capture could not be written to " + path.string());
  }
}

void Engine::endOfFrame() {
  writeCaptures();
  // The press may have gone down on an object that is freed now; its release goes nowhere.
  for (auto& [pointer, down] : pressed_)
    if (down && down->isDestroyed()) down = nullptr;
  if (scene_) scene_->flushDestroyed();
  if (loader_) {
    const bool activating = loader_->complete() && loader_->operation()->allowSceneActivation;
    advanceLoad();
    if (activating) return;
  }
  if (hasPendingScene_) {
    hasPendingScene_ = false;
    loader_.reset();
    switchTo(build(pendingScene_));
  }
}

}  // namespace platform
