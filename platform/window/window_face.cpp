/*
 * Ties one SDL window, its GL renderer, sound, rumble and game pads to an engine. The engine
 * reaches them through callbacks that attach installs and detach removes. Input comes in through
 * pumpEvents, which turns SDL events into pointer and key events for the engine or for a running
 * advert. Output starts at the engine's render callback, which draws the scene with its overlays
 * and swaps the window. Both directions share mapping_, the window, drawable and viewport sizes
 * that syncSize refreshes, so a pointer lands where the picture was drawn.
 */
#include "platform/window/window_face.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <optional>
#include <utility>

#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_time.h"
#include "platform/png_writer.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/window/banner_strip.h"
#include "platform/window/game_pads.h"
#include "platform/window/game_window.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/haptic_rumble.h"
#include "platform/window/mixer_audio.h"
#include "platform/window/mixer_device.h"
#include "platform/window/share_handover.h"

namespace platform {

namespace {

void toStderr(const std::string& line) { std::fprintf(stderr, "[brakkon] %s\n", line.c_str()); }

// Units differ by source: SDL gives mouse positions in window coordinates and finger positions as
// fractions of the window. The middle of an 800 x 600 window is (400, 300) from a mouse but (0.5,
// 0.5) from a finger, so x and y mean nothing without the source. The time stays empty here, and
// pumpEvents fills it in.
std::optional<RawPointer> rawPointer(const SDL_Event& e) {
  RawPointer r;
  r.time = std::nullopt;
  using S = RawPointer::Source;
  using A = RawPointer::Action;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also makes up mouse events from touches, under this id. They keep a source of their
      // own so one touch can be told from a real mouse press.
      r.source = e.button.which == SDL_TOUCH_MOUSEID ? S::TouchMouse : S::Mouse;
      r.action = e.type == SDL_MOUSEBUTTONDOWN ? A::Down : A::Up;
      r.button = e.button.button;
      r.x = static_cast<float>(e.button.x);
      r.y = static_cast<float>(e.button.y);
      return r;
    case SDL_MOUSEMOTION:
      r.source = e.motion.which == SDL_TOUCH_MOUSEID ? S::TouchMouse : S::Mouse;
      r.action = A::Move;
      r.x = static_cast<float>(e.motion.x);
      r.y = static_cast<float>(e.motion.y);
      return r;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      r.source = S::Finger;
      r.action = e.type == SDL_FINGERDOWN ? A::Down : e.type == SDL_FINGERUP ? A::Up : A::Move;
      r.finger = static_cast<std::int64_t>(e.tfinger.fingerId);
      r.x = e.tfinger.x;
      r.y = e.tfinger.y;
      return r;
    default:
      return std::nullopt;
  }
}

// The keys that play, each its own source (Space and Enter are held apart).
struct PlayKey {
  KeyAction action;
  int source;
};

std::optional<PlayKey> playKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_SPACE:
      return PlayKey{KeyAction::Tap, 1};
    case SDLK_RETURN:
      return PlayKey{KeyAction::Tap, 2};
    case SDLK_KP_ENTER:
      return PlayKey{KeyAction::Tap, 3};
    case SDLK_LEFT:
      return PlayKey{KeyAction::Left, 4};
    case SDLK_RIGHT:
      return PlayKey{KeyAction::Right, 5};
    case SDLK_ESCAPE:
      return PlayKey{KeyAction::Close, 6};
    default:
      return std::nullopt;
  }
}

// Every SDL event starts with the same common header, so this holds whatever the type. The stamp
// counts milliseconds on SDL's own clock and has to go through clock_ before it is used as an
// event time.
std::uint32_t stampOf(const SDL_Event& e) { return e.common.timestamp; }

}  // namespace

WindowFace::WindowFace() = default;

// An engine still attached must be alive here, since detach writes to it. Detaching comes first
// because the callbacks hold this face and because detach still uses the renderer.
WindowFace::~WindowFace() {
  detach();
  renderer_.reset();  // GPU objects go while the context still exists
  mixer_.reset();
  rumble_.reset();
  pads_.reset();
  window_.reset();
  // The face is the one user of SDL in the program: SDL ends with it.
  SDL_Quit();
}

// A missing window or renderer fails the call, while missing sound leaves mixer_ null and the face
// works on. In the renderer case the half-built face is destroyed on return, which closes the
// window and ends SDL.
std::unique_ptr<WindowFace> WindowFace::open(const WindowFaceSettings& s, std::string& error) {
  WindowSettings ws;
  ws.width = s.width;
  ws.height = s.height;
  ws.vsync = s.vsync;
  ws.esOnly = s.esOnly;
  ws.placement = s.placement;
  ws.fitDisplay = s.fitDisplay;
  auto window = GameWindow::open(ws, error);
  if (!window) return nullptr;
  std::unique_ptr<WindowFace> face(new WindowFace());
  face->window_ = std::move(window);
  face->renderer_ = GlRenderer::create(face->window_->es(), toStderr, error);
  if (!face->renderer_) return nullptr;
  if (s.sound) face->mixer_ = MixerDevice::open(face->soundReport_);
  face->rumble_ = std::make_unique<HapticRumble>();
  face->pads_ = std::make_unique<GamePads>();
  face->syncSize();
  return face;
}

bool WindowFace::es() const { return window_->es(); }

void WindowFace::attach(Engine& e) {
  // The engine attached before may be gone already (a relaunch ends it first): leave it be.
  advert_.cancel();
  shake_ = {};
  engine_ = &e;
  // This callback and those below capture the face itself, so they must be taken off the engine
  // before the face goes.
  e.render = [this] { drawFrame(); };
  // The game's own screenshots leave out the window's share notice: a second share shows the
  // game, not the word on the first one.
  e.writeFrame = [this](const std::filesystem::path& p) {
    const ShareNotice notice = std::exchange(shareNotice_, {});
    const bool ok = writeFrame(p);
    shareNotice_ = notice;
    return ok;
  };
  e.device().onVibrate = [this] { vibrate(); };
  e.video().presenter = [this](std::function<void(ShowResult)> done) {
    if (!engine_) return;
    advert_.start(std::move(done), engine_->video().outcome, engine_->video().reel, &engine_->audio());
  };
  // A person at a window: shares go to the desktop's pictures folder and are told on screen;
  // with a real display, saved pictures and asked-for pages open in the desktop's handlers.
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL's offscreen and dummy drivers show nothing, so under them no page or saved picture is
  // opened on the desktop.
  const bool display = driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
  e.device().launchUrls = display;
  e.device().onUrlNotOpened = [this](const std::string& url) {
    shareNotice_.showUrlNotOpened(url, engine_ && engine_->device().systemLanguage() == "Japanese");
    // Remembers how many scenes had been activated when the notice appeared. A notice shown at
    // count 7 stays while the count is 7, and render clears it at 8.
    if (engine_) noticeScene_ = engine_->scenesActivated();
  };
  shareNotice_ = {};
  if (auto* share = dynamic_cast<DesktopShare*>(&e.share())) {
    share->setFolder(DesktopShare::defaultFolder());
    share->openSaved = display;
    share->onShared = [this](const ShareOutcome& o) {
      // The handover runs first because it can change the outcome: a share saved without trouble
      // may still come back as failed, and the notice has to tell that.
      shareNotice_.show(handOverShare(o), engine_ && engine_->device().systemLanguage() == "Japanese");
      if (engine_) noticeScene_ = engine_->scenesActivated();
    };
  }
  // The sound device was opened before there was an engine to log to, so its report waited until
  // now.
  if (!soundReport_.empty()) e.log(soundReport_);
  if (mixer_) e.setAudioBackend(std::make_unique<MixerAudio>(*mixer_, e.events()));
  // This sink refers to the engine being attached, so detach puts toStderr back in its place.
  renderer_->setLog([&e](const std::string& line) { e.log(line); });
  // The sizes were measured before, but with engine_ now set this call also passes them to the
  // device and the canvases.
  syncSize();
}

void WindowFace::detach() {
  if (!engine_) return;
  engine_->render = nullptr;
  engine_->writeFrame = nullptr;
  engine_->device().onVibrate = nullptr;
  engine_->video().presenter = nullptr;
  engine_->device().launchUrls = false;
  engine_->device().onUrlNotOpened = nullptr;
  if (auto* share = dynamic_cast<DesktopShare*>(&engine_->share())) {
    share->onShared = nullptr;
    share->openSaved = false;
  }
  // The advert was started with a pointer to this engine's audio, so it is stopped before the
  // engine is let go.
  advert_.stop();
  renderer_->setLog(toStderr);
  engine_ = nullptr;
}

// Runs on every render as well as on size events, so an unchanged size returns before the canvases
// are refitted. Window and drawable sizes are kept apart because they differ on dense displays: an
// 800 x 600 window may have 1600 x 1200 pixels to draw. The engine's screen is the viewport,
// without the bars around it.
void WindowFace::syncSize() {
  ViewportMapping m;
  window_->windowSize(m.windowW, m.windowH);
  window_->drawableSize(m.drawableW, m.drawableH);
  m.viewport = letterbox(m.drawableW, m.drawableH);
  mapping_ = m;
  if (!engine_) return;
  Device& d = engine_->device();
  d.setDisplaySize(m.drawableW, m.drawableH);
  if (d.screenWidth() == m.viewport.w && d.screenHeight() == m.viewport.h) return;
  d.setScreenSize(m.viewport.w, m.viewport.h);
  // Canvases are fitted at the start of each frame; refit now so this frame draws at the new size.
  if (Scene* s = engine_->scene())
    for (Canvas* c : s->canvases()) c->fitTo(m.viewport.w, m.viewport.h);
}

// With deliverPointer false the queue is still emptied: closing, resizing and cancelling work as
// usual, but pointer, key and pad presses are read and not passed on. The result is false once a
// close has been seen.
bool WindowFace::pumpEvents(bool deliverPointer) {
  window_->settle();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    const double readAt = clock_.now();
    const double at = clock_.eventTime(stampOf(e), readAt);
    if (e.type == SDL_QUIT) {
      closed_ = true;
    } else if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          syncSize();
          break;
        // The window no longer hears the pointers and keys: every press held ends here, or the
        // releases that go elsewhere would never reach the game.
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          cancelPresses(at);
          break;
        default:
          break;
      }
    } else if (e.type == SDL_APP_WILLENTERBACKGROUND) {
      cancelPresses(at);
    } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
      // A held F11 repeats its key-down, and without this test the window would flip in and out of
      // fullscreen.
      if (!e.key.repeat) {
        window_->toggleFullscreen();
        syncSize();
      }
    } else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
      auto k = playKey(e.key.keysym.sym);
      // The desktop's key repeat never adds a press.
      if (k && deliverPointer && !(e.type == SDL_KEYDOWN && e.key.repeat))
        key(KeyEvent{k->action, k->source, e.type == SDL_KEYDOWN, at});
    } else if (e.type >= SDL_CONTROLLERAXISMOTION && e.type <= SDL_CONTROLLERDEVICEREMAPPED) {
      // A pad pulled out sends no more button-ups, so its held presses are ended here even when
      // deliverPointer is false. The releases are collected before handle sees the removal.
      if (e.type == SDL_CONTROLLERDEVICEREMOVED)
        for (const KeyEvent& up : pads_->releasesOf(e.cdevice.which, at)) key(up);
      // handle runs even when its key is not delivered, so the pads hear of every controller
      // event.
      if (auto k = pads_->handle(e, at); k && deliverPointer) key(*k);
    } else if (auto raw = rawPointer(e); raw && deliverPointer) {
      raw->time = at;
      pointer(*raw);
    }
  }
  return !closed_;
}

// Clears the face's own record of pointers and tells the engine to drop all of them, so neither
// side keeps a press the other has ended. The cancel goes to the engine even during an advert,
// ending presses the game took before it.
void WindowFace::cancelPresses(double at) {
  pointers_.reset();
  if (engine_) engine_->input().push(PointerEvent{PointerEvent::Kind::Cancel, {}, kAllPointers, at});
}

// Translation comes before the checks, so pointers_ follows presses even when there is no engine
// to receive them.
void WindowFace::pointer(const RawPointer& raw) {
  auto event = pointers_.translate(raw, mapping_);
  if (!event || !engine_) return;
  if (advert_.active()) {
    advert_.pointer(*event, mapping_.viewport.w, mapping_.viewport.h);
    return;
  }
  engine_->input().push(*event);
}

void WindowFace::key(const KeyEvent& k) {
  if (!engine_ || advert_.active()) return;
  engine_->input().push(k);
}

void WindowFace::vibrate() {
  // The camera shakes when there is no motor or when the motor reports that it did not run.
  if (!rumble_ || !rumble_->rumble()) shake_.start();
}

// Draws without swapping, so the pixels can be read back afterwards. A dt of 0 redraws the moment
// as it stands: advert, notice and shake do not move on. Without an engine the frame has no scene,
// camera or overlays.
void WindowFace::render(float dt) {
  syncSize();
  FrameScene frame;
  frame.viewport = mapping_.viewport;
  frame.drawableW = mapping_.drawableW;
  frame.drawableH = mapping_.drawableH;
  if (engine_) {
    advert_.advance(dt);
    // The word on a share belongs to the screen it was made on: another screen clears it.
    if (engine_->scenesActivated() != noticeScene_) shareNotice_ = {};
    shareNotice_.advance(dt);
    shake_.advance(dt);
    frame.scene = engine_->scene();
    frame.camera = engine_->mainCamera();
    if (frame.camera) frame.viewShake = shake_.offset(frame.camera->gameObject().transform().rotation());
    Engine* e = engine_;
    frame.overlays = [this, e, w = frame.viewport.w, h = frame.viewport.h](UiPen& pen) {
      const HouseBanner& banner = e->banner();
      if (banner.visible())
        BannerStrip::draw(pen, w, h, banner.width, banner.height, banner.line, banner.mark);
      shareNotice_.draw(pen, w, h);
      // Drawn last, so the advert lies over the banner and the notice.
      advert_.draw(pen, w, h);
    };
  }
  renderer_->draw(frame);
}

void WindowFace::drawFrame() {
  // The result is not needed: a close read here stays in closed_, and the next pumpEvents reports
  // it.
  if (pumpWhileRendering) pumpEvents(false);
  // One frame may be drawn while the one before is still on its way to the screen, no more.
  renderer_->holdFramesInFlight(kFramesInFlight);
  // Unscaled time keeps the advert, notice and shake moving while the game's own time is slowed or
  // stopped.
  render(engine_ ? engine_->time().unscaledDeltaTime() : 0.f);
  window_->swap();
  renderer_->frameSubmitted();
  ++framesDrawn_;
}

// Draws again instead of reading what was shown, because GL leaves the back buffer undefined after
// a swap. With a 608 x 1080 viewport in a 1920 x 1080 drawable this gives 608 x 1080 pixels, and
// windowPixels gives all 1920 x 1080.
std::vector<std::uint8_t> WindowFace::lastFrame(int& w, int& h) {
  render(0);
  w = mapping_.viewport.w;
  h = mapping_.viewport.h;
  return renderer_->read(mapping_.viewport);
}

std::vector<std::uint8_t> WindowFace::windowPixels(int& w, int& h) {
  render(0);
  w = mapping_.drawableW;
  h = mapping_.drawableH;
  return renderer_->read({0, 0, w, h});
}

bool WindowFace::writeFrame(const std::filesystem::path& path) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px = lastFrame(w, h);
  if (px.empty()) return false;
  std::error_code ec;
  // A failure here does not throw and is not reported by itself; the result of writePng decides. A
  // bare file name has no parent folder to make.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  return writePng(path, w, h, px);
}

}  // namespace platform
