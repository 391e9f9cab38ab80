// The window face of the engine: one window, its renderer, the speakers, and the hooks that
// make an engine draw into them. An engine is attached for as long as it runs (the console's
// `relaunch` attaches the next one); game code sees none of this.
//
// Attached, the engine's screen is the letterboxed 9:16 viewport in drawable pixels; its render
// hook draws, presents and swaps; captures read the last drawn frame; vibration rumbles a pad
// or shakes the view; the house video shows as an overlay; the house banner as a strip.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/advert_overlay.h"
#include "platform/window/camera_shake.h"
#include "platform/window/event_clock.h"
#include "platform/window/letterbox.h"
#include "platform/window/share_notice.h"
#include "platform/window/window_placement.h"
#include "platform/window/window_pointers.h"

namespace platform {

class Engine;
class GameWindow;
class GlRenderer;
class MixerDevice;
class HapticRumble;
class GamePads;

struct WindowFaceSettings {
  int width = 540, height = 960;  // window units
  bool vsync = true;
  bool sound = true;
  bool esOnly = false;                       // OpenGL ES 3.0 even where desktop OpenGL 3.3 exists
  std::optional<WindowPlacement> placement;  // the window as it was last time
  bool fitDisplay = false;                   // without a placement: fitted to the display, centred
};

class WindowFace {
 public:
  // Frames drawn and not yet finished by the driver, at most.
  static constexpr int kFramesInFlight = 2;

  // nullptr with `error` when no window can be opened (no display, no usable OpenGL).
  static std::unique_ptr<WindowFace> open(const WindowFaceSettings& settings, std::string& error);
  ~WindowFace();
  WindowFace(const WindowFace&) = delete;
  WindowFace& operator=(const WindowFace&) = delete;

  // Takes over an engine's hooks. The engine attached before is not touched: detach it first
  // while it lives.
  void attach(Engine& engine);
  // Gives a live engine its headless hooks back.
  void detach();
  Engine* engine() const { return engine_; }

  // Handles what the window reported since the last call: resizes, F11, closing, focus loss,
  // and pointer, key and pad input (handed to the game only when `deliverPointer`), each event
  // stamped with the moment it happened. Answers false once the window closed. Called between
  // frames as often as the loop likes: the events wait in the engine's queue for the next frame.
  bool pumpEvents(bool deliverPointer = true);
  bool closed() const { return closed_; }
  // When set, the render hook also keeps the window answering (scripts run frames themselves).
  bool pumpWhileRendering = false;

  // A pointer event from the window, through the letterbox to the game (or to the advert).
  void pointer(const RawPointer& raw);
  // A playing key or pad button, to the game (not while the advert covers it).
  void key(const KeyEvent& k);
  // Ends every press held (the window lost the focus): each gets its release, without a click.
  void cancelPresses(double at);

  // The clock that input events are stamped on: start the engine's frames on it
  // (Engine::frame's start time) so that a tap between two frames is judged at its moment.
  double now() const { return clock_.now(); }

  // Draws the attached engine's frame and swaps (the engine's render hook).
  void drawFrame();
  // Writes the game's screen as a PNG (see lastFrame).
  bool writeFrame(const std::filesystem::path& path);
  // The game's screen, top row first. Drawn again for the reading, without moving any clock:
  // between frames that is the last drawn frame to the pixel; during a frame (a capture the
  // game asked for) it is the screen as that frame leaves it.
  std::vector<std::uint8_t> lastFrame(int& w, int& h);
  // The same for the whole window, bars included.
  std::vector<std::uint8_t> windowPixels(int& w, int& h);

  const ViewportMapping& mapping() const { return mapping_; }
  GameWindow& window() { return *window_; }
  GlRenderer& renderer() { return *renderer_; }
  const AdvertOverlay& advert() const { return advert_; }
  const ShareNotice& shareNotice() const { return shareNotice_; }
  bool hasSound() const { return mixer_ != nullptr; }
  bool es() const;
  std::int64_t framesDrawn() const { return framesDrawn_; }

 private:
  WindowFace();
  std::unique_ptr<GameWindow> window_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<MixerDevice> mixer_;
  std::unique_ptr<HapticRumble> rumble_;
  std::string soundReport_;
  Engine* engine_ = nullptr;
  ViewportMapping mapping_;
  WindowPointers pointers_;
  EventClock clock_;
  std::unique_ptr<GamePads> pads_;
  AdvertOverlay advert_;
  ShareNotice shareNotice_;
  std::uint64_t noticeScene_ = 0;  // the scene the notice was given in
  CameraShake shake_;
  bool closed_ = false;
  std::int64_t framesDrawn_ = 0;

  void syncSize();
  void vibrate();
  void render(float dt);
};

}  // namespace platform
