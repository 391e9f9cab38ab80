// Pictures of the game's interface, drawn by code: made once per process on first use and
// shared by every image that shows them. Shapes are white (or carry their own colours where
// a picture needs several) so that an image's colour tints them; every edge is anti-aliased.
#pragma once

#include "platform/sprite.h"

namespace content::sprites {

using platform::SpriteRef;

SpriteRef disc();  // a filled circle
SpriteRef ring();  // a circular band with a clear middle: the closing countdown ring
// How far the ring's band reaches in, as a share of the sprite's half size: a ring drawn
// at size d encloses a circle of diameter d * kRingInner.
inline constexpr float kRingInner = 108.f / 128.f;
SpriteRef dial();      // a thick circular band: the countdown dials that drain and fill
SpriteRef target();    // a red and white bullseye, the marker to punch
SpriteRef star();      // a five-pointed star with a thin dark rim
SpriteRef starSlot();  // the dim outline left where a star is not earned
SpriteRef burst();     // a spiky flash for hits and signs
// An arrow head pointing left or right: white when usable, dark when not.
SpriteRef arrow(bool usable, bool pointsRight);
// A rounded rectangle of that size in sprite pixels (a quarter of reference units suits).
SpriteRef panel(int width, int height);
// A raised, rounded button face of that size in sprite pixels.
SpriteRef button(int width, int height);
// A thick numeral 0..9 (other values draw nothing), white with a dark outline.
SpriteRef numeral(int digit);
// The miss mark: a cross in the numerals' lettering.
SpriteRef missMark();
// The long-tap tip without words: a fingertip holding the right arrow while stage cards flick past.
SpriteRef longTapPicture();
// A blue button with the share symbol: three linked dots.
SpriteRef shareButton();
// A small picture of the stage background of a place 1..100, as the game camera sees it.
SpriteRef preview(int place);

}  // namespace content::sprites
