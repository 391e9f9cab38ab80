#include "platform/window/advert_overlay.h"

#include <cmath>
#include <string>

#include "platform/ui.h"
#include "platform/window/ui_pen.h"

namespace platform {

namespace {

// A rectangle given in reference units around a point offset from the viewport's centre.
Rect placed(int w, int h, float cx, float cy, float rw, float rh) {
  float s = Canvas::scaleFor(w, h);
  return {w * 0.5f + (cx - rw * 0.5f) * s, h * 0.5f + (cy - rh * 0.5f) * s, rw * s, rh * s};
}

}  // namespace

void AdvertOverlay::start(std::function<void(ShowResult)> done, ShowResult outcome) {
  // One video at a time: a second one asked for meanwhile fails at once, the first plays on.
  if (active()) {
    if (done) done(ShowResult::Failed);
    return;
  }
  done_ = std::move(done);
  outcome_ = outcome;
  elapsed_ = 0;
  pressedSkip_ = false;
}

void AdvertOverlay::cancel() { done_ = nullptr; }

void AdvertOverlay::end(ShowResult r) {
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(r);
}

void AdvertOverlay::advance(double dt) {
  if (!active()) return;
  elapsed_ += dt;
  if (elapsed_ >= kLength) end(outcome_);
}

Rect AdvertOverlay::skipButton(int w, int h) { return placed(w, h, 300, -720, 380, 140); }

bool AdvertOverlay::pointer(const PointerEvent& e, int w, int h) {
  if (!active()) return false;
  Rect skip = skipButton(w, h);
  bool over = skip.contains(e.position.x, e.position.y);
  if (e.kind == PointerEvent::Kind::Down) pressedSkip_ = canSkip() && over;
  if (e.kind == PointerEvent::Kind::Up) {
    bool skipped = pressedSkip_ && over && canSkip();
    pressedSkip_ = false;
    if (skipped) end(ShowResult::Skipped);
  }
  return true;
}

void AdvertOverlay::draw(UiPen& pen, int w, int h) const {
  if (!active()) return;
  float s = Canvas::scaleFor(w, h);
  const Color white{1, 1, 1, 1}, dim{0.6f, 0.65f, 0.75f, 1};
  pen.rect({0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.04f, 0.05f, 0.09f, 1});
  pen.text("ADVERT", placed(w, h, 0, 620, 1000, 200), 150 * s, TextAlign::Center, white, true);
  pen.text("a word from BRAKKON", placed(w, h, 0, 480, 1000, 80), 52 * s, TextAlign::Center, dim);

  // The "video": a panel that slowly changes colour, with the seconds left in the middle.
  auto t = static_cast<float>(elapsed_);
  Color panel{0.15f + 0.1f * std::sin(t * 1.3f), 0.25f + 0.1f * std::sin(t * 0.9f + 1), 0.55f, 1};
  Rect screen = placed(w, h, 0, 20, 900, 600);
  pen.rect(screen, panel);
  int left = static_cast<int>(std::ceil(kLength - elapsed_));
  pen.text(std::to_string(left < 0 ? 0 : left), screen, 260 * s, TextAlign::Center, white, true);

  Rect bar = placed(w, h, 0, -330, 900, 24);
  pen.rect(bar, {0.2f, 0.22f, 0.3f, 1});
  pen.rect({bar.x, bar.y, bar.w * static_cast<float>(std::min(1.0, elapsed_ / kLength)), bar.h},
           {0.95f, 0.75f, 0.1f, 1});

  Rect skip = skipButton(w, h);
  if (canSkip()) {
    pen.rect(skip, {0.95f, 0.95f, 0.95f, 1});
    pen.text("SKIP", skip, 64 * s, TextAlign::Center, {0.05f, 0.05f, 0.1f, 1}, true);
  } else {
    int wait = static_cast<int>(std::ceil(kSkipAfter - elapsed_));
    pen.text("skip in " + std::to_string(wait), skip, 52 * s, TextAlign::Center, dim);
  }
}

}  // namespace platform
