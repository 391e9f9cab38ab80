#include "platform/window/ui_pen.h"

#include <algorithm>
#include <cmath>

#include "platform/window/image_fill.h"
#include "platform/window/text_layout.h"

namespace platform {

namespace {

// The faintest rim drawn from pictures: at most sixteen opacities a glyph are ever made.
constexpr std::uint8_t kBakedRimAlpha = 240;

}  // namespace

void UiPen::rect(const Rect& r, const Color& color) {
  if (color.a <= 0 || r.w <= 0 || r.h <= 0) return;
  AtlasSlot white = atlas_.white();
  batch_.quad(white.texture, r, white.uv, toRgba8(color));
}

void UiPen::image(const Rect& r, const SpriteRef& sprite, const Color& color, FillMethod method, float amount,
                  bool clockwise) {
  if (color.a <= 0) return;
  const AtlasSlot* slot = sprite ? sprites_.find(sprite) : nullptr;
  // A sprite without a slot, whether unusable or out of room this frame, is drawn as a patch of
  // the plain colour.
  AtlasSlot use = slot ? *slot : atlas_.white();
  std::vector<FillPoint> points = sprite && sprite->hollow > 0 && method == FillMethod::None
                                      ? hollowTriangles(r, use.uv, sprite->hollow)
                                      : fillTriangles(method, amount, clockwise, r, use.uv);
  Rgba8 c = toRgba8(color);
  std::vector<UiVertex> v;
  v.reserve(points.size());
  for (const FillPoint& p : points) v.push_back({p.x, p.y, p.u, p.v, c});
  batch_.triangles(use.texture, v.data(), v.size());
}

void UiPen::text(std::string_view s, const Rect& box, float pixelSize, TextAlign align, const Color& color,
                 bool bold, const Color& outline, float outlinePixels) {
  if (s.empty() || color.a <= 0 || !(pixelSize >= 1) || !text_.fonts().usable()) return;
  int px = std::min(static_cast<int>(std::lround(pixelSize)), 512);
  FontSet& fonts = text_.fonts();
  auto glyphOf = [&](char32_t c) -> const Glyph& { return text_.glyph(fonts.faceFor(c, bold), px, c); };
  auto advance = [&](char32_t c) { return static_cast<float>(glyphOf(c).advance); };
  std::vector<TextLine> lines = wrapText(decodeUtf8(s), box.w, advance);

  LineMetrics lm = text_.metrics(bold ? FontFace::SansBold : FontFace::Sans, px);
  float height =
      static_cast<float>(lines.size() - 1) * lm.lineSkip + static_cast<float>(lm.ascent - lm.descent);
  float top = box.y + box.h * 0.5f + height * 0.5f;
  Rgba8 c = toRgba8(color);
  auto stamp = [&](float dx, float dy, Rgba8 colour, auto&& shapeOf) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const TextLine& line = lines[i];
      float x = align == TextAlign::Left    ? box.x
                : align == TextAlign::Right ? box.x + box.w - line.width
                                            : box.x + (box.w - line.width) * 0.5f;
      // Whole pixels keep glyphs as sharp as they were rendered.
      float pen = std::round(x) + dx;
      float baseline =
          std::round(top - static_cast<float>(lm.ascent) - static_cast<float>(i) * lm.lineSkip) + dy;
      for (char32_t ch : line.chars) {
        const Glyph& g = shapeOf(ch);
        if (g.ink) {
          Rect q{pen + static_cast<float>(g.left), baseline + static_cast<float>(g.top - g.height),
                 static_cast<float>(g.width), static_cast<float>(g.height)};
          batch_.quad(g.slot.texture, q, g.slot.uv, colour);
        }
        pen += static_cast<float>(g.advance);
      }
    }
  };
  // The rim: the glyphs stamped in the outline colour at sixteen points around a circle, under
  // the text itself. Stamps all of one colour blend to the same pixels in any order, so they can
  // come as one picture a glyph. A picture is made for each opacity, so only a rim that is
  // nearly opaque gets them (a fade would make one a frame); a fainter one is stamped.
  const float rim = outline.a > 0 ? std::clamp(outlinePixels, 0.f, 32.f) : 0;
  const Rgba8 rimColour = toRgba8(outline);
  if (rim >= 1 && bakeRims_ && rimColour.a >= kBakedRimAlpha) {
    const Rgba8 opaque{rimColour.r, rimColour.g, rimColour.b, 255};
    stamp(0, 0, opaque, [&](char32_t ch) -> const Glyph& {
      return text_.rim(fonts.faceFor(ch, bold), px, ch, rim, rimColour.a);
    });
  } else if (rim >= 1) {
    for (const auto& [dx, dy] : rimOffsets(rim))
      stamp(static_cast<float>(dx), static_cast<float>(dy), rimColour, glyphOf);
  }
  stamp(0, 0, c, glyphOf);
}

}  // namespace platform
