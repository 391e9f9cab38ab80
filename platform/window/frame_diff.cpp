#include "platform/window/frame_diff.h"

#include <algorithm>
#include <cstddef>
#include <functional>

namespace platform {

namespace {

bool empty(const PixelRect& r) { return r.w <= 0 || r.h <= 0; }

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

std::int64_t area(const PixelRect& r) { return empty(r) ? 0 : std::int64_t{r.w} * r.h; }

// How far ahead the matching looks for a thing that was inserted or removed before it.
constexpr std::size_t kLookAhead = 48;
// Boxes kept apart while the lists are walked, at most.
constexpr std::size_t kMostTracked = 16;

}  // namespace

PixelRect clipped(const PixelRect& r, const PixelRect& to) {
  const int x0 = std::max(r.x, to.x), y0 = std::max(r.y, to.y);
  const int x1 = std::min(r.x + r.w, to.x + to.w), y1 = std::min(r.y + r.h, to.y + to.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

bool overlaps(const PixelRect& a, const PixelRect& b) {
  return !empty(a) && !empty(b) && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::int64_t areaOf(const std::vector<PixelRect>& boxes) {
  std::int64_t total = 0;
  for (const PixelRect& b : boxes) total += area(b);
  return total;
}

std::vector<PixelRect> changedBoxes(const std::vector<DrawnThing>& before,
                                    const std::vector<DrawnThing>& after, const PixelRect& within,
                                    int maxBoxes) {
  std::vector<PixelRect> boxes;
  const std::size_t most = static_cast<std::size_t>(std::max(1, maxBoxes));
  // The two boxes whose union adds the fewest pixels become one (keeps the list short: a frame
  // with hundreds of small changed things costs no more than one with a few).
  auto mergeCheapest = [&] {
    std::size_t bestA = 0, bestB = 1;
    std::int64_t bestCost = -1;
    for (std::size_t a = 0; a < boxes.size(); ++a)
      for (std::size_t b = a + 1; b < boxes.size(); ++b) {
        const std::int64_t cost = area(unite(boxes[a], boxes[b])) - area(boxes[a]) - area(boxes[b]);
        if (bestCost < 0 || cost < bestCost) {
          bestCost = cost;
          bestA = a;
          bestB = b;
        }
      }
    const PixelRect u = unite(boxes[bestA], boxes[bestB]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestB));
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestA));
    return u;
  };
  std::function<void(const PixelRect&)> add = [&](const PixelRect& r) {
    PixelRect c = clipped(r, within);
    if (empty(c)) return;
    // Growing a box by what touches it keeps the list free of overlaps.
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t k = 0; k < boxes.size(); ++k)
        if (overlaps(boxes[k], c)) {
          c = unite(boxes[k], c);
          boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(k));
          merged = true;
          break;
        }
    }
    boxes.push_back(c);
    if (boxes.size() > std::max<std::size_t>(most, kMostTracked)) add(mergeCheapest());
  };
  // A greedy walk that matches equal hashes in order (a common subsequence, so the matched
  // things keep their order relative to each other); an unmatched thing is skipped on the side
  // where the next match is nearer.
  std::size_t i = 0, j = 0;
  while (i < before.size() && j < after.size()) {
    if (before[i].hash == after[j].hash) {
      ++i;
      ++j;
      continue;
    }
    std::size_t inAfter = kLookAhead + 1, inBefore = kLookAhead + 1;
    for (std::size_t k = 1; k <= kLookAhead && j + k < after.size(); ++k)
      if (after[j + k].hash == before[i].hash) {
        inAfter = k;
        break;
      }
    for (std::size_t k = 1; k <= kLookAhead && i + k < before.size(); ++k)
      if (before[i + k].hash == after[j].hash) {
        inBefore = k;
        break;
      }
    if (inAfter <= kLookAhead && inAfter <= inBefore) {
      for (std::size_t k = 0; k < inAfter; ++k) add(after[j + k].box);
      j += inAfter;
    } else if (inBefore <= kLookAhead) {
      for (std::size_t k = 0; k < inBefore; ++k) add(before[i + k].box);
      i += inBefore;
    } else {
      add(before[i++].box);
      add(after[j++].box);
    }
  }
  for (; i < before.size(); ++i) add(before[i].box);
  for (; j < after.size(); ++j) add(after[j].box);

  // Too many boxes: the cheapest unions, until few enough (each may swallow others it touches).
  while (boxes.size() > most) add(mergeCheapest());
  return boxes;
}

}  // namespace platform
