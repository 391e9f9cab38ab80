/*
 * Turns UTF-8 into code points and splits them into lines that fit a width. wrapText cuts the text
 * at newlines and passes each paragraph to wrapParagraph, which measures characters through the
 * caller's advance function and appends finished lines. Even empty text yields one line, which
 * callers can count on.
 */
#include "platform/window/text_layout.h"

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Scripts written without spaces may break between any two characters.
bool breaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

float widthOf(const std::u32string& s, const std::function<float(char32_t)>& advance) {
  std::size_t end = s.find_last_not_of(U' ');
  float w = 0;
  if (end == std::u32string::npos) return 0;
  for (std::size_t i = 0; i <= end; ++i) w += advance(s[i]);
  return w;
}

void wrapParagraph(const std::u32string& para, float maxWidth, const std::function<float(char32_t)>& advance,
                   std::vector<TextLine>& out) {
  std::u32string line;
  float width = 0;
  std::size_t breakAt = std::u32string::npos;  // where the line may end: after a space or before CJK
  for (char32_t c : para) {
    float a = advance(c);
    // A word alone on its line is never cut: it runs past the box, still readable.
    if (maxWidth > 0 && c != U' ' && breakAt != std::u32string::npos && breakAt > 0 && width + a > maxWidth) {
      std::size_t cut = breakAt;
      std::u32string rest = line.substr(cut);
      line.resize(cut);
      out.push_back({line, widthOf(line, advance)});
      std::size_t firstInk = rest.find_first_not_of(U' ');
      // The rest is empty when the break lies at the very end of the line, as between two CJK
      // characters.
      line = firstInk == std::u32string::npos ? std::u32string() : rest.substr(firstInk);
      width = 0;
      for (char32_t r : line) width += advance(r);
      breakAt = std::u32string::npos;
    }
    if (breaksAnywhere(c) && !line.empty()) breakAt = line.size();
    line.push_back(c);
    width += a;
    if (c == U' ' || breaksAnywhere(c)) breakAt = line.size();
  }
  out.push_back({line, widthOf(line, advance)});
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    // A sequence cut short by the end of the text counts as malformed, which also keeps the loop
    // below from reading past the end.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 0xC3 0xA9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto n = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((n & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (n & 0x3F);
    }
    static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values beyond Unicode. Stepping a single byte means
    // 0xC0 0x80 becomes two replacement characters.
    if (!ok || c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::vector<TextLine> wrapText(const std::u32string& text, float maxWidth,
                               const std::function<float(char32_t)>& advance) {
  std::vector<TextLine> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = text.find(U'\n', start);
    std::u32string para = text.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
    if (!para.empty() && para.back() == U'\r') para.pop_back();
    wrapParagraph(para, maxWidth, advance, lines);
    // The test comes after wrapping, so text ending in a newline gets a final empty line.
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace platform
