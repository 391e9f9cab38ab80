/*
 * Turns rectangles, pictures and text into textured triangles in the batch. Plain colour goes
 * through the atlas's white patch, so it needs no separate drawing path. Text is decoded, wrapped
 * with the advances of the glyphs themselves, centred vertically in its box and stamped glyph by
 * glyph. Later calls land on top of earlier ones, because the batch keeps their order.
 */
#include "platform/window/ui_pen.h"

#include <algorithm>
#include <cmath>

#include "platform/window/image_fill.h"
#include "platform/window/text_layout.h"

namespace platform {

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
  // Writing the size test as a negation also turns away NaN.
  if (s.empty() || color.a <= 0 || !(pixelSize >= 1) || !text_.fonts().usable()) return;
  int px = std::min(static_cast<int>(std::lround(pixelSize)), 512);
  FontSet& fonts = text_.fonts();
  auto glyphOf = [&](char32_t c) -> const Glyph& { return text_.glyph(fonts.faceFor(c, bold), px, c); };
  auto advance = [&](char32_t c) { return static_cast<float>(glyphOf(c).advance); };
  std::vector<TextLine> lines = wrapText(decodeUtf8(s), box.w, advance);

  // The metrics come from the Sans face even where faceFor picks another for a character, so all
  // lines share one spacing.
  LineMetrics lm = text_.metrics(bold ? FontFace::SansBold : FontFace::Sans, px);
  float height =
      static_cast<float>(lines.size() - 1) * lm.lineSkip + static_cast<float>(lm.ascent - lm.descent);
  // With two lines, a skip of 40, ascent 30 and descent -8, the height is 78. In a box from 0 to
  // 100 the top is then 89, and the baselines are 59 and 19.
  float top = box.y + box.h * 0.5f + height * 0.5f;
  Rgba8 c = toRgba8(color);
  auto stamp = [&](float dx, float dy, Rgba8 colour) {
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
        const Glyph& g = glyphOf(ch);
        if (g.ink) {
          // A glyph's top is measured up from the baseline, so top minus height gives its lower
          // edge, where the rectangle starts.
          Rect q{pen + static_cast<float>(g.left), baseline + static_cast<float>(g.top - g.height),
                 static_cast<float>(g.width), static_cast<float>(g.height)};
          batch_.quad(g.slot.texture, q, g.slot.uv, colour);
        }
        pen += static_cast<float>(g.advance);
      }
    }
  };
  // The rim: the glyphs stamped in the outline colour at sixteen points around a circle, under
  // the text itself.
  const float rim = outline.a > 0 ? std::clamp(outlinePixels, 0.f, 32.f) : 0;
  if (rim >= 1)
    for (int k = 0; k < 16; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / 16;
      // Rounded offsets keep the rim's glyphs on whole pixels too: a rim of 2 at 45 degrees moves
      // them by (1, 1).
      stamp(std::round(rim * std::cos(a)), std::round(rim * std::sin(a)), toRgba8(outline));
    }
  stamp(0, 0, c);
}

}  // namespace platform
