/*
 * Renders glyphs and their outline rims on first use, packs the pictures into the texture atlas
 * and hands back records with the slot and the layout numbers. Both kinds follow one path: drop
 * records of an older atlas generation, look in the map, then render and keep. Line metrics hold
 * no atlas slot, so they survive those resets.
 */
#include "platform/window/text_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

// The character takes the low 24 bits, the size the next 24 and the face the bits above. Face 1,
// size 32 and 'A' give 0x0001000020000041. The size must be non-negative and below 2^24, or it
// would spill into the face.
std::uint64_t TextAtlas::key(FontFace face, int pixelSize, char32_t ch) {
  return (static_cast<std::uint64_t>(face) << 48) | (static_cast<std::uint64_t>(pixelSize) << 24) | ch;
}

LineMetrics TextAtlas::metrics(FontFace face, int pixelSize) {
  // Shifting the character out leaves the size in the low 24 bits and the face in the top 8.
  auto k = static_cast<std::uint32_t>(key(face, pixelSize, 0) >> 24);
  auto it = metrics_.find(k);
  if (it == metrics_.end()) it = metrics_.emplace(k, fonts_.metrics(face, pixelSize)).first;
  return it->second;
}

// A glyph that finds no room is not put in the map, so the next request tries again. Its record
// keeps ink false, so it still advances the pen, but it lives in one shared member that the next
// failure overwrites.
template <class Map, class Key>
const Glyph& TextAtlas::keep(Map& map, const Key& k, Glyph g, const std::uint8_t* rgba) {
  auto slot = atlas_.insert(g.width, g.height, rgba);
  if (!slot) {
    // No room this frame; the atlas is emptied next frame and the glyph comes back then.
    unplaced_ = g;
    return unplaced_;
  }
  g.ink = true;
  g.slot = *slot;
  return map.emplace(k, g).first->second;
}

std::array<std::pair<int, int>, 16> rimOffsets(float rimPixels) {
  std::array<std::pair<int, int>, 16> at{};
  for (int k = 0; k < 16; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / 16;
    at[static_cast<std::size_t>(k)] = {static_cast<int>(std::round(rimPixels * std::cos(a))),
                                       static_cast<int>(std::round(rimPixels * std::sin(a)))};
  }
  return at;
}

// Must run before any lookup: the slots in older records name textures the atlas has deleted.
// Clearing also ends the life of references returned earlier.
void TextAtlas::followAtlas() {
  if (generation_ != atlas_.generation()) {
    glyphs_.clear();
    rims_.clear();
    generation_ = atlas_.generation();
  }
}

const Glyph& TextAtlas::rim(FontFace face, int pixelSize, char32_t ch, float rimPixels, std::uint8_t alpha) {
  followAtlas();
  std::uint32_t bits = 0;
  // The exact bits of the width are the key, so widths that differ at all get separate pictures,
  // even if they round to the same offsets.
  std::memcpy(&bits, &rimPixels, sizeof bits);
  const RimKey k{key(face, pixelSize, ch), bits, alpha};
  if (auto it = rims_.find(k); it != rims_.end()) return it->second;
  GlyphImage img = fonts_.render(face, pixelSize, ch);
  const auto offsets = rimOffsets(rimPixels);
  // The farthest any stamp moves along either axis; this margin on all four sides keeps the
  // shifted pixels inside the picture.
  int reach = 0;
  for (const auto& [dx, dy] : offsets) reach = std::max({reach, std::abs(dx), std::abs(dy)});
  Glyph g;
  g.advance = img.advance;
  if (img.width <= 0) return rims_.emplace(k, g).first->second;
  g.left = img.left - reach;
  g.top = img.top + reach;
  g.width = img.width + 2 * reach;
  g.height = img.height + 2 * reach;
  // A stamp moved by (dx, dy), y up, puts the glyph's pixel (x, y), rows from the top, at
  // (x + reach + dx, y + reach - dy) here. Stamps of one opaque colour leave, over anything,
  // that colour at the coverage 1 - (1 - a1)(1 - a2)...: the product is taken per pixel.
  const float opacity = alpha / 255.f;
  // What still shows through at each pixel, starting at 1. Two fully covered stamps of alpha 128
  // leave about 0.498 * 0.498 = 0.248, which is stored as alpha 192.
  std::vector<float> clear(static_cast<std::size_t>(g.width) * g.height, 1.f);
  for (const auto& [dx, dy] : offsets)
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const float a = opacity * img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3] / 255.f;
        if (a <= 0) continue;
        clear[static_cast<std::size_t>(y + reach - dy) * g.width + (x + reach + dx)] *= 1 - a;
      }
  // The colour channels stay white, so the drawing colour alone tints the rim.
  std::vector<std::uint8_t> rgba(clear.size() * 4, 255);
  for (std::size_t i = 0; i < clear.size(); ++i)
    rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(255 * (1 - clear[i])));
  return keep(rims_, k, g, rgba.data());
}

const Glyph& TextAtlas::glyph(FontFace face, int pixelSize, char32_t ch) {
  followAtlas();
  std::uint64_t k = key(face, pixelSize, ch);
  if (auto it = glyphs_.find(k); it != glyphs_.end()) return it->second;
  GlyphImage img = fonts_.render(face, pixelSize, ch);
  Glyph g;
  g.left = img.left;
  g.top = img.top;
  g.width = img.width;
  g.height = img.height;
  g.advance = img.advance;
  // Blank glyphs are kept without a slot, so they are not rendered again and take no atlas room.
  if (img.width <= 0) return glyphs_.emplace(k, g).first->second;
  return keep(glyphs_, k, g, img.rgba.data());
}

}  // namespace platform
