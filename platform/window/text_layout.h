// Breaking text into lines: UTF-8 decoding, explicit line breaks, and wrapping at spaces (or
// between any two Japanese characters) when a line would grow wider than its box.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Malformed bytes decode as U+FFFD, one per bad byte, so the rest of the text still shows.
std::u32string decodeUtf8(std::string_view text);

struct TextLine {
  std::u32string chars;
  float width = 0;  // without trailing spaces
};

// Lines no wider than maxWidth where breaks allow (maxWidth <= 0: no wrapping). A word wider
// than the box stays whole on a line of its own.
std::vector<TextLine> wrapText(const std::u32string& text, float maxWidth,
                               const std::function<float(char32_t)>& advance);

}  // namespace platform
