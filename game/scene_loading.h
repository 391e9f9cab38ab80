// The loading routine shared by the loading scene and the ending loaders: it starts an
// asynchronous scene load and shows its progress on a slider once a frame until the load
// reports nine tenths, then fills the bar. The engine switches to the loaded scene by itself,
// which ends the routine's scene with it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/color.h"
#include "platform/routine.h"

namespace platform {
class Engine;
class Image;
class Slider;
class Text;
struct AsyncLoad;
}  // namespace platform

namespace game {

// The share of a load at which the loading display counts it as finished.
inline constexpr float kLoadShown = 0.9f;

// A loading display shows only once its load has run this long (seconds of real time, whatever
// the time scale), and then fades in over kLoadingFadeIn: a quick load (a restart takes a
// tenth of a second or less) passes without one, as a single cut from scene to scene, never as
// a flash of a bar racing to full.
inline constexpr float kLoadingShownAfter = 0.5f;
inline constexpr float kLoadingFadeIn = 0.15f;

// The alpha share of a loading display that has been up for `seconds`: 0, then rising to 1.
float loadingDisplayAlpha(float seconds);

// On the root of a loading display (the loading scene's canvas, the game scene's loading
// panel): from the frame the display is shown, its pictures, words and bars are drawn with the
// share of loadingDisplayAlpha. Clear, they still take the pointer, so nothing beneath can be
// pressed while the load runs. With holdPicture, nothing at all is drawn while the display is
// clear: the picture on screen (the scene before) stays.
class LoadingReveal : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(LoadingReveal)
  bool holdPicture = false;
  void start() override;
  void update() override;
  float shownFor() const { return shownFor_; }

 private:
  float shownFor_ = 0;
  bool counting_ = false;  // false in the frame it went up
  struct Part {
    platform::Image* image;
    platform::Text* text;
    platform::Slider* slider;
    platform::Color color, back;
  };
  std::vector<Part> parts_;
  void apply(float alpha);
};

using StartLoad = std::function<std::shared_ptr<platform::AsyncLoad>()>;

// First advance: starts the load and shows 0. Each later advance shows the reported progress
// and, at kLoadShown or more, shows 1 and ends. A load that never gets there keeps the routine
// polling with its last value shown. A load that could not start (nullptr) ends the routine.
platform::Routine followSceneLoad(StartLoad start, platform::Slider* slider);

// The same on the engine's asynchronous load of the scene `name`.
platform::Routine loadSceneWithProgress(platform::Engine& engine, std::string name, platform::Slider* slider);

}  // namespace game
