// Interface canvases as drawn: images at their rectangles, fills, sprites, drawing order,
// visibility and sliders. The window is 540x960, so a canvas scale of 0.5 and the canvas
// centre at (270, 480).
#include <memory>

#include "platform/window/gl_renderer.h"
#include "support/window_fixture.h"

namespace {

using namespace platform;
using windowtest::addCamera;
using windowtest::addCanvas;
using windowtest::addImage;
using windowtest::addWidget;
using windowtest::Picture;
using windowtest::Rgb;
using windowtest::WindowTest;

// Near-black with equal channels, so it cannot be mistaken for the test colours even with the
// small tolerances used in the comparisons below.
const Color kBackground{0.1f, 0.1f, 0.1f, 1};
const Rgb kBack = windowtest::rgbOf(kBackground);

// A widget's rectangle on the 540x960 screen, from its reference-unit centre and size.
Rect onScreen(Vec2 at, Vec2 size) {
  return {270 + (at.x - size.x / 2) * 0.5f, 480 + (at.y - size.y / 2) * 0.5f, size.x * 0.5f, size.y * 0.5f};
}

// Takes the margin off all four sides, so the centre stays put and each dimension loses twice the
// margin. There is no clamp: a margin above half a side would give a negative size.
Rect inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

class CanvasDrawing : public WindowTest {
 protected:
  void SetUp() override { open(540, 960); }
};

TEST_F(CanvasDrawing, ImagesFillTheirRectanglesInTheirColours) {
  struct Case {
    Vec2 at, size;
    Color color;
  };
  // The positions and sizes are chosen so that every rectangle lands on whole pixels at scale 0.5.
  // The exact pixel counts below rely on that.
  const Case cases[] = {{{0, 0}, {200, 100}, {1, 0, 0, 1}},
                        {{-300, 600}, {160, 160}, {0.2f, 0.8f, 0.4f, 1}},
                        {{350, -700}, {300, 120}, {0.95f, 0.75f, 0.1f, 1}}};
  show([&](Scene& s) {
    addCamera(s, {}, kBackground);
    GameObject* canvas = addCanvas(s);
    int n = 0;
    // The counter gives each image a name of its own: Image0, Image1, Image2.
    for (const Case& c : cases) addImage(s, canvas, "Image" + std::to_string(n++), c.at, c.size, c.color);
  });
  Picture p = frames(2);
  p.save(testName());
  for (const Case& c : cases) {
    Rect r = onScreen(c.at, c.size);
    Rgb want = windowtest::rgbOf(c.color);
    // The outermost ring of pixels is left out. The first case covers 100 x 50 pixels, so 98 * 48
    // = 4704 pixels must match.
    float area = inset(r, 1).w * inset(r, 1).h;
    // Demanding the full area rather than a share of it means a single wrong pixel inside the
    // image fails the case.
    EXPECT_EQ(p.countNear(inset(r, 1), want, 2), static_cast<int>(area)) << c.at.x << "," << c.at.y;
    // Just outside each edge lies the background.
    EXPECT_TRUE(windowtest::near(p.at(r.x - 2, r.y + r.h / 2), kBack, 2));
    EXPECT_TRUE(windowtest::near(p.at(r.x + r.w + 2, r.y + r.h / 2), kBack, 2));
    EXPECT_TRUE(windowtest::near(p.at(r.x + r.w / 2, r.y - 2), kBack, 2));
    EXPECT_TRUE(windowtest::near(p.at(r.x + r.w / 2, r.y + r.h + 2), kBack, 2));
  }
}

struct FillCase {
  const char* name;
  FillMethod method;
  float amount;
  bool clockwise;
  bool topLeft, topRight, bottomLeft, bottomRight;  // which quarters are filled
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FillCase. Failure messages then show the case's name instead of raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

// Taking the window from CanvasDrawing and the parameter from WithParamInterface gives every case
// a freshly opened window.
class ImageFills : public CanvasDrawing, public ::testing::WithParamInterface<FillCase> {};

// Cuts the image into four quarters and checks that each is wholly filled or wholly empty. That is
// enough to tell the fill's direction, starting point and share apart, without measuring angles.
TEST_P(ImageFills, ShowOnlyTheFilledPart) {
  const FillCase& c = GetParam();
  const Vec2 size{400, 400};
  show([&](Scene& s) {
    addCamera(s, {}, kBackground);
    Image* img = addImage(s, addCanvas(s), "Fill", {0, 0}, size, {0, 0.6f, 1, 1});
    img->fillMethod = c.method;
    img->setFillAmount(c.amount);
    img->fillClockwise = c.clockwise;
  });
  Picture p = frames(1);
  p.save(testName());
  Rect r = onScreen({0, 0}, size);  // 200 x 200 pixels around (270, 480)
  // Half the side, 100 pixels. With y growing upwards, the top quarters are the ones starting at
  // r.y + q.
  float q = r.w / 2;
  struct Quarter {
    const char* name;
    Rect area;
    bool filled;
  };
  // Quarters shrunk by a few pixels: the fan's edges run along their borders.
  const Quarter quarters[] = {{"top left", inset({r.x, r.y + q, q, q}, 3), c.topLeft},
                              {"top right", inset({r.x + q, r.y + q, q, q}, 3), c.topRight},
                              {"bottom left", inset({r.x, r.y, q, q}, 3), c.bottomLeft},
                              {"bottom right", inset({r.x + q, r.y, q, q}, 3), c.bottomRight}};
  for (const Quarter& qu : quarters) {
    int total = static_cast<int>(qu.area.w * qu.area.h);
    // The colour is the image's own: 0.6 * 255 = 153 for green. A shrunken quarter is 94 x 94, so
    // a filled one must count 8836 pixels and an empty one none.
    int filled = p.countNear(qu.area, {0, 153, 255}, 3);
    EXPECT_EQ(filled, qu.filled ? total : 0) << c.name << ": " << qu.name;
  }
}

// Radial fills start at the top: a quarter clockwise covers the top right, a quarter anticlockwise
// the top left. Horizontal fills grow from the left and vertical ones from the bottom. The case
// names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageFills,
    ::testing::Values(
        FillCase{"horizontal_half", FillMethod::Horizontal, 0.5f, true, true, false, true, false},
        FillCase{"vertical_half", FillMethod::Vertical, 0.5f, true, false, false, true, true},
        FillCase{"radial_quarter_clockwise", FillMethod::Radial360, 0.25f, true, false, true, false, false},
        FillCase{"radial_quarter_anticlockwise", FillMethod::Radial360, 0.25f, false, true, false, false,
                 false},
        FillCase{"radial_half_clockwise", FillMethod::Radial360, 0.5f, true, false, true, false, true},
        FillCase{"radial_three_quarters_anticlockwise", FillMethod::Radial360, 0.75f, false, true, false,
                 true, true},
        FillCase{"radial_empty", FillMethod::Radial360, 0, true, false, false, false, false},
        FillCase{"no_fill_ignores_amount", FillMethod::None, 0.3f, true, true, true, true, true}),
    [](const auto& suite) { return std::string(suite.param.name); });

TEST_F(CanvasDrawing, SpritesShowTheirTopRowAtTheTopTintedByTheColour) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "quarters";
  // Two by two texels of four bytes each, so rgba must hold exactly 16 bytes.
  sprite->width = sprite->height = 2;
  // First row at the top: red, green; then blue, white.
  sprite->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  show([&](Scene& s) {
    addCamera(s, {}, kBackground);
    GameObject* canvas = addCanvas(s);
    addImage(s, canvas, "Plain", {-250, 0}, {400, 400}, {1, 1, 1, 1})->sprite = sprite;
    // The colour multiplies the texel: red at 0.5 turns 255 into about 128, while green and blue
    // pass unchanged. White therefore becomes (128, 255, 255). Both images share one sprite, so
    // the tint must not leak from one into the other.
    addImage(s, canvas, "Tinted", {250, 0}, {400, 400}, {0.5f, 1, 1, 1})->sprite = sprite;
  });
  Picture p = frames(1);
  p.save(testName());
  struct Probe {
    float x, y;
    Rgb want;
  };
  // Quarter centres land on texel centres, where filtering gives the texel itself. The plain
  // image spans x 45..245, the tinted one 295..495; both span y 380..580.
  const Probe probes[] = {{95, 530, {255, 0, 0}},      {195, 530, {0, 255, 0}}, {95, 430, {0, 0, 255}},
                          {195, 430, {255, 255, 255}}, {345, 530, {128, 0, 0}}, {445, 430, {128, 255, 255}}};
  for (const Probe& pr : probes) {
    Rgb got = p.at(pr.x, pr.y);
    EXPECT_TRUE(windowtest::near(got, pr.want, 3))
        << pr.x << "," << pr.y << " is " << got.r << "," << got.g << "," << got.b;
  }
}

// A scene of another name lets the pages of the last one's pictures go (an ending's big
// pictures are not kept for the start screen) and packs what it draws anew; the same scene
// loaded again keeps them.
TEST_F(CanvasDrawing, AnotherSceneLetsTheLastOnesPicturesGoAndEachDrawsItsOwn) {
  auto solid = [](int side, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "solid";
    sprite->width = sprite->height = side;
    for (int i = 0; i < side * side; ++i) sprite->rgba.insert(sprite->rgba.end(), {r, g, b, 255});
    return sprite;
  };
  // Too big to share a page: each gets a page of its own.
  auto big = solid(700, 200, 40, 40), big2 = solid(700, 40, 200, 40), small = solid(8, 40, 40, 200);
  auto picture = [&](std::vector<SpriteRef> sprites) {
    return [sprites](Scene& s) {
      addCamera(s, {}, kBackground);
      GameObject* canvas = addCanvas(s);
      float x = -300;
      for (const SpriteRef& sp : sprites) {
        addImage(s, canvas, "Picture", {x, 0}, {250, 250}, {1, 1, 1, 1})->sprite = sp;
        x += 300;
      }
    };
  };
  engine().scenes().add("Ending", picture({big, big2, small}));
  engine().scenes().add("Start", picture({small}));
  const Rgb bigColour{200, 40, 40}, smallColour{40, 40, 200};
  for (const char* scene : {"Ending", "Start", "Start", "Ending"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(engine().loadScene(scene));
    Picture p = frames(2);
    const bool ending = std::string(scene) == "Ending";
    EXPECT_TRUE(windowtest::near(p.at(120, 480), ending ? bigColour : smallColour));
    if (ending) {
      EXPECT_TRUE(windowtest::near(p.at(420, 480), smallColour));
    }
    // The two big pictures' own pages and one shared page, or the shared page alone.
    EXPECT_EQ(face().renderer().atlasPages(), ending ? 3u : 1u);
  }
}

TEST_F(CanvasDrawing, HigherCanvasesAndLaterObjectsDrawOnTop) {
  show([&](Scene& s) {
    addCamera(s, {}, kBackground);
    // Created first but sorted higher: drawn last.
    GameObject* top = addCanvas(s, "Top", 5);
    // The two canvases are filled at the same spot, so the pixel at (270, 680) shows red only if
    // the sort order outranks the order of creation.
    GameObject* low = addCanvas(s, "Low", 0);
    addImage(s, top, "TopRed", {0, 400}, {200, 200}, {1, 0, 0, 1});
    addImage(s, low, "LowBlue", {0, 400}, {200, 200}, {0, 0, 1, 1});
    // Within a canvas: a child over its parent, a later sibling over an earlier one.
    Image* parent = addImage(s, low, "Parent", {0, -400}, {300, 300}, {0, 1, 0, 1});
    // The position is relative to the parent: (-50, 0) under (0, -400) puts the child's centre at
    // pixel (245, 280), covering x 220..270 of the parent's 195..345. The probe at x 320 therefore
    // sees the parent alone.
    addImage(s, &parent->gameObject(), "Child", {-50, 0}, {100, 100}, {1, 1, 0, 1});
    addImage(s, low, "Earlier", {300, 0}, {200, 200}, {0, 1, 1, 1});
    // Same centre but half the size, so the later image spans x 395..445 inside the earlier one's
    // 370..470. The probe at x 460 falls in the rim left uncovered.
    addImage(s, low, "Later", {300, 0}, {100, 100}, {1, 0, 1, 1});
  });
  Picture p = frames(1);
  p.save(testName());
  EXPECT_TRUE(windowtest::near(p.at(270, 680), {255, 0, 0}, 2));
  EXPECT_TRUE(windowtest::near(p.at(245, 280), {255, 255, 0}, 2));  // the child
  EXPECT_TRUE(windowtest::near(p.at(320, 280), {0, 255, 0}, 2));    // the parent beside it
  EXPECT_TRUE(windowtest::near(p.at(420, 480), {255, 0, 255}, 2));
  EXPECT_TRUE(windowtest::near(p.at(460, 500), {0, 255, 255}, 2));  // the earlier sibling around it
}

TEST_F(CanvasDrawing, OnlyEnabledWidgetsOnActiveObjectsAreDrawn) {
  struct Case {
    const char* name;
    Vec2 at;
    // Changes the freshly added image in the one way its case is about; the "shown" case leaves it
    // alone and proves that the others would otherwise be visible.
    std::function<void(Image&)> spoil;
    bool drawn;
  };
  const Case cases[] = {
      {"shown", {-300, 600}, [](Image&) {}, true},
      {"disabled", {300, 600}, [](Image& i) { i.setEnabled(false); }, false},
      {"inactive", {-300, 0}, [](Image& i) { i.gameObject().setActive(false); }, false},
      {"parent inactive",
       {300, 0},
       [](Image& i) {
         // The new object is created under the image's current parent, the canvas, before the
         // image moves beneath it. On the next line parent() is therefore "Hidden", and switching
         // it off leaves the canvas and the other cases active.
         i.gameObject().setParent(i.gameObject().scene().createObject("Hidden", i.gameObject().parent()));
         i.gameObject().parent()->setActive(false);
       },
       false},
      {"transparent", {-300, -600}, [](Image& i) { i.color.a = 0; }, false},
  };
  show([&](Scene& s) {
    addCamera(s, {}, kBackground);
    GameObject* canvas = addCanvas(s);
    for (const Case& c : cases) c.spoil(*addImage(s, canvas, c.name, c.at, {200, 200}, {1, 0.5f, 0, 1}));
  });
  Picture p = frames(1);
  p.save(testName());
  for (const Case& c : cases) {
    Rect r = inset(onScreen(c.at, {200, 200}), 2);
    // The rectangle is 96 x 96 after the inset, so a drawn image must count 9216 pixels, and a
    // hidden one must not leave even one.
    int lit = p.countNear(r, {255, 128, 0}, 3);
    EXPECT_EQ(lit, c.drawn ? static_cast<int>(r.w * r.h) : 0) << c.name;
  }
}

TEST_F(CanvasDrawing, SlidersFillTheirShareOfTheBar) {
  show([&](Scene& s) {
    addCamera(s, {}, kBackground);
    auto* slider = addWidget(s, addCanvas(s), "Bar", {0, 0}, {800, 80})->addComponent<Slider>();
    slider->minValue = 10;
    slider->maxValue = 30;
    // With a range of 10 to 30 the share is (15 - 10) / (30 - 10) = 0.25. A minimum other than
    // zero catches a share computed as value / maximum, which would give 0.5.
    slider->setValue(15);  // a quarter of the way
    slider->fillColor = {0, 1, 0, 1};
    slider->backColor = {0.3f, 0.3f, 0.3f, 1};
  });
  Picture p = frames(1);
  p.save(testName());
  Rect bar = onScreen({0, 0}, {800, 80});  // x 70..470
  EXPECT_TRUE(windowtest::near(p.at(bar.x + 5, 480.f), {0, 255, 0}, 2));
  // The bar is 400 pixels wide, so the fill ends at x = 70 + 100 = 170. Probing at 167 and 173
  // pins that border to within three pixels on either side.
  EXPECT_TRUE(windowtest::near(p.at(bar.x + bar.w * 0.25f - 3, 480.f), {0, 255, 0}, 2));
  EXPECT_TRUE(windowtest::near(p.at(bar.x + bar.w * 0.25f + 3, 480.f), {77, 77, 77}, 2));
  EXPECT_TRUE(windowtest::near(p.at(bar.x + bar.w - 5, 480.f), {77, 77, 77}, 2));
}

}  // namespace
