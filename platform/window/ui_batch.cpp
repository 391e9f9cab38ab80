#include "platform/window/ui_batch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

static_assert(sizeof(UiVertex) % 4 == 0, "vertices are hashed as 32-bit words");

constexpr std::size_t kPieceVertices = 6;

std::uint64_t mix(std::uint64_t h, std::uint32_t word) {
  h ^= word;
  h *= 0x9e3779b97f4a7c15ull;
  return h ^ (h >> 29);
}

// A hash of the texture and every vertex (place, texture coordinates, colour), and the pixels
// the triangles can cover: a pixel is drawn when its centre is inside, so whole pixels from the
// floor of the lowest coordinate to the ceiling of the highest.
DrawnThing thingOf(std::uint32_t texture, const UiVertex* v, std::size_t count) {
  std::uint64_t h = mix(0x51afd7ed558ccd1bull, texture);
  float x0 = v[0].x, y0 = v[0].y, x1 = v[0].x, y1 = v[0].y;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t words[sizeof(UiVertex) / 4];
    std::memcpy(words, &v[i], sizeof(UiVertex));
    for (std::uint32_t w : words) h = mix(h, w);
    x0 = std::min(x0, v[i].x);
    x1 = std::max(x1, v[i].x);
    y0 = std::min(y0, v[i].y);
    y1 = std::max(y1, v[i].y);
  }
  DrawnThing t;
  t.hash = h;
  if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1))) {
    t.box = {-(1 << 20), -(1 << 20), 1 << 21, 1 << 21};  // anywhere: whatever it covers is redrawn
    return t;
  }
  auto whole = [](float f) { return static_cast<int>(std::clamp(f, -1048576.f, 1048576.f)); };
  const int px0 = whole(std::floor(x0)), py0 = whole(std::floor(y0));
  const int px1 = whole(std::ceil(x1)), py1 = whole(std::ceil(y1));
  t.box = {px0, py0, px1 - px0, py1 - py0};
  return t;
}

bool sameColor(const Rgba8& a, const Rgba8& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

bool uprightQuad(const UiVertex* v, std::size_t count, UprightQuad& out) {
  if (count != 6) return false;
  float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
  for (std::size_t i = 1; i < 6; ++i) {
    x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
    y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
  }
  // A picture reaching past all bounds is drawn whole: parts of it would have no finite edge.
  if (!(x0 < x1 && y0 < y1) || !std::isfinite(x1 - x0) || !std::isfinite(y1 - y0)) return false;
  // Every corner is one of the rectangle's four; each triangle has three of them, and the two
  // share a diagonal (the two corners both have differ in x and in y): then they fill it.
  bool seenU[2] = {false, false}, seenV[2] = {false, false};
  float u[2] = {0, 0}, vv[2] = {0, 0};
  unsigned sets[2] = {0, 0};
  for (std::size_t i = 0; i < 6; ++i) {
    const UiVertex& p = v[i];
    const bool left = p.x == x0, right = p.x == x1, low = p.y == y0, high = p.y == y1;
    if (!(left || right) || !(low || high)) return false;
    if (!sameColor(p.color, v[0].color)) return false;
    // The texture coordinates follow x and y alone: one u a side, one v a edge.
    const int side = right ? 1 : 0, edge = high ? 1 : 0;
    if (seenU[side] && u[side] != p.u) return false;
    if (seenV[edge] && vv[edge] != p.v) return false;
    seenU[side] = seenV[edge] = true;
    u[side] = p.u;
    vv[edge] = p.v;
    sets[i / 3] |= 1u << (side | (edge << 1));
  }
  const unsigned shared = sets[0] & sets[1];
  const bool threeEach = std::popcount(sets[0]) == 3 && std::popcount(sets[1]) == 3;
  if (!threeEach || !(shared == 0b1001u || shared == 0b0110u)) return false;
  out = {x0, y0, x1, y1, u[0], vv[0], u[1], vv[1], v[0].color};
  return true;
}

void UiBatch::clear() {
  vertices_.clear();
  runs_.clear();
  pieces_.clear();
}

void UiBatch::triangles(std::uint32_t texture, const UiVertex* v, std::size_t count) {
  if (count == 0) return;
  // A picture of many triangles (a ring, a radial fill) is kept as pieces of two triangles each:
  // a ring scaled far beyond the screen then changes only the few pixels its visible parts cover.
  for (std::size_t first = 0; first < count; first += kPieceVertices) {
    const std::size_t n = std::min(kPieceVertices, count - first);
    pieces_.push_back({texture, vertices_.size() + first, n, thingOf(texture, v + first, n)});
  }
  if (runs_.empty() || runs_.back().texture != texture) runs_.push_back({texture, vertices_.size(), 0});
  vertices_.insert(vertices_.end(), v, v + count);
  runs_.back().count += count;
}

bool UiBatch::plainOpaque(const Piece& piece, const AtlasSlot& plain) const {
  if (piece.texture != plain.texture) return false;
  const UvRect& uv = plain.uv;
  const float uLow = std::min(uv.u0, uv.u1), uHigh = std::max(uv.u0, uv.u1);
  const float vLow = std::min(uv.vBottom, uv.vTop), vHigh = std::max(uv.vBottom, uv.vTop);
  for (std::size_t i = piece.first; i < piece.first + piece.count; ++i) {
    const UiVertex& v = vertices_[i];
    if (v.color.a != 255 || v.u < uLow || v.u > uHigh || v.v < vLow || v.v > vHigh) return false;
  }
  return true;
}

std::optional<std::size_t> UiBatch::lastCover(const AtlasSlot& plain, int w, int h) const {
  auto covers = [&](const Piece& piece) {
    UprightQuad q;
    if (!plainOpaque(piece, plain) || !uprightQuad(&vertices_[piece.first], piece.count, q)) return false;
    return q.x0 <= 0 && q.y0 <= 0 && q.x1 >= static_cast<float>(w) && q.y1 >= static_cast<float>(h);
  };
  for (std::size_t i = pieces_.size(); i-- > 0;)
    if (covers(pieces_[i])) return i;
  return std::nullopt;
}

void UiBatch::dropBefore(std::size_t piece) {
  if (piece == 0 || piece >= pieces_.size()) return;
  const std::size_t cut = pieces_[piece].first;
  vertices_.erase(vertices_.begin(), vertices_.begin() + static_cast<std::ptrdiff_t>(cut));
  pieces_.erase(pieces_.begin(), pieces_.begin() + static_cast<std::ptrdiff_t>(piece));
  runs_.clear();
  for (Piece& p : pieces_) {
    p.first -= cut;
    if (runs_.empty() || runs_.back().texture != p.texture) runs_.push_back({p.texture, p.first, 0});
    runs_.back().count += p.count;
  }
}

void UiBatch::quad(std::uint32_t texture, const Rect& r, const UvRect& uv, Rgba8 c) {
  UiVertex a{r.x, r.y, uv.u0, uv.vBottom, c}, b{r.x + r.w, r.y, uv.u1, uv.vBottom, c};
  UiVertex d{r.x + r.w, r.y + r.h, uv.u1, uv.vTop, c}, e{r.x, r.y + r.h, uv.u0, uv.vTop, c};
  const UiVertex six[] = {a, b, d, a, d, e};
  triangles(texture, six, 6);
}

}  // namespace platform
