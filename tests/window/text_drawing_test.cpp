// Text as drawn: glyphs inside the widget, Japanese through the fallback face, alignment,
// bold, sizes in reference units; and the line breaking underneath.
#include <algorithm>

#include "platform/window/font_set.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/text_layout.h"
#include "support/window_fixture.h"

namespace {

using namespace platform;
using windowtest::Picture;
using windowtest::Rgb;
using windowtest::WindowTest;

// Each channel comes to about 25 of 255, far below the 128 that isInk asks for, so bare background
// is not counted.
const Color kBackground{0.1f, 0.1f, 0.1f, 1};

// All three channels must pass, so a glyph's soft edge counts only where the white covers roughly
// half the pixel or more.
bool isInk(const Rgb& p) { return p.r > 128 && p.g > 128 && p.b > 128; }  // white text on dark grey

// The box around every inked pixel of a region.
struct InkBox {
  // The box starts inside out, with its low corner beyond any pixel of the screen, so the first
  // inked pixel sets all four sides. With no ink it stays that way and the centre and height mean
  // nothing: check count first.
  int count = 0, x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  float centreX() const { return (x0 + x1) * 0.5f; }
  // Both end rows are inked, hence the one added: rows 10 to 12 are 3 high.
  int height() const { return y1 - y0 + 1; }
};

// Scans from the truncated near edge up to, but not including, the far one. The region is not
// clipped to the picture, so callers pass one that lies inside it.
InkBox inkIn(const Picture& p, const Rect& r) {
  InkBox b;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
      if (isInk(p.at(x, y))) {
        ++b.count;
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

// Position, size and font size are in reference units, half a pixel each on this screen. The
// colour has to be white for isInk to see the text; the returned component lets a test set
// alignment, weight or outline before the first frame.
Text* addText(Scene& s, GameObject* canvas, const std::string& name, Vec2 at, Vec2 size,
              const std::string& text, float fontSize = 64) {
  auto* t = windowtest::addWidget(s, canvas, name, at, size)->addComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = {1, 1, 1, 1};
  return t;
}

// A band of the 540x960 screen (canvas scale 0.5) around a reference-unit height.
Rect band(float refY, float refHeight) {
  // 480 is the middle row of the screen. For refY 600 and height 300 the band starts at 480 + 450
  // * 0.5 = 705 and is 150 rows high. It spans the full width, so ink that strays sideways is
  // measured too.
  return {0, 480 + (refY - refHeight / 2) * 0.5f, 540, refHeight * 0.5f};
}

class TextDrawing : public WindowTest {
 protected:
  // band's 480 and 0.5, and the 270 the tests use as the middle column, hold only at this size.
  void SetUp() override { open(540, 960); }
};

TEST_F(TextDrawing, LatinAndJapaneseTextPutGlyphsInsideTheirBoxes) {
  show([&](Scene& s) {
    windowtest::addCamera(s, {}, kBackground);
    GameObject* canvas = windowtest::addCanvas(s);
    addText(s, canvas, "Latin", {0, 600}, {900, 160}, "HELLO BRAKKON");
    addText(s, canvas, "Japanese", {0, 200}, {900, 160}, "こんにちは世界");
    addText(s, canvas, "Empty", {0, -200}, {900, 160}, "");
  });
  Picture p = frames(1);
  p.save(testName());
  // The bands are taller than the 160-unit boxes, so ink spilling above or below is caught, yet
  // they don't overlap: 450 to 750 against 50 to 350.
  InkBox latin = inkIn(p, band(600, 300)), japanese = inkIn(p, band(200, 300)),
         empty = inkIn(p, band(-200, 300));
  EXPECT_GT(latin.count, 500);
  EXPECT_GT(japanese.count, 500);
  EXPECT_EQ(empty.count, 0);
  // Ink stays inside the 450 x 80 pixel box, centred on it.
  for (const InkBox* b : {&latin, &japanese}) {
    EXPECT_GE(b->x0, 270 - 225);
    EXPECT_LE(b->x1, 270 + 225);
    EXPECT_NEAR(b->centreX(), 270, 4);
    EXPECT_LE(b->height(), 80);
    EXPECT_GE(b->height(), 20);  // 64 reference units: 32 pixels of font
  }
}

TEST_F(TextDrawing, JapaneseCharactersComeFromTheFallbackFace) {
  FontSet fonts(nullptr);
  ASSERT_TRUE(fonts.usable());
  struct Case {
    char32_t ch;
    bool bold;
    FontFace want;
  };
  // An accented Latin letter stays in the main face; hiragana, kanji and katakana go to the
  // fallback, and bold picks the bold face of whichever was chosen.
  const Case cases[] = {{U'A', false, FontFace::Sans},
                        {U'A', true, FontFace::SansBold},
                        {U'\u00e9', false, FontFace::Sans},
                        {U'\u3053', false, FontFace::Fallback},
                        {U'\u4e16', true, FontFace::FallbackBold},
                        {U'\u30ab', false, FontFace::Fallback}};
  for (const Case& c : cases) EXPECT_EQ(fonts.faceFor(c.ch, c.bold), c.want) << static_cast<int>(c.ch);
  GlyphImage ko = fonts.render(FontFace::Fallback, 40, U'\u3053');
  EXPECT_GT(ko.width, 10);
  EXPECT_GT(ko.height, 10);
  EXPECT_GT(ko.advance, 30);
}

TEST_F(TextDrawing, AlignmentPlacesTheLineInItsBox) {
  struct Case {
    const char* name;
    TextAlign align;
    float refY;
    float wantCentreX;  // pixels, for a line about 60 pixels wide in a 450 pixel box
  };
  const Case cases[] = {{"left", TextAlign::Left, 600, 45 + 30},
                        {"center", TextAlign::Center, 200, 270},
                        {"right", TextAlign::Right, -200, 495 - 30}};
  show([&](Scene& s) {
    windowtest::addCamera(s, {}, kBackground);
    GameObject* canvas = windowtest::addCanvas(s);
    for (const Case& c : cases)
      addText(s, canvas, c.name, {0, c.refY}, {900, 160}, "IIII MMM")->align = c.align;
  });
  Picture p = frames(1);
  p.save(testName());
  for (const Case& c : cases) {
    InkBox b = inkIn(p, band(c.refY, 200));
    // Stops here on a blank band, whose untouched box would give a meaningless centre.
    ASSERT_GT(b.count, 0) << c.name;
    float width = static_cast<float>(b.x1 - b.x0);
    // The box runs from pixel 45 to 495. A left-aligned line starts at 45, so its centre lies half
    // its measured width further on; a right-aligned one mirrors that from 495.
    float want = c.align == TextAlign::Left    ? 45 + width / 2
                 : c.align == TextAlign::Right ? 495 - width / 2
                                               : 270;
    EXPECT_NEAR(b.centreX(), want, 6) << c.name;
    // The check above adapts to the measured width: ink filling all 450 pixels would centre on 270
    // and pass for every alignment. The fixed centres of 75 and 465 refuse that.
    EXPECT_NEAR(b.centreX(), c.wantCentreX, 40) << c.name;
  }
}

TEST_F(TextDrawing, BoldInksMoreAndSizeFollowsReferenceUnits) {
  show([&](Scene& s) {
    windowtest::addCamera(s, {}, kBackground);
    GameObject* canvas = windowtest::addCanvas(s);
    addText(s, canvas, "Regular", {0, 600}, {1000, 200}, "Brakkon");
    addText(s, canvas, "Bold", {0, 200}, {1000, 200}, "Brakkon")->bold = true;
    addText(s, canvas, "Big", {0, -400}, {1000, 400}, "Brakkon", 128);
  });
  Picture p = frames(1);
  p.save(testName());
  InkBox regular = inkIn(p, band(600, 300)), bold = inkIn(p, band(200, 300)), big = inkIn(p, band(-400, 500));
  EXPECT_GT(bold.count, regular.count * 5 / 4);
  // Twice the font size: twice as tall, about four times the ink.
  EXPECT_NEAR(static_cast<float>(big.height()) / static_cast<float>(regular.height()), 2.f, 0.15f);
  // Asks for three times rather than four, as edge pixels pass the ink threshold in different
  // proportions at the two sizes.
  EXPECT_GT(big.count, regular.count * 3);
}

TEST_F(TextDrawing, LongTextWrapsInsideANarrowBox) {
  show([&](Scene& s) {
    windowtest::addCamera(s, {}, kBackground);
    GameObject* canvas = windowtest::addCanvas(s);
    addText(s, canvas, "Wrapped", {0, 0}, {400, 600}, "one two three four five six");
  });
  Picture p = frames(1);
  p.save(testName());
  InkBox b = inkIn(p, {0, 0, 540, 960});
  // The 400-unit box is 200 pixels wide, from 170 to 370.
  EXPECT_GE(b.x0, 270 - 100);
  EXPECT_LE(b.x1, 270 + 100);
  EXPECT_GT(b.height(), 3 * 32);  // several lines of 32 pixel text
}

// A rim of one nearly opaque colour comes as one picture a glyph instead of sixteen stamps: over
// a background of several colours it leaves the pixels the stamps leave, but for a level or two
// of rounding, with far fewer triangles. A fainter rim is stamped either way.
TEST_F(TextDrawing, ARimAsOnePictureAGlyphLooksAsItsSixteenStamps) {
  struct Case {
    const char* name;
    Color rim;
    // At size 96, which is 48 pixels, 0.06 gives a rim of about 2.9 pixels, 0.03 about 1.4 and 0.2
    // about 9.6.
    float share;  // of the font size
    bool asPictures;
  };
  const Case cases[] = {{"opaque", {0, 0, 0, 1}, 0.06f, true},
                        {"the game's own", {0.04f, 0.04f, 0.07f, 0.95f}, 0.06f, true},
                        {"narrow, its stamps coinciding", {0.1f, 0, 0.3f, 1}, 0.03f, true},
                        {"wide", {0.2f, 0.1f, 0, 1}, 0.2f, true},
                        {"faint", {0, 0, 0, 0.5f}, 0.06f, false}};
  GlRenderer& renderer = face().renderer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine().scenes().add(c.name, [&](Scene& s) {
      windowtest::addCamera(s, {}, {0.9f, 0.8f, 0.2f, 1});
      GameObject* canvas = windowtest::addCanvas(s);
      // The translucent band and bar put several colours behind the text, so a rim with the right
      // colour but the wrong opacity would still differ between the two pictures.
      windowtest::addImage(s, canvas, "Band", {-200, 0}, {500, 1800}, {0.1f, 0.5f, 0.9f, 0.6f});
      windowtest::addImage(s, canvas, "Bar", {0, 100}, {1080, 120}, {1, 1, 1, 0.8f});
      Text* t = addText(s, canvas, "Outlined", {0, 0}, {1000, 500}, "Brakkon 0.02667 \u3053\u3093", 96);
      t->outlineColor = c.rim;
      t->outlineShare = c.share;
    });
    ASSERT_TRUE(engine().loadScene(c.name));
    Picture cheap = frames(1);
    // Read before the next frame is drawn, so that the count belongs to the picture just taken.
    const std::size_t cheapTriangles = renderer.interfaceTriangles();
    renderer.setStraightforward(true);
    Picture stamped = frames(1);
    const std::size_t stampedTriangles = renderer.interfaceTriangles();
    // Switched back before any assertion can leave the test, so the next case starts with the
    // cheaper drawing again.
    renderer.setStraightforward(false);
    cheap.save(testName() + "." + c.name + ".cheap");
    stamped.save(testName() + "." + c.name + ".stamped");
    ASSERT_EQ(cheap.rgba.size(), stamped.rgba.size());
    int largest = 0, rimPixels = 0;
    for (std::size_t i = 0; i < cheap.rgba.size(); i += 4) {
      for (int k = 0; k < 3; ++k)
        largest = std::max(largest, std::abs(int{cheap.rgba[i + k]} - int{stamped.rgba[i + k]}));
      // No background passes this: the darkest, the band over yellow, has red near 107 and green
      // near 158. The rim count shows that the pictures agree with an outline present, not because
      // both lack one.
      if (stamped.rgba[i] < 60 && stamped.rgba[i + 1] < 60) ++rimPixels;
    }
    EXPECT_LE(largest, 3);
    EXPECT_GT(rimPixels, 2000);
    if (c.asPictures) {
      EXPECT_LT(cheapTriangles * 5, stampedTriangles);
    } else {
      // A faint rim is stamped in both modes, so the counts must match exactly.
      EXPECT_EQ(cheapTriangles, stampedTriangles);
    }
  }
}

// With every character 10 wide, a box of 30 holds three, and the expected breaks can be worked out
// by hand.
float unitAdvance(char32_t) { return 10; }

std::vector<std::u32string> lineTexts(const std::vector<TextLine>& lines) {
  std::vector<std::u32string> out;
  for (const TextLine& l : lines) out.push_back(l.chars);
  return out;
}

TEST(TextLayout, BreaksAtSpacesBetweenJapaneseCharactersAndAtNewlines) {
  struct Case {
    const char* name;
    std::u32string text;
    // A width of 0 turns wrapping off.
    float width;
    std::vector<std::u32string> lines;
  };
  // The space at a break stays on the line it ends: "abc def" needs 70, so at 50 it splits into
  // "abc " and "def". A word wider than the box is kept whole and overflows, while Japanese text
  // may break between any two of these characters, five of them at 30 giving three and two.
  const Case cases[] = {
      {"fits", U"abc def", 100, {U"abc def"}},
      {"no box", U"abc def ghi jkl", 0, {U"abc def ghi jkl"}},
      {"at the space", U"abc def", 50, {U"abc ", U"def"}},
      {"newline", U"ab\ncd", 100, {U"ab", U"cd"}},
      {"empty line kept", U"ab\n\ncd", 100, {U"ab", U"", U"cd"}},
      {"word longer than the box", U"abcdefgh", 30, {U"abcdefgh"}},
      {"long word after a short one", U"ab cdefgh ij", 30, {U"ab ", U"cdefgh ", U"ij"}},
      {"japanese anywhere", U"\u3042\u3044\u3046\u3048\u304a", 30, {U"\u3042\u3044\u3046", U"\u3048\u304a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lineTexts(wrapText(c.text, c.width, unitAdvance)), c.lines) << c.name;
  // Widths leave out the spaces a line ends with.
  EXPECT_FLOAT_EQ(wrapText(U"abc def", 50, unitAdvance).front().width, 30);
}

TEST(TextLayout, DecodesUtf8AndReplacesDamagedBytes) {
  struct Case {
    const char* name;
    // A hex escape takes in every hex digit that follows it, so a letter from a to f must not come
    // straight after one; the z in the stray case is fine.
    std::string bytes;
    std::u32string chars;
  };
  // Each damaged byte becomes its own U+FFFD and decoding resumes at the next byte, so the
  // cut-short pair gives two marks and the encoded surrogate three.
  const Case cases[] = {
      {"ascii", "Abc", U"Abc"},
      {"two and three bytes", "\xC3\xA9\xE3\x81\x82", U"\u00e9\u3042"},
      {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"stray continuation", "a\x80z", U"a\uFFFDz"},
      {"cut short", "a\xE3\x81", U"a\uFFFD\uFFFD"},
      {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.chars) << c.name;
}

}  // namespace
