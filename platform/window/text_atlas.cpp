/*
 * Caches rendered glyphs and line metrics by face and pixel size. Glyphs hold atlas slots and are
 * dropped when the atlas changes generation, while metrics hold none and are kept.
 */
#include "platform/window/text_atlas.h"

#include <algorithm>

namespace platform {

std::uint64_t TextAtlas::key(FontFace face, int pixelSize, char32_t ch) {
  // A character fits in the low 24 bits, with the size above it and the face from bit 48. Shifting
  // right by 24 therefore leaves face and size, which is the key metrics uses.
  return (static_cast<std::uint64_t>(face) << 48) | (static_cast<std::uint64_t>(pixelSize) << 24) | ch;
}

LineMetrics TextAtlas::metrics(FontFace face, int pixelSize) {
  auto k = static_cast<std::uint32_t>(key(face, pixelSize, 0) >> 24);
  auto it = metrics_.find(k);
  if (it == metrics_.end()) it = metrics_.emplace(k, fonts_.metrics(face, pixelSize)).first;
  return it->second;
}

const Glyph& TextAtlas::glyph(FontFace face, int pixelSize, char32_t ch) {
  if (generation_ != atlas_.generation()) {
    glyphs_.clear();
    generation_ = atlas_.generation();
  }
  std::uint64_t k = key(face, pixelSize, ch);
  if (auto it = glyphs_.find(k); it != glyphs_.end()) return it->second;
  GlyphImage img = fonts_.render(face, pixelSize, ch);
  Glyph g;
  g.left = img.left;
  g.top = img.top;
  g.width = img.width;
  g.height = img.height;
  g.advance = img.advance;
  if (img.width > 0) {
    auto slot = atlas_.insert(img.width, img.height, img.rgba.data());
    if (!slot) {
      // No room this frame; the atlas is emptied next frame and the glyph comes back then.
      unplaced_ = g;
      return unplaced_;
    }
    g.ink = true;
    g.slot = *slot;
  }
  return glyphs_.emplace(k, g).first->second;
}

}  // namespace platform
