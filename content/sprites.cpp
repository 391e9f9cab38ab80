#include "content/sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "content/backgrounds.h"
#include "platform/color.h"

namespace content::sprites {

using platform::Color;

namespace {

constexpr float kPi = 3.14159265358979f;

struct P {
  float x, y;
};

// A float RGBA picture that shapes are composited into, source over, with straight alpha.
class Raster {
 public:
  Raster(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h * 4), 0.f) {}
  int width() const { return w_; }
  int height() const { return h_; }

  void over(int x, int y, const Color& c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0) return;
    float* d = &px_[static_cast<std::size_t>((y * w_ + x) * 4)];
    float outA = a + d[3] * (1 - a);
    if (outA <= 0) return;
    d[0] = (c.r * a + d[0] * d[3] * (1 - a)) / outA;
    d[1] = (c.g * a + d[1] * d[3] * (1 - a)) / outA;
    d[2] = (c.b * a + d[2] * d[3] * (1 - a)) / outA;
    d[3] = outA;
  }

  // Paints a whole row opaque, without compositing.
  void paintRow(int y, const Color& c) {
    for (int x = 0; x < w_; ++x) {
      float* d = &px_[static_cast<std::size_t>((y * w_ + x) * 4)];
      d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = 1;
    }
  }

  SpriteRef finish(std::string name, float hollow = 0) const {
    auto s = std::make_shared<platform::Sprite>();
    s->name = std::move(name);
    s->hollow = hollow;
    s->width = w_;
    s->height = h_;
    s->rgba.resize(px_.size());
    for (std::size_t i = 0; i < px_.size(); ++i)
      s->rgba[i] = static_cast<std::uint8_t>(std::clamp(px_[i], 0.f, 1.f) * 255.f + 0.5f);
    return s;
  }

 private:
  int w_, h_;
  std::vector<float> px_;
};

// A signed distance in pixels from a pixel centre to a shape's edge, negative inside.
using Sdf = std::function<float(P)>;

// Fills a shape; the coverage of an edge pixel follows its distance, which anti-aliases it.
void fill(Raster& r, const Sdf& d, const Color& c) {
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) {
      float cov = std::clamp(0.5f - d({x + 0.5f, y + 0.5f}), 0.f, 1.f);
      if (cov > 0) r.over(x, y, c, cov);
    }
}

// Fills only inside a pixel box, for small shapes on large pictures.
void fillIn(Raster& r, int x0, int y0, int x1, int y1, const Sdf& d, const Color& c) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, r.width()), y1 = std::min(y1, r.height());
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float cov = std::clamp(0.5f - d({x + 0.5f, y + 0.5f}), 0.f, 1.f);
      if (cov > 0) r.over(x, y, c, cov);
    }
}

// Plain square roots: the library's hypot guards against overflow that pixel distances never
// reach, and costs several times as much.
float length(float x, float y) { return std::sqrt(x * x + y * y); }

float circle(P p, P c, float radius) { return length(p.x - c.x, p.y - c.y) - radius; }

float roundBox(P p, P c, P half, float radius) {
  float qx = std::abs(p.x - c.x) - half.x + radius, qy = std::abs(p.y - c.y) - half.y + radius;
  float outside = length(std::max(qx, 0.f), std::max(qy, 0.f));
  return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

float segment(P p, P a, P b) {
  float bx = b.x - a.x, by = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
  float len2 = bx * bx + by * by;
  float t = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.f, 1.f) : 0.f;
  return length(px - bx * t, py - by * t);
}

// Signed distance to a closed polygon (any winding), even-odd inside test.
float polygon(P p, const std::vector<P>& pts) {
  float d = 1e9f;
  bool inside = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    d = std::min(d, segment(p, pts[j], pts[i]));
    const P &a = pts[i], &b = pts[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside ? -d : d;
}

std::vector<P> starPoints(P c, float outer, float inner, int points, float turn = 0) {
  std::vector<P> pts;
  for (int i = 0; i < points * 2; ++i) {
    float a = -kPi / 2 + turn + static_cast<float>(i) * kPi / static_cast<float>(points);
    float rr = i % 2 == 0 ? outer : inner;
    pts.push_back({c.x + rr * std::cos(a), c.y + rr * std::sin(a)});
  }
  return pts;
}

// ---- lettering: thick strokes along polylines, in a 100 x 140 glyph box (y down) ----

using Stroke = std::vector<P>;
using Glyph = std::vector<Stroke>;

// Points along an elliptic arc; angles in degrees, counter-clockwise as on paper.
Stroke arc(P c, float rx, float ry, float fromDeg, float toDeg) {
  Stroke s;
  const int steps = std::max(6, static_cast<int>(std::abs(toDeg - fromDeg) / 10));
  for (int i = 0; i <= steps; ++i) {
    float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / steps) * kPi / 180.f;
    s.push_back({c.x + rx * std::cos(a), c.y - ry * std::sin(a)});
  }
  return s;
}

Stroke join(Stroke a, const Stroke& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Glyph glyphFor(char ch) {
  switch (ch) {
    case '0':
      return {arc({50, 70}, 36, 58, 0, 360)};
    case '1':
      return {{{30, 32}, {54, 12}, {54, 128}}, {{30, 128}, {78, 128}}};
    case '2':
      return {join(arc({50, 46}, 34, 34, 165, -35), {{14, 128}, {88, 128}})};
    case '3':
      return {join(arc({48, 40}, 32, 28, 150, -90), arc({48, 96}, 36, 32, 90, -150))};
    case '4':
      return {{{66, 128}, {66, 12}, {12, 92}, {92, 92}}};
    case '5':
      return {join({{84, 12}, {24, 12}, {20, 62}}, arc({50, 90}, 36, 36, 125, -140))};
    case '6':
      return {join(arc({50, 68}, 36, 56, 70, 180), arc({50, 94}, 36, 34, 180, -180))};
    case '7':
      return {{{14, 12}, {88, 12}, {40, 128}}};
    case '8':
      return {arc({50, 40}, 28, 28, -90, 270), arc({50, 96}, 36, 32, 90, 450)};
    case '9':
      return {join(arc({50, 46}, 36, 34, 0, 360), arc({50, 72}, 36, 56, 0, -110))};
    case 'M':
      return {{{12, 128}, {12, 12}, {50, 80}, {88, 12}, {88, 128}}};
    case 'I':
      return {{{50, 12}, {50, 128}}};
    case 'S':
      return {join(arc({50, 41}, 32, 29, 25, 270), arc({50, 99}, 34, 29, 90, -155))};
    default:
      return {};
  }
}

// The distance from every pixel to the nearest stroke, worked out only near each stroke: far
// pixels keep a large distance, which is all the lettering needs to know about them.
std::vector<float> strokeDistances(int w, int h, const std::vector<std::pair<Glyph, P>>& placed, float unit,
                                   float reach) {
  std::vector<float> dist(static_cast<std::size_t>(w * h), 1e9f);
  for (const auto& [g, origin] : placed)
    for (const Stroke& s : g)
      for (std::size_t i = 1; i < s.size(); ++i) {
        P a{origin.x + s[i - 1].x * unit, origin.y + s[i - 1].y * unit},
            b{origin.x + s[i].x * unit, origin.y + s[i].y * unit};
        int x0 = std::max(0, static_cast<int>(std::min(a.x, b.x) - reach)),
            x1 = std::min(w, static_cast<int>(std::max(a.x, b.x) + reach) + 1);
        int y0 = std::max(0, static_cast<int>(std::min(a.y, b.y) - reach)),
            y1 = std::min(h, static_cast<int>(std::max(a.y, b.y) + reach) + 1);
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) {
            float& d = dist[static_cast<std::size_t>(y * w + x)];
            d = std::min(d, segment({x + 0.5f, y + 0.5f}, a, b));
          }
      }
  return dist;
}

// Glyphs in the thick lettering: white strokes with a dark outline.
SpriteRef lettering(const std::vector<Glyph>& glyphs, const std::string& name) {
  const float unit = 1.f, stroke = 11 * unit, outline = 6 * unit, advance = 112 * unit;
  const float pad = stroke + outline + 2;
  int w = static_cast<int>(std::ceil(advance * static_cast<float>(glyphs.size()) - 12 * unit + 2 * pad));
  int h = static_cast<int>(std::ceil(140 * unit + 2 * pad));
  std::vector<std::pair<Glyph, P>> placed;
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    placed.push_back({glyphs[i], {pad + advance * static_cast<float>(i), pad}});
  Raster r(w, h);
  const std::vector<float> dist = strokeDistances(w, h, placed, unit, pad);
  auto at = [&](P p) {
    return dist[static_cast<std::size_t>(static_cast<int>(p.y) * w + static_cast<int>(p.x))];
  };
  fill(r, [&](P p) { return at(p) - stroke - outline; }, {0.08f, 0.06f, 0.1f, 1});
  fill(r, [&](P p) { return at(p) - stroke; }, {1, 1, 1, 1});
  return r.finish(name);
}

SpriteRef lettering(const std::string& text, const std::string& name) {
  std::vector<Glyph> glyphs;
  for (char ch : text) glyphs.push_back(glyphFor(ch));
  return lettering(glyphs, name);
}

// One picture per key, made on first use. Pictures are asked for from the frame thread only,
// but a lock keeps the caches sound should a test or tool ask from another.
template <class Key>
SpriteRef cached(std::map<Key, SpriteRef>& cache, const Key& key, const std::function<SpriteRef()>& make) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  return cache[key] = make();
}

SpriteRef once(const std::string& name, const std::function<SpriteRef()>& make) {
  static std::map<std::string, SpriteRef> cache;
  return cached(cache, name, make);
}

}  // namespace

SpriteRef disc() {
  return once("disc", [] {
    Raster r(128, 128);
    fill(r, [](P p) { return circle(p, {64, 64}, 62); }, {1, 1, 1, 1});
    return r.finish("disc");
  });
}

SpriteRef ring() {
  return once("ring", [] {
    // Drawn large: the countdown grows the ring to half the screen's width and more, and at
    // 1080 pixels across a smaller picture would be stretched into a soft band.
    Raster r(1024, 1024);
    // A thin band reads as a ring at every scale the countdown drives it through.
    fill(r, [](P p) { return std::abs(circle(p, {512, 512}, 468)) - 36; }, {1, 1, 1, 1});
    // The band's inner edge is at 108 of 128 (432 of 512), its soft edge a pixel further in.
    return r.finish("ring", 430.f / 512.f);
  });
}

SpriteRef dial() {
  return once("dial", [] {
    Raster r(256, 256);
    fill(r, [](P p) { return std::abs(circle(p, {128, 128}, 112)) - 14; }, {1, 1, 1, 1});
    return r.finish("dial");
  });
}

SpriteRef target() {
  return once("target", [] {
    Raster r(192, 192);
    P c{96, 96};
    fill(r, [c](P p) { return circle(p, c, 94); }, {0.1f, 0.05f, 0.05f, 1});
    fill(r, [c](P p) { return circle(p, c, 89); }, {0.92f, 0.12f, 0.1f, 1});
    fill(r, [c](P p) { return circle(p, c, 66); }, {1, 1, 1, 1});
    fill(r, [c](P p) { return circle(p, c, 44); }, {0.92f, 0.12f, 0.1f, 1});
    fill(r, [c](P p) { return circle(p, c, 20); }, {1, 1, 1, 1});
    return r.finish("target");
  });
}

SpriteRef star() {
  return once("star", [] {
    Raster r(128, 128);
    auto pts = starPoints({64, 68}, 62, 26, 5);
    fill(r, [&](P p) { return polygon(p, pts); }, {0.35f, 0.25f, 0.05f, 1});
    auto inner = starPoints({64, 68}, 55, 22, 5);
    fill(r, [&](P p) { return polygon(p, inner); }, {1, 1, 1, 1});
    return r.finish("star");
  });
}

SpriteRef starSlot() {
  return once("starSlot", [] {
    Raster r(128, 128);
    auto pts = starPoints({64, 68}, 62, 26, 5);
    fill(r, [&](P p) { return polygon(p, pts); }, {0.1f, 0.1f, 0.12f, 0.55f});
    fill(r, [&](P p) { return std::abs(polygon(p, pts) + 3) - 2.5f; }, {0.8f, 0.8f, 0.85f, 1});
    return r.finish("starSlot");
  });
}

SpriteRef burst() {
  return once("burst", [] {
    Raster r(192, 192);
    auto pts = starPoints({96, 96}, 94, 40, 12);
    fill(r, [&](P p) { return polygon(p, pts); }, {1, 1, 1, 1});
    return r.finish("burst");
  });
}

SpriteRef arrow(bool usable, bool pointsRight) {
  std::string name = std::string(usable ? "arrowWhite" : "arrowDark") + (pointsRight ? "Right" : "Left");
  return once(name, [usable, pointsRight, name] {
    Raster r(128, 104);
    // Rounded corners: the distance to a shrunken triangle, less the rounding.
    std::vector<P> core{{30, 52}, {104, 17}, {104, 87}};
    if (pointsRight)
      for (P& p : core) p.x = 128 - p.x;
    auto rounded = [&](P p) { return polygon(p, core) - 8; };
    // The arrow that cannot step is a dark face in a light rim, so it reads on a night sky or a
    // purple wall as well as on a pale street; the usable one is white in a dark rim.
    Color rim = usable ? Color{0.1f, 0.1f, 0.15f, 1} : Color{0.78f, 0.78f, 0.82f, 0.95f};
    Color face = usable ? Color{1, 1, 1, 1} : Color{0.26f, 0.26f, 0.3f, 0.95f};
    fill(
        r, [&](P p) { return rounded(p) - 4; }, rim);
    fill(r, rounded, face);
    return r.finish(name);
  });
}

SpriteRef panel(int width, int height) {
  static std::map<std::pair<int, int>, SpriteRef> cache;
  return cached<std::pair<int, int>>(cache, {width, height}, [width, height] {
    Raster r(width, height);
    float w = static_cast<float>(width), h = static_cast<float>(height);
    float radius = std::min({w, h, 48.f}) * 0.3f;
    fill(r, [&](P p) { return roundBox(p, {w / 2, h / 2}, {w / 2 - 1, h / 2 - 1}, radius); }, {1, 1, 1, 1});
    return r.finish("panel" + std::to_string(width) + "x" + std::to_string(height));
  });
}

SpriteRef button(int width, int height) {
  static std::map<std::pair<int, int>, SpriteRef> cache;
  return cached<std::pair<int, int>>(cache, {width, height}, [width, height] {
    Raster r(width, height);
    float w = static_cast<float>(width), h = static_cast<float>(height);
    float radius = std::min(w, h) * 0.35f;
    auto body = [&](P p) { return roundBox(p, {w / 2, h / 2}, {w / 2 - 1, h / 2 - 1}, radius); };
    fill(r, body, {0.55f, 0.55f, 0.6f, 1});  // the shadowed lower lip
    fill(r,
         [&](P p) {
           return roundBox(p, {w / 2, h / 2 - 3}, {w / 2 - 3, h / 2 - 4}, radius - 2);
         },
         {1, 1, 1, 1});
    fill(r,
         [&](P p) {
           return roundBox(p, {w / 2, h * 0.3f}, {w / 2 - radius * 0.6f, h * 0.12f}, h * 0.1f);
         },
         {1, 1, 1, 0.35f});
    return r.finish("button" + std::to_string(width) + "x" + std::to_string(height));
  });
}

SpriteRef numeral(int digit) {
  static std::map<int, SpriteRef> cache;
  if (digit < 0 || digit > 9) digit = -1;
  return cached<int>(cache, digit, [digit] {
    std::string text = digit < 0 ? "" : std::string(1, static_cast<char>('0' + digit));
    return lettering(text.empty() ? " " : text, "numeral" + (text.empty() ? std::string("None") : text));
  });
}

// A cross, not a word: the game switches the mark's picture itself, so it cannot also be
// switched by language; a cross reads as a miss in either.
SpriteRef missMark() {
  return once("miss", [] {
    return lettering(std::vector<Glyph>{{{{14, 26}, {86, 114}}, {{86, 26}, {14, 114}}}}, "miss");
  });
}

SpriteRef longTapPicture() {
  return once("longTap", [] {
    Raster r(240, 150);
    // Three stage cards fanned out behind, flicking past to the right.
    const Color card{0.95f, 0.95f, 0.98f, 1}, edge{0.25f, 0.3f, 0.45f, 1};
    for (int k = 0; k < 3; ++k) {
      const float x = 150 + 24 * static_cast<float>(k), y = 62 - 6 * static_cast<float>(k);
      fill(
          r,
          [&](P p) {
            return roundBox(p, {x, y}, {30, 44}, 6) - 2;
          },
          edge);
      fill(
          r,
          [&](P p) {
            return roundBox(p, {x, y}, {30, 44}, 6);
          },
          card);
    }
    // Speed marks between the arrow and the cards.
    for (int k = 0; k < 3; ++k) {
      const float y = 40 + 22 * static_cast<float>(k);
      fill(r, [&](P p) { return segment(p, {98, y}, {124, y}) - 3; }, {1, 0.85f, 0.3f, 1});
    }
    // The right arrow of the stage selection, held down by a fingertip with its press rings.
    std::vector<P> core{{78, 62}, {22, 34}, {22, 90}};
    fill(r, [&](P p) { return polygon(p, core) - 10; }, {0.1f, 0.1f, 0.15f, 1});
    fill(r, [&](P p) { return polygon(p, core) - 6; }, {1, 1, 1, 1});
    for (float ring : {30.f, 40.f})
      fill(r, [&](P p) { return std::abs(circle(p, {46, 96}, ring)) - 2.5f; }, {1, 0.85f, 0.3f, 0.8f});
    fill(r, [](P p) { return circle(p, {46, 100}, 19); }, {0.35f, 0.25f, 0.2f, 1});
    fill(r, [](P p) { return circle(p, {46, 100}, 16); }, {0.98f, 0.8f, 0.65f, 1});
    fill(r, [](P p) { return roundBox(p, {46, 138}, {16, 24}, 6); }, {0.98f, 0.8f, 0.65f, 1});
    return r.finish("longTap");
  });
}

SpriteRef shareButton() {
  return once("share", [] {
    Raster r(160, 96);
    fill(r, [](P p) { return roundBox(p, {80, 48}, {79, 47}, 30); }, {0.08f, 0.32f, 0.62f, 1});
    fill(r, [](P p) { return roundBox(p, {80, 46}, {76, 43}, 28); }, {0.2f, 0.6f, 0.95f, 1});
    P a{62, 48}, b{100, 28}, c{100, 68};
    Color white{1, 1, 1, 1};
    fill(
        r, [&](P p) { return std::min(segment(p, a, b), segment(p, a, c)) - 3.5f; }, white);
    for (P dot : {a, b, c})
      fill(
          r, [dot](P p) { return circle(p, dot, 10); }, white);
    return r.finish("share");
  });
}

// ---- previews: the stage's look projected with the game camera ----

namespace {

struct View {
  int w, h;
  float tanHalf;
  // Pixel of a world point (x right, y down), and whether it lies in front of the eye.
  bool project(const platform::Vec3& v, P& out) const {
    float dz = v.z - kEyePosition.z;
    if (dz < 0.3f) return false;
    float aspect = static_cast<float>(w) / static_cast<float>(h);
    float nx = (v.x - kEyePosition.x) / (dz * tanHalf * aspect), ny = (v.y - kEyePosition.y) / (dz * tanHalf);
    out = {(nx + 1) * 0.5f * static_cast<float>(w), (1 - ny) * 0.5f * static_cast<float>(h)};
    return true;
  }
};

Color shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void drawProp(Raster& r, const View& v, const Prop& prop) {
  const platform::Vec3& c = prop.centre;
  const platform::Vec3 half = prop.size * 0.5f;
  Color col = prop.emissive ? prop.color : shade(prop.color, 0.85f);
  if (prop.shape == Prop::Shape::Sphere) {
    P centre{}, edge{};
    if (!v.project(c, centre) || !v.project({c.x + half.x, c.y + half.y, c.z}, edge)) return;
    float rx = std::abs(edge.x - centre.x), ry = std::abs(edge.y - centre.y);
    if (rx < 0.2f || ry < 0.2f) return;
    fillIn(
        r, static_cast<int>(centre.x - rx - 2), static_cast<int>(centre.y - ry - 2),
        static_cast<int>(centre.x + rx + 3), static_cast<int>(centre.y + ry + 3),
        [=](P p) {
          float dx = (p.x - centre.x) / rx, dy = (p.y - centre.y) / ry;
          return (length(dx, dy) - 1) * std::min(rx, ry);
        },
        col);
    return;
  }
  // A box below the eye shows its top, then its face towards the eye.
  float zFront = c.z - half.z, zBack = c.z + half.z, top = c.y + half.y;
  std::vector<P> lid(4);
  if (top < kEyePosition.y && v.project({c.x - half.x, top, zFront}, lid[0]) &&
      v.project({c.x + half.x, top, zFront}, lid[1]) && v.project({c.x + half.x, top, zBack}, lid[2]) &&
      v.project({c.x - half.x, top, zBack}, lid[3])) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (P q : lid)
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    fillIn(
        r, static_cast<int>(x0 - 1), static_cast<int>(y0 - 1), static_cast<int>(x1 + 2),
        static_cast<int>(y1 + 2), [&](P p) { return polygon(p, lid); },
        prop.emissive ? col : shade(prop.color, 1.1f));
  }
  P lo{}, hi{};
  if (!v.project({c.x - half.x, top, zFront}, lo) || !v.project({c.x + half.x, c.y - half.y, zFront}, hi))
    return;
  P mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}, hw{(hi.x - lo.x) / 2, (hi.y - lo.y) / 2};
  fillIn(
      r, static_cast<int>(lo.x - 1), static_cast<int>(lo.y - 1), static_cast<int>(hi.x + 2),
      static_cast<int>(hi.y + 2),
      [=](P p) { return std::max(std::abs(p.x - mid.x) - hw.x, std::abs(p.y - mid.y) - hw.y); }, col);
}

void drawSkyAndGround(Raster& r, const View& v, const PlaceLook& look) {
  P horizon{};
  v.project({0, 0, kBackdropDistance}, horizon);
  for (int y = 0; y < r.height(); ++y)
    r.paintRow(y, static_cast<float>(y) + 0.5f < horizon.y ? look.sky : look.ground);
}

}  // namespace

SpriteRef preview(int place) {
  static std::map<int, SpriteRef> cache;
  place = std::clamp(place, 1, 100);
  return cached<int>(cache, place, [place] {
    const PlaceLook look = placeLook(place);
    View v{72, 128, std::tan(kEyeFieldOfView * kPi / 360.f)};
    Raster r(v.w, v.h);
    drawSkyAndGround(r, v, look);
    std::vector<const Prop*> order;
    for (const Prop& p : look.props) order.push_back(&p);
    // Far things first, so near ones cover them.
    std::stable_sort(order.begin(), order.end(), [](const Prop* a, const Prop* b) {
      return a->centre.z - a->size.z / 2 > b->centre.z - b->size.z / 2;
    });
    for (const Prop* p : order) drawProp(r, v, *p);
    return r.finish("preview" + std::to_string(place));
  });
}

}  // namespace content::sprites
