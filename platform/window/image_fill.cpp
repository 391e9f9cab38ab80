/*
 * Builds triangle lists for a partly filled picture and for one with a clear middle. Both work out
 * positions first and derive the texture coordinates from where a point lies in the whole
 * rectangle, so a cut hides part of the picture instead of squeezing it. The round shapes step
 * through rising angles measured from the top, where y is largest, and join neighbouring angles
 * into fans or rings whose outer points lie on the rectangle's edge.
 */
#include "platform/window/image_fill.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kTwoPi = 6.28318530717959f;

FillPoint at(const Rect& r, const UvRect& uv, float x, float y) {
  // A zero width or height gives the fraction 0 instead of a division by zero.
  float fx = r.w != 0 ? (x - r.x) / r.w : 0, fy = r.h != 0 ? (y - r.y) / r.h : 0;
  return {x, y, uv.u0 + (uv.u1 - uv.u0) * fx, uv.vBottom + (uv.vTop - uv.vBottom) * fy};
}

void addRect(std::vector<FillPoint>& out, const Rect& whole, const UvRect& uv, float x0, float y0, float x1,
             float y1) {
  FillPoint a = at(whole, uv, x0, y0), b = at(whole, uv, x1, y0), c = at(whole, uv, x1, y1),
            d = at(whole, uv, x0, y1);
  out.insert(out.end(), {a, b, c, a, c, d});
}

// Where a ray from the centre at `angle` (from the top, turning clockwise or not) leaves the rectangle.
FillPoint edgePoint(const Rect& r, const UvRect& uv, float angle, bool clockwise) {
  float dx = std::sin(angle) * (clockwise ? 1.f : -1.f), dy = std::cos(angle);
  float hw = r.w * 0.5f, hh = r.h * 0.5f;
  // The ray ends at the side it meets first. A direction component near zero never reaches its
  // pair of sides, so its huge distance loses the comparison. In a 4 by 2 rectangle at a quarter
  // turn, dx is 1 and dy about 0, so t is 2.
  float t = std::min(std::abs(dx) > 1e-7f ? hw / std::abs(dx) : 1e30f,
                     std::abs(dy) > 1e-7f ? hh / std::abs(dy) : 1e30f);
  return at(r, uv, r.x + hw + dx * t, r.y + hh + dy * t);
}

void addRadial(std::vector<FillPoint>& out, const Rect& r, const UvRect& uv, float amount, bool clockwise) {
  float end = amount * kTwoPi;
  // The sweep is cut at the corners so that every edge of the fan lies on the rectangle.
  float corner = std::atan2(r.w * 0.5f, r.h * 0.5f);
  std::vector<float> angles = {0};
  // These angles already rise, so no sort is needed. A square filled to 0.5 ends at pi and keeps
  // only pi/4 and 3pi/4, which makes three triangles.
  for (float c : {corner, kTwoPi * 0.5f - corner, kTwoPi * 0.5f + corner, kTwoPi - corner})
    if (c > 0 && c < end) angles.push_back(c);
  angles.push_back(end);
  FillPoint centre = at(r, uv, r.x + r.w * 0.5f, r.y + r.h * 0.5f);
  for (std::size_t i = 0; i + 1 < angles.size(); ++i)
    out.insert(out.end(),
               {centre, edgePoint(r, uv, angles[i], clockwise), edgePoint(r, uv, angles[i + 1], clockwise)});
}

}  // namespace

std::vector<FillPoint> fillTriangles(FillMethod method, float amount, bool clockwise, const Rect& r,
                                     const UvRect& uv) {
  std::vector<FillPoint> out;
  if (method == FillMethod::None) amount = 1;
  amount = std::clamp(amount, 0.f, 1.f);
  if (amount <= 0 || r.w <= 0 || r.h <= 0) return out;
  switch (method) {
    case FillMethod::None:
      addRect(out, r, uv, r.x, r.y, r.x + r.w, r.y + r.h);
      break;
    case FillMethod::Horizontal:
      addRect(out, r, uv, r.x, r.y, r.x + r.w * amount, r.y + r.h);
      break;
    case FillMethod::Vertical:
      addRect(out, r, uv, r.x, r.y, r.x + r.w, r.y + r.h * amount);
      break;
    case FillMethod::Radial360:
      // A full turn is the plain rectangle, so two triangles replace the fan.
      if (amount >= 1)
        addRect(out, r, uv, r.x, r.y, r.x + r.w, r.y + r.h);
      else
        addRadial(out, r, uv, amount, clockwise);
      break;
  }
  return out;
}

std::vector<FillPoint> hollowTriangles(const Rect& r, const UvRect& uv, float hollow) {
  std::vector<FillPoint> out;
  // A 100 by 60 rectangle with a hollow of 0.5 gets an inner radius of 15.
  const float inner = std::clamp(hollow, 0.f, 1.f) * 0.5f * std::min(r.w, r.h);
  // Angles from the top, clockwise: even steps, and the four corners so that every outer edge lies
  // on the rectangle.
  constexpr int kSteps = 48;
  float corner = std::atan2(r.w * 0.5f, r.h * 0.5f);
  std::vector<float> angles;
  for (int i = 0; i <= kSteps; ++i) angles.push_back(kTwoPi * static_cast<float>(i) / kSteps);
  for (float c : {corner, kTwoPi * 0.5f - corner, kTwoPi * 0.5f + corner, kTwoPi - corner})
    angles.push_back(c);
  std::sort(angles.begin(), angles.end());
  const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
  auto innerPoint = [&](float a) { return at(r, uv, cx + std::sin(a) * inner, cy + std::cos(a) * inner); };
  for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
    float a0 = angles[i], a1 = angles[i + 1];
    // A corner can fall on an even step, as in a square, where pi/4 is also step 6 of 48; the
    // empty sliver between the two is skipped.
    if (a1 - a0 < 1e-6f) continue;
    FillPoint e0 = edgePoint(r, uv, a0, true), e1 = edgePoint(r, uv, a1, true);
    FillPoint p0 = innerPoint(a0), p1 = innerPoint(a1);
    out.insert(out.end(), {p0, e0, e1, p0, e1, p1});
  }
  return out;
}

}  // namespace platform
