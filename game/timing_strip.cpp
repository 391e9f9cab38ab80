#include "game/timing_strip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "game/game_script.h"
#include "game/safe_ui.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "progress/timing_history.h"

namespace game {

platform::Color gradeColor(Grade g) {
  // The colours of the grade labels shown at the tap.
  switch (g) {
    case Grade::Fantastic:
      return {1, 0.35f, 0.85f, 1};
    case Grade::Amazing:
      return {1, 0.6f, 0.15f, 1};
    case Grade::Great:
      return {0.3f, 0.72f, 1, 1};
    case Grade::Good:
      return {0.45f, 0.95f, 0.45f, 1};
    case Grade::TooEarly:
      return {0.6f, 0.75f, 1, 1};
    case Grade::TooLate:
      break;
  }
  return {0.75f, 0.75f, 0.8f, 1};
}

namespace {

// The magnitudes that bound each grade's band, as the judgement compares them: [inner, outer).
struct Band {
  double inner, outer;
};
Band bandOf(Grade g) {
  switch (g) {
    case Grade::Fantastic:
      return {0, 0.01};
    case Grade::Amazing:
      return {0.01, 0.05};
    case Grade::Great:
      return {0.05, 0.1};
    case Grade::Good:
      return {0.1, 0.5};
    case Grade::TooLate:
    case Grade::TooEarly:
      break;
  }
  return {0.5, 0.5};
}

}  // namespace

float TimingStrip::markX(float error, float halfWidth) {
  const Band band = bandOf(gradeOf(error));
  const double scale = halfWidth / static_cast<double>(progress::kStripRange);
  // A too early or too late tap sits just past the strip's end; the rest inside their own band,
  // never on its edge.
  const double lo = band.inner * scale, hi = band.outer * scale;
  double magnitude = hi + 12;
  if (band.outer > band.inner) {
    const double margin = 0.5;  // reference units
    magnitude = std::clamp(std::abs(static_cast<double>(error)) * scale, lo + (band.inner > 0 ? margin : 0),
                           hi - margin);
  }
  // Early (positive) to the left.
  return static_cast<float>(error > 0 || (error == 0 && !std::signbit(error)) ? -magnitude : magnitude);
}

std::string TimingStrip::meanWords(double mean, bool japanese) {
  const std::string size = f5(static_cast<float>(std::abs(mean)));
  if (size == "0.00000") return japanese ? "平均 ぴったり0" : "on average right on zero";
  if (japanese) return "平均 " + size + (mean > 0 ? " はやい" : " おそい");
  return "on average " + size + (mean > 0 ? " early" : " late");
}

std::string TimingStrip::offsetWords(float offset, bool japanese) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.3f", static_cast<double>(offset));
  return (japanese ? "オフセット " : "offset ") + std::string(text);
}

void TimingStrip::showAttempts(std::span<const float> errors, float offset) {
  for (std::size_t k = 0; k < marks.size(); ++k) {
    platform::GameObject* mark = marks[k];
    if (!mark) continue;
    const bool judged = k < errors.size();
    mark->setActive(judged);
    if (!judged) continue;
    const platform::Vec3 at = mark->transform().localPosition();
    mark->transform().setLocalPosition({markX(errors[k], halfWidth), at.y, at.z});
    if (auto* img = mark->getComponent<platform::Image>()) img->color = gradeColor(gradeOf(errors[k]));
  }
  spreadNumbers(errors.size());
  const double mean = progress::meanError(errors);
  setText(meanEnglish, meanWords(mean, false));
  setText(meanJapanese, meanWords(mean, true));
  show(meanObject, !errors.empty());
  setText(offsetEnglish, offsetWords(offset, false));
  setText(offsetJapanese, offsetWords(offset, true));
  show(offsetObject, offset != 0);
  show(stripObject);
}

// Marks close together would stack their numbers: the numbers keep a gap between them, in the
// marks' order along the strip, each cluster centred over its marks.
void TimingStrip::spreadNumbers(std::size_t judged) {
  constexpr float kGap = 46;
  std::vector<std::pair<float, platform::GameObject*>> order;
  for (std::size_t k = 0; k < judged && k < marks.size(); ++k)
    if (marks[k] && !marks[k]->children().empty())
      order.emplace_back(marks[k]->transform().localPosition().x, marks[k]);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<float> at;
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;  // the cluster [i, j): each closer than the gap to the one before
    while (j < order.size() && order[j].first - order[j - 1].first < kGap) ++j;
    float centre = 0;
    for (std::size_t m = i; m < j; ++m) centre += order[m].first;
    centre /= static_cast<float>(j - i);
    for (std::size_t m = i; m < j; ++m)
      at.push_back(centre + kGap * (static_cast<float>(m - i) - static_cast<float>(j - i - 1) / 2));
    i = j;
  }
  // Kept over the strip (a too early or too late mark sits just past its end), still apart:
  // pushed in from the left end, then from the right.
  const float reach = halfWidth - 2;  // a number is 44 wide, the strip reaches 20 past its ends
  for (std::size_t i = 0; i < at.size(); ++i) at[i] = std::max(at[i], i == 0 ? -reach : at[i - 1] + kGap);
  for (std::size_t i = at.size(); i-- > 0;)
    at[i] = std::min(at[i], i + 1 == at.size() ? reach : at[i + 1] - kGap);
  for (std::size_t i = 0; i < order.size(); ++i) {
    platform::GameObject* number = order[i].second->children().front().get();
    const platform::Vec3 p = number->transform().localPosition();
    number->transform().setLocalPosition({at[i] - order[i].first, p.y, p.z});
  }
}

void TimingStrip::inspect(platform::Fields& f) const { f.add("halfWidth", halfWidth); }

}  // namespace game
