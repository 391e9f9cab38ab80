// Drawing the interface into the frame's batch: plain rectangles, images with their fill, and
// text laid out in a box. Widgets and the engine's own overlays all draw through it.
#pragma once

#include <string_view>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "platform/window/sprite_cache.h"
#include "platform/window/text_atlas.h"
#include "platform/window/ui_batch.h"

namespace platform {

class UiPen {
 public:
  UiPen(UiBatch& batch, TextureAtlas& atlas, SpriteCache& sprites, TextAtlas& text)
      : batch_(batch), atlas_(atlas), sprites_(sprites), text_(text) {}

  void rect(const Rect& r, const Color& color);
  // The colour times the sprite's pixels (plain colour without a sprite), showing `amount`.
  void image(const Rect& r, const SpriteRef& sprite, const Color& color, FillMethod method = FillMethod::None,
             float amount = 1, bool clockwise = true);
  // Text centred vertically in the box and aligned across it, wrapped at the box's width (a box
  // of no width does not wrap). The size is the font's size in screen pixels.
  // With an outline colour that is not clear, each glyph first gets a rim of that colour,
  // `outlinePixels` wide.
  void text(std::string_view text, const Rect& box, float pixelSize, TextAlign align, const Color& color,
            bool bold = false, const Color& outline = {0, 0, 0, 0}, float outlinePixels = 0);
  // An opaque rim drawn as one picture a glyph (the same pixels as its sixteen stamps, at a
  // sixteenth of the quads and of the blending); off, every stamp is drawn.
  void bakeRims(bool on) { bakeRims_ = on; }

 private:
  UiBatch& batch_;
  TextureAtlas& atlas_;
  SpriteCache& sprites_;
  TextAtlas& text_;
  bool bakeRims_ = false;
};

}  // namespace platform
