// Glyphs in the texture atlas, rendered by SDL_ttf the first time a face, pixel size and
// character is drawn, with the metrics that lay them out.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/window/font_set.h"
#include "platform/window/texture_atlas.h"

namespace platform {

struct Glyph {
  bool ink = false;  // false for blank glyphs, which only advance the pen
  AtlasSlot slot;
  int left = 0, top = 0, width = 0, height = 0, advance = 0;
};

class TextAtlas {
 public:
  TextAtlas(FontSet& fonts, TextureAtlas& atlas) : fonts_(fonts), atlas_(atlas) {}

  FontSet& fonts() { return fonts_; }
  const Glyph& glyph(FontFace face, int pixelSize, char32_t ch);
  LineMetrics metrics(FontFace face, int pixelSize);

 private:
  FontSet& fonts_;
  TextureAtlas& atlas_;
  std::uint32_t generation_ = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::unordered_map<std::uint32_t, LineMetrics> metrics_;
  Glyph unplaced_;

  static std::uint64_t key(FontFace face, int pixelSize, char32_t ch);
};

}  // namespace platform
