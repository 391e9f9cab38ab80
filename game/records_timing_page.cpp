/*
 * Switches the records window between its two pages and draws the second from the stored timing
 * history. showPage swaps the visible objects and, for page 2, calls fill, which either shows the
 * empty message or lays out the histogram, the grade shares and the mean, then hands the averages
 * to fillTrend. Nothing is created here: bars, points and dots are existing scene objects that get
 * moved, resized, shown or hidden.
 */
#include "game/records_timing_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/game_script.h"
#include "game/safe_ui.h"
#include "game/timing_strip.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace game {

namespace {

void setSize(platform::GameObject* go, platform::Vec2 size) {
  if (auto* r = go ? go->getComponent<platform::UIRect>() : nullptr) r->size = size;
}

void place(platform::GameObject* go, float x, float y) {
  if (go) go->transform().setLocalPosition({x, y, 0});
}

// Rounds to the nearest whole per cent, so 2 of 3 gives 67%. A total of zero gives 0% instead of a
// division by zero.
std::string percent(int count, int total) {
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", total ? static_cast<int>(std::lround(100.0 * count / total)) : 0);
  return text;
}

}  // namespace

void RecordsTimingPage::showPage(int page) {
  // Any number other than 2 means page 1. Asking for the page already open skips the swap below,
  // so the list of hidden objects is not built twice, but page 2 is still refilled.
  const int next = page == 2 ? 2 : 1;
  // The first page's objects are shown and hidden by the window itself (the tier labels): the
  // turn hides those shown and brings back just those.
  if (next == 2 && page_ == 1) {
    for (platform::GameObject* go : firstPage)
      if (go && go->activeSelf()) {
        // Only objects that were active are remembered, so a label the window had already hidden
        // stays hidden on the way back.
        hiddenFirstPage_.push_back(go);
        hide(go);
      }
  } else if (next == 1 && page_ == 2) {
    for (platform::GameObject* go : hiddenFirstPage_) show(go);
    hiddenFirstPage_.clear();
  }
  page_ = next;
  show(pageObject, page_ == 2);
  setText(buttonEnglish, page_ == 1 ? "TIMING" : "RECORDS");
  setText(buttonJapanese, page_ == 1 ? "タイミング" : "きろく");
  if (page_ == 2) fill(game ? game->selectedStage : 1);
}

void RecordsTimingPage::fill(int stage) {
  shownStage_ = stage;
  const progress::StageTiming t = progress::stageTiming(progress::timingHistory(engine().store()), stage);
  const std::string number = std::to_string(stage);
  show(emptyObject, t.attempts == 0);
  show(chartObject, t.attempts > 0);
  if (t.attempts == 0) {
    setText(headingEnglish, "STAGE " + number);
    setText(headingJapanese, "ステージ" + number);
    setText(emptyEnglish, "No taps on stage " + number + " yet: play it to see your timing here");
    setText(emptyJapanese,
            "ステージ" + number + "はまだプレイしていません。プレイするとここにタイミングが出ます");
    return;
  }
  const std::string taps = std::to_string(t.attempts);
  setText(headingEnglish, "STAGE " + number + ": LAST " + taps + (t.attempts == 1 ? " TAP" : " TAPS"));
  setText(headingJapanese, "ステージ" + number + " さいきんの" + taps + "回");
  // At least 1, which keeps the height division valid even if every bin is empty.
  const int tallest = std::max(1, *std::max_element(t.histogram.begin(), t.histogram.end()));
  for (std::size_t b = 0; b < bars.size(); ++b) {
    platform::GameObject* bar = bars[b];
    if (!bar) continue;
    const int count = t.histogram[b];
    show(bar, count > 0);
    // Heights are relative to the fullest bin: with barsHeight 220, a count of 5 beside a tallest
    // of 10 gives 110. The bar is then placed at y 55, half its height, so that bars of different
    // heights stand on one baseline.
    const float h = barsHeight * static_cast<float>(count) / static_cast<float>(tallest);
    const platform::Vec2 size = bar->getComponent<platform::UIRect>()->size;
    setSize(bar, {size.x, h});
    place(bar, bar->transform().localPosition().x, h / 2);
  }
  for (std::size_t g = 0; g < shares.size(); ++g) setText(shares[g], percent(t.gradeCounts[g], t.attempts));
  setText(meanEnglish, TimingStrip::meanWords(t.meanError, false));
  setText(meanJapanese, TimingStrip::meanWords(t.meanError, true));
  fillTrend(t.trend);
}

void RecordsTimingPage::fillTrend(const std::vector<float>& trend) {
  show(trendObject, !trend.empty());
  show(trendNoneObject, trend.empty());
  if (trend.empty()) return;
  // The plot's top is the worst average rounded up to a twentieth, so small gains still show.
  const float worst = *std::max_element(trend.begin(), trend.end());
  // A worst average of 0.12 gives 2.4 twentieths, rounded up to 3, so the top is 0.15. The small
  // subtraction stops a value already on a twentieth from jumping a step through float error, and
  // the 0.05 floor keeps the divisor above zero.
  const float top = std::max(0.05f, std::ceil(worst * 20 - 1e-4f) / 20);
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(top));
  setText(trendTopText, text);
  const auto n = trend.size();
  auto pointAt = [&](std::size_t i) {
    // A single game sits in the middle, since n - 1 would be zero.
    const float x =
        n == 1 ? 0 : -trendSize.x / 2 + trendSize.x * static_cast<float>(i) / static_cast<float>(n - 1);
    // The clamp matters when the tolerance above leaves top a hair below the worst value.
    const float y = -trendSize.y / 2 + trendSize.y * std::min(trend[i], top) / top;
    return platform::Vec2{x, y};
  };
  for (std::size_t i = 0; i < trendPoints.size(); ++i) {
    show(trendPoints[i], i < n);
    if (i < n) place(trendPoints[i], pointAt(i).x, pointAt(i).y);
  }
  for (std::size_t d = 0; d < trendDots.size(); ++d) {
    // Dots are grouped by gap, kTrendDots to each: with 6, dot 8 belongs to gap 1 and lies 3/7 of
    // the way along it. A gap is drawn only when both its end points exist.
    const std::size_t gap = d / kTrendDots;
    const bool drawn = gap + 1 < n;
    show(trendDots[d], drawn);
    if (!drawn) continue;
    const float s = static_cast<float>(d % kTrendDots + 1) / (kTrendDots + 1);
    const platform::Vec2 a = pointAt(gap), b = pointAt(gap + 1);
    place(trendDots[d], a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s);
  }
}

void RecordsTimingPage::inspect(platform::Fields& f) const {
  f.add("page", page_);
  f.add("shownStage", shownStage_);
}

}  // namespace game
