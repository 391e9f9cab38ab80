// Light lettering gets a dark rim, so that a caption or a count reads on any background: a
// lit building, the sky, the bullseye's white. Dark lettering sits on its own light buttons.
#pragma once

#include "platform/color.h"
#include "platform/ui.h"

namespace content {

inline constexpr platform::Color kTextRim{0.04f, 0.04f, 0.07f, 0.95f};

inline float luminance(const platform::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

inline void giveRim(platform::Text& t) {
  if (luminance(t.color) > 0.35f) t.outlineColor = kTextRim;
}

}  // namespace content
