/*
 * Opens up to four SDL_ttf faces at construction and turns single characters into alpha bitmaps at
 * a requested pixel size. A caller asks faceFor() which face suits a character, then passes that
 * face to metrics() or render(). Both go through sized(), which uses resolve() to replace a face
 * that could not be opened and sets the pixel size on the shared TTF_Font. That size is state kept
 * in each face, so a font pointer is good for one size until the next sized() call on the same
 * face.
 */
#include "platform/window/font_set.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The size 32 is a starting value: Open::size stays 0 after opening, so the first sized() call
// sets the wanted size. Returns null when no path opens, and the other methods test for that.
TTF_Font* openFirst(const std::vector<std::string>& paths) {
  for (const std::string& p : paths)
    if (TTF_Font* f = TTF_OpenFont(p.c_str(), 32)) return f;
  return nullptr;
}

}  // namespace

// The list is a function-local static, built on the first call, so the returned reference stays
// valid afterwards.
const std::vector<std::string>& FontSet::sansPaths() {
  static const std::vector<std::string> p = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                             "/usr/share/fonts/TTF/DejaVuSans.ttf"};
  return p;
}

const std::vector<std::string>& FontSet::sansBoldPaths() {
  static const std::vector<std::string> p = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                             "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"};
  return p;
}

const std::vector<std::string>& FontSet::fallbackPaths() {
  static const std::vector<std::string> p = {"/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf",
                                             "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
                                             "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"};
  return p;
}

FontSet::FontSet(std::function<void(const std::string&)> log) : log_(std::move(log)) {
  // On failure started_ stays false and the faces stay null: usable() answers false, render()
  // gives empty images, and the destructor skips TTF_Quit.
  if (TTF_Init() != 0) {
    if (log_) log_(std::string("text: SDL_ttf did not start (") + TTF_GetError() + "); no text is drawn");
    return;
  }
  started_ = true;
  faces_[0].font = openFirst(sansPaths());
  faces_[1].font = openFirst(sansBoldPaths());
  faces_[2].font = openFirst(fallbackPaths());
  // The Japanese face has no bold cut; the same file is emboldened by SDL_ttf instead.
  faces_[3].font = openFirst(fallbackPaths());
  if (faces_[3].font) TTF_SetFontStyle(faces_[3].font, TTF_STYLE_BOLD);
  // Hinting, like style and size, belongs to an opened font, so it is set on each one that opened.
  for (Open& f : faces_)
    if (f.font) TTF_SetFontHinting(f.font, TTF_HINTING_LIGHT);
  if (!faces_[0].font && log_)
    log_("text: DejaVu Sans not found; Latin text falls back to the Japanese face");
  if (!faces_[2].font && log_) log_("text: IPAex Gothic not found; Japanese text cannot be drawn");
}

// The fonts are closed before TTF_Quit, because they may not be closed once the library has shut
// down.
FontSet::~FontSet() {
  for (Open& f : faces_)
    if (f.font) TTF_CloseFont(f.font);
  if (started_) TTF_Quit();  // SDL_ttf counts its starts
}

bool FontSet::usable() const { return faces_[0].font || faces_[2].font; }

// Swaps a missing face for a near one, preferring the same script over the same weight: without
// the bold Latin file, SansBold becomes Sans if that is open, else FallbackBold. The answer may
// itself be unopened, so sized() tests the font again.
FontFace FontSet::resolve(FontFace face) const {
  auto i = static_cast<int>(face);
  if (faces_[i].font) return face;
  switch (face) {
    case FontFace::SansBold:
      return faces_[0].font ? FontFace::Sans : FontFace::FallbackBold;
    case FontFace::Sans:
      return FontFace::Fallback;
    case FontFace::FallbackBold:
      return faces_[2].font ? FontFace::Fallback : FontFace::SansBold;
    case FontFace::Fallback:
      return FontFace::Sans;
  }
  return face;
}

// Coverage is asked of the regular Latin face and remembered per character; the bold choice relies
// on the same answer. With no fallback open, a character stays with the Latin face even if it
// lacks the glyph.
FontFace FontSet::faceFor(char32_t ch, bool bold) {
  if (!faces_[0].font) return bold ? FontFace::FallbackBold : FontFace::Fallback;
  auto it = sansHas_.find(ch);
  if (it == sansHas_.end()) it = sansHas_.emplace(ch, TTF_GlyphIsProvided32(faces_[0].font, ch) != 0).first;
  if (it->second || !faces_[2].font) return bold ? FontFace::SansBold : FontFace::Sans;
  return bold ? FontFace::FallbackBold : FontFace::Fallback;
}

TTF_Font* FontSet::sized(FontFace face, int pixelSize) {
  Open& f = faces_[static_cast<int>(resolve(face))];
  if (!f.font) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 1000);
  // Setting a size makes SDL_ttf drop its cached glyphs, so it is done just when the size changes.
  if (f.size != pixelSize) {
    TTF_SetFontSize(f.font, pixelSize);
    f.size = pixelSize;
  }
  return f.font;
}

LineMetrics FontSet::metrics(FontFace face, int pixelSize) {
  TTF_Font* f = sized(face, pixelSize);
  if (!f) return {};
  return {TTF_FontAscent(f), TTF_FontDescent(f), TTF_FontLineSkip(f)};
}

GlyphImage FontSet::render(FontFace face, int pixelSize, char32_t ch) {
  GlyphImage g;
  TTF_Font* f = sized(face, pixelSize);
  if (!f) return g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0;
  if (TTF_GlyphMetrics32(f, ch, &minx, &maxx, &miny, &maxy, &g.advance) != 0) return g;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(f, ch, SDL_Color{255, 255, 255, 255});
  // A failure from here on still returns the advance, so the pen can move on past an undrawn
  // glyph.
  if (!s) return g;
  // In ARGB8888 the alpha is the top byte of each 32-bit pixel, which alphaAt() relies on when it
  // shifts by 24.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!argb) return g;
  SDL_LockSurface(argb);
  // The surface spans the font's height from its ascent down; cut it to the inked box.
  auto alphaAt = [argb](int x, int y) {
    // Rows are stepped by pitch, which may be larger than width times 4.
    const auto* row =
        static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch;
    std::uint32_t px;
    std::memcpy(&px, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof px);
    return static_cast<std::uint8_t>(px >> 24);
  };
  // The box starts inside out, so a glyph without ink leaves x1 at -1 and the size at 0. Ink in
  // columns 3 to 7 gives x0 = 3, x1 = 7 and a width of 5.
  int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
  for (int y = 0; y < argb->h; ++y)
    for (int x = 0; x < argb->w; ++x)
      if (alphaAt(x, y)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 >= x0) {
    g.width = x1 - x0 + 1;
    g.height = y1 - y0 + 1;
    // The surface starts at the pen, or further left when the glyph reaches behind it: minx = -2
    // with x0 = 0 gives left = -2, while minx = 1 with x0 = 1 gives left = 1.
    g.left = std::min(0, minx) + x0;
    // Row 0 lies at the ascent: with an ascent of 30 and the first ink in row 8, the top is 22
    // above the baseline.
    g.top = TTF_FontAscent(f) - y0;
    // Everything starts at 255, which makes the colour white; the loop below then overwrites each
    // pixel's alpha byte.
    g.rgba.assign(static_cast<std::size_t>(g.width) * g.height * 4, 255);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        g.rgba[(static_cast<std::size_t>(y) * g.width + x) * 4 + 3] = alphaAt(x0 + x, y0 + y);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return g;
}

}  // namespace platform
