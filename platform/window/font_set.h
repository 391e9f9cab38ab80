// The fonts text is drawn with: DejaVu Sans (regular and bold) for Latin text, IPAex Gothic for
// Japanese and whatever else DejaVu lacks. Each face is opened once and resized as needed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace platform {

enum class FontFace { Sans, SansBold, Fallback, FallbackBold };

// One glyph as white pixels with coverage in alpha, cut to its ink.
struct GlyphImage {
  int width = 0, height = 0;  // 0 for blank glyphs (a space)
  int left = 0;               // from the pen position to the ink's left edge
  int top = 0;                // from the baseline up to the ink's top edge
  int advance = 0;
  std::vector<std::uint8_t> rgba;
};

struct LineMetrics {
  int ascent = 0, descent = 0, lineSkip = 0;  // descent is negative, below the baseline
};

class FontSet {
 public:
  explicit FontSet(std::function<void(const std::string&)> log);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // Whether any face could be opened; without one, no text is drawn.
  bool usable() const;
  // The face that draws a character: the Latin one when it has the glyph, else the fallback.
  FontFace faceFor(char32_t ch, bool bold);
  LineMetrics metrics(FontFace face, int pixelSize);
  GlyphImage render(FontFace face, int pixelSize, char32_t ch);

  // Where the faces are looked for, first match wins.
  static const std::vector<std::string>& sansPaths();
  static const std::vector<std::string>& sansBoldPaths();
  static const std::vector<std::string>& fallbackPaths();

 private:
  struct Open {
    TTF_Font* font = nullptr;
    int size = 0;
  };
  std::function<void(const std::string&)> log_;
  bool started_ = false;
  Open faces_[4];
  std::unordered_map<char32_t, bool> sansHas_;

  TTF_Font* sized(FontFace face, int pixelSize);
  FontFace resolve(FontFace face) const;
};

}  // namespace platform
