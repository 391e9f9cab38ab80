/*
 * Plays a house video over the whole window and reports once how it ended. The clock moves only in
 * advance, which finishes the video with the outcome chosen at start; a press and release on the
 * skip button finishes it earlier as skipped. Both go through end, which stops the sound before
 * calling back. Drawing reads the same clock and changes nothing, while cancel and stop drop the
 * callback uncalled.
 */
#include "platform/window/advert_overlay.h"

#include <cmath>
#include <string>

#include "platform/ui.h"
#include "platform/window/ui_pen.h"

namespace platform {

namespace {

// A rectangle given in reference units around a point offset from the viewport's centre.
Rect placed(int w, int h, float cx, float cy, float rw, float rh) {
  // cx and cy name the rectangle's centre, with y upwards. On 1080 x 1920 pixels the scale is 1,
  // so the skip button (300, -720, 380, 140) has its corner at 650, 170.
  float s = Canvas::scaleFor(w, h);
  return {w * 0.5f + (cx - rw * 0.5f) * s, h * 0.5f + (cy - rh * 0.5f) * s, rw * s, rh * s};
}

// The reel's painter: reference units around the screen's centre, into viewport pixels.
class PenPainter : public ReelPainter {
 public:
  PenPainter(UiPen& pen, int w, int h) : pen_(pen), w_(w), h_(h), s_(Canvas::scaleFor(w, h)) {}
  // Reel rectangles are given by their corner, not their centre as in placed: {-100, -50, 200,
  // 100} on 1080 x 1920 pixels becomes {440, 910, 200, 100}.
  void rect(const Rect& r, const Color& color) override { pen_.rect(map(r), color); }
  void image(const Rect& r, const SpriteRef& sprite, const Color& color) override {
    pen_.image(map(r), sprite, color);
  }
  void text(const std::string& text, const Rect& box, float size, TextAlign align, const Color& color,
            bool bold) override {
    pen_.text(text, map(box), size * s_, align, color, bold);
  }

 private:
  UiPen& pen_;
  int w_, h_;
  float s_;
  Rect map(const Rect& r) const { return {w_ * 0.5f + r.x * s_, h_ * 0.5f + r.y * s_, r.w * s_, r.h * s_}; }
};

}  // namespace

// The callback can run before this returns, when another video is already playing; the refused
// reel and its soundtrack are then never touched.
void AdvertOverlay::start(std::function<void(ShowResult)> done, ShowResult outcome, HouseVideoReel reel,
                          AudioBackend* audio) {
  // One video at a time: a second one asked for meanwhile fails at once, the first plays on.
  if (active()) {
    if (done) done(ShowResult::Failed);
    return;
  }
  done_ = std::move(done);
  outcome_ = outcome;
  reel_ = std::move(reel);
  audio_ = audio;
  elapsed_ = 0;
  pressedSkip_ = false;
  if (audio_ && reel_.soundtrack)
    if (ClipRef clip = reel_.soundtrack()) audio_->playAside("house video", clip, 1);
}

void AdvertOverlay::cancel() {
  done_ = nullptr;
  audio_ = nullptr;
}

void AdvertOverlay::stop() {
  // Must come before cancel, which clears the audio_ pointer needed to stop the soundtrack.
  silence();
  cancel();
}

void AdvertOverlay::silence() {
  if (audio_ && reel_.soundtrack) audio_->stopAside();
  audio_ = nullptr;
}

void AdvertOverlay::end(ShowResult r) {
  silence();
  // The callback is moved out and the member cleared before the call, so a callback that starts
  // the next video does not have its new done_ wiped afterwards.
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
  // The press itself must land on the button once skipping is allowed. A finger put down too early
  // and lifted later does not skip, nor does one that slides off before release.
  if (e.kind == PointerEvent::Kind::Down) pressedSkip_ = canSkip() && over;
  if (e.kind == PointerEvent::Kind::Up) {
    bool skipped = pressedSkip_ && over && canSkip();
    pressedSkip_ = false;
    if (skipped) end(ShowResult::Skipped);
  }
  // Every event counts as taken while a video runs, on the button or off it, including the release
  // that just ended it.
  return true;
}

// Without a reel from the content: a panel that slowly changes colour.
void AdvertOverlay::drawFallback(UiPen& pen, int w, int h) const {
  float s = Canvas::scaleFor(w, h);
  auto t = static_cast<float>(elapsed_);
  Color panel{0.15f + 0.1f * std::sin(t * 1.3f), 0.25f + 0.1f * std::sin(t * 0.9f + 1), 0.55f, 1};
  pen.text("ADVERT", placed(w, h, 0, 620, 1000, 200), 150 * s, TextAlign::Center, {1, 1, 1, 1}, true);
  pen.rect(placed(w, h, 0, 20, 900, 600), panel);
}

void AdvertOverlay::draw(UiPen& pen, int w, int h) const {
  if (!active()) return;
  float s = Canvas::scaleFor(w, h);
  const Color white{1, 1, 1, 1}, dim{0.6f, 0.65f, 0.75f, 1}, shade{0, 0, 0, 0.55f};
  // The whole window's picture: nothing of the game shows through.
  pen.rect({0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.04f, 0.05f, 0.09f, 1});
  if (reel_.paint) {
    PenPainter painter(pen, w, h);
    reel_.paint(painter, elapsed_);
  } else {
    drawFallback(pen, w, h);
  }

  // What every video shows over its film: the badge, the seconds left and the time bar.
  Rect badge = placed(w, h, -400, 870, 200, 90);
  pen.rect(badge, shade);
  pen.text(reel_.adBadge, badge, 56 * s, TextAlign::Center, {0.95f, 0.75f, 0.1f, 1}, true);
  // Rounded up, so 4.2 seconds left reads 5 and 0 appears only once the full length has passed.
  int left = static_cast<int>(std::ceil(kLength - elapsed_));
  Rect clock = placed(w, h, 360, 870, 280, 90);
  pen.rect(clock, shade);
  pen.text(reel_.secondsLeft(left < 0 ? 0 : left), clock, 56 * s, TextAlign::Center, white, true);
  Rect bar = placed(w, h, 0, -920, 1080, 16);
  pen.rect(bar, {0.2f, 0.22f, 0.3f, 1});
  pen.rect({bar.x, bar.y, bar.w * static_cast<float>(std::min(1.0, elapsed_ / kLength)), bar.h},
           {0.95f, 0.75f, 0.1f, 1});

  Rect skip = skipButton(w, h);
  if (canSkip()) {
    pen.rect(skip, {0.95f, 0.95f, 0.95f, 1});
    pen.text(reel_.skip, skip, 64 * s, TextAlign::Center, {0.05f, 0.05f, 0.1f, 1}, true);
  } else {
    int wait = static_cast<int>(std::ceil(kSkipAfter - elapsed_));
    pen.rect(skip, shade);
    pen.text(reel_.skipIn(wait), skip, 52 * s, TextAlign::Center, dim);
  }
}

}  // namespace platform
