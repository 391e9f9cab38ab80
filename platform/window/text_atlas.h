// Glyphs in the texture atlas, rendered by SDL_ttf the first time a face, pixel size and
// character is drawn, with the metrics that lay them out.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

#include "platform/window/font_set.h"
#include "platform/window/texture_atlas.h"

namespace platform {

struct Glyph {
  bool ink = false;  // false for blank glyphs, which only advance the pen
  AtlasSlot slot;
  int left = 0, top = 0, width = 0, height = 0, advance = 0;
};

// Where an outlined glyph is stamped in the outline colour, `rimPixels` around it: sixteen
// points on a circle, rounded to whole pixels (some coincide on a narrow rim, and are stamped
// twice).
std::array<std::pair<int, int>, 16> rimOffsets(float rimPixels);

class TextAtlas {
 public:
  TextAtlas(FontSet& fonts, TextureAtlas& atlas) : fonts_(fonts), atlas_(atlas) {}

  FontSet& fonts() { return fonts_; }
  const Glyph& glyph(FontFace face, int pixelSize, char32_t ch);
  // The glyph's whole rim in one picture: what the sixteen stamps at `rimOffsets(rimPixels)`,
  // each of opacity `alpha`, leave when blended one over another in one colour; drawn in that
  // colour made opaque, one quad gives the same pixels as the sixteen.
  const Glyph& rim(FontFace face, int pixelSize, char32_t ch, float rimPixels, std::uint8_t alpha);
  LineMetrics metrics(FontFace face, int pixelSize);

 private:
  FontSet& fonts_;
  TextureAtlas& atlas_;
  std::uint32_t generation_ = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  struct RimKey {
    std::uint64_t glyph;
    std::uint32_t rim;  // the bits of the rim's width
    std::uint8_t alpha;
    bool operator==(const RimKey&) const = default;
  };
  struct RimKeyHash {
    std::size_t operator()(const RimKey& k) const {
      return std::hash<std::uint64_t>{}((k.glyph * 31 + k.rim) * 257 + k.alpha);
    }
  };
  std::unordered_map<RimKey, Glyph, RimKeyHash> rims_;
  std::unordered_map<std::uint32_t, LineMetrics> metrics_;
  Glyph unplaced_;

  static std::uint64_t key(FontFace face, int pixelSize, char32_t ch);
  void followAtlas();
  // The glyph with its picture packed, kept under `k`.
  template <class Map, class Key>
  const Glyph& keep(Map& map, const Key& k, Glyph g, const std::uint8_t* rgba);
};

}  // namespace platform
