// The kept picture: what a frame draws again is found by comparing its list of drawn things with
// the one the kept picture shows, and only those boxes are drawn again. Each change that could
// leave a stale patch is made on a picture at rest and the next frame compared, pixel for pixel,
// with the same state drawn in full straight into the window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/frame_diff.h"
#include "platform/window/game_window.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/ui_batch.h"
#include "support/window_fixture.h"

namespace {

using namespace platform;
using windowtest::Picture;

// ---- the comparison of two lists ----

std::int64_t covered(const std::vector<PixelRect>& boxes, const PixelRect& r) {
  // Pixels of r inside some box.
  std::int64_t n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      for (const PixelRect& b : boxes)
        if (overlaps(b, {x, y, 1, 1})) {
          ++n;
          break;
        }
  return n;
}

TEST(FrameDiff, BoxesCoverWhatWentCameOrChangedAndNothingElse) {
  const PixelRect screen{0, 0, 200, 200};
  const DrawnThing a{1, {0, 0, 10, 10}}, b{2, {50, 50, 10, 10}}, c{3, {100, 100, 10, 10}},
      d{4, {150, 0, 10, 10}};
  struct Case {
    const char* name;
    std::vector<DrawnThing> before, after;
    std::vector<PixelRect> mustCover, mustMiss;
  };
  const DrawnThing bMoved{2, {52, 50, 10, 10}};
  const DrawnThing bRecoloured{22, {50, 50, 10, 10}};
  const Case cases[] = {
      {"same lists", {a, b, c}, {a, b, c}, {}, {a.box, b.box, c.box}},
      {"one changed", {a, b, c}, {a, bRecoloured, c}, {b.box}, {a.box, c.box}},
      {"one moved: old and new places",
       {a, b, c},
       {a, DrawnThing{5, bMoved.box}, c},
       {b.box, bMoved.box},
       {a.box, c.box}},
      {"one came in the middle", {a, c}, {a, b, c}, {b.box}, {a.box, c.box}},
      {"one went", {a, b, c}, {a, c}, {b.box}, {a.box, c.box}},
      {"two changed places", {a, b, c, d}, {a, c, b, d}, {}, {a.box, d.box}},
      {"all new", {a, b}, {c, d}, {a.box, b.box, c.box, d.box}, {}},
      {"from nothing", {}, {a}, {a.box}, {}},
      {"to nothing", {a}, {}, {a.box}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<PixelRect> boxes = changedBoxes(k.before, k.after, screen);
    for (const PixelRect& r : k.mustCover) EXPECT_EQ(covered(boxes, r), std::int64_t{r.w} * r.h);
    for (const PixelRect& r : k.mustMiss) EXPECT_EQ(covered(boxes, r), 0);
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(overlaps(boxes[i], boxes[j]));
  }
  // Whichever of two swapped things is left out of the match, its old and new places are drawn.
  std::vector<PixelRect> swapped = changedBoxes({a, b, c, d}, {a, c, b, d}, screen);
  EXPECT_TRUE(covered(swapped, b.box) == 100 || covered(swapped, c.box) == 100);
}

TEST(FrameDiff, ManyScatteredChangesBecomeAFewBoxesThatStillCoverThem) {
  const PixelRect screen{0, 0, 1000, 1000};
  std::vector<DrawnThing> before, after;
  for (int i = 0; i < 12; ++i) {
    const PixelRect r{(i * 137) % 900, (i * 311) % 900, 20 + i, 15};
    before.push_back({static_cast<std::uint64_t>(i), r});
    after.push_back({static_cast<std::uint64_t>(100 + i), r});
  }
  for (int most : {1, 2, 4}) {
    std::vector<PixelRect> boxes = changedBoxes(before, after, screen, most);
    EXPECT_LE(boxes.size(), static_cast<std::size_t>(most));
    for (const DrawnThing& t : before) EXPECT_EQ(covered(boxes, t.box), std::int64_t{t.box.w} * t.box.h);
  }
  // Boxes stay on the screen; a thing wholly off it draws nothing and costs nothing.
  std::vector<PixelRect> clipped =
      changedBoxes({{1, {-50, -50, 100, 100}}, {2, {2000, 10, 5, 5}}}, {}, screen);
  ASSERT_EQ(clipped.size(), 1u);
  EXPECT_EQ(clipped[0], (PixelRect{0, 0, 50, 50}));
}

// ---- drawn ----

// Pixels whose colour differs by more than two levels between two pictures of the same size (all
// of them if the sizes differ). The targets round a blend a level apart now and then; a stale
// patch is much further off. The first of them goes to the test's log.
int differing(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size())
    return std::max(a.width * a.height, 1);
  int n = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4)
    if (std::abs(a.rgba[i] - b.rgba[i]) > 2 || std::abs(a.rgba[i + 1] - b.rgba[i + 1]) > 2 ||
        std::abs(a.rgba[i + 2] - b.rgba[i + 2]) > 2) {
      if (n++ == 0) {
        const int x = static_cast<int>(i / 4) % a.width, y = a.height - 1 - static_cast<int>(i / 4) / a.width;
        ::testing::Test::RecordProperty("first_difference", std::to_string(x) + "," + std::to_string(y));
        std::printf("  first difference at %d,%d (from the bottom left): %d %d %d against %d %d %d\n", x, y,
                    a.rgba[i], a.rgba[i + 1], a.rgba[i + 2], b.rgba[i], b.rgba[i + 1], b.rgba[i + 2]);
      }
    }
  return n;
}

// Which pieces hide the whole 100 x 50 screen: only two triangles that fill a rectangle over all
// of it, in plain opaque colour.
TEST(UiCover, OnlyAFilledOpaqueRectangleOverTheWholeScreenHidesWhatIsBeneath) {
  const AtlasSlot plain{7, {0.5f, 0.5f, 0.6f, 0.6f}};
  const Rgba8 opaque{10, 20, 30, 255};
  auto at = [&](float x, float y) { return UiVertex{x, y, 0.55f, 0.55f, opaque}; };
  const UiVertex a = at(0, 0), b = at(100, 0), d = at(100, 50), e = at(0, 50);
  struct Case {
    const char* name;
    std::vector<UiVertex> six;
    std::uint32_t texture;
    bool hides;
  };
  UiVertex seeThrough = d;
  seeThrough.color.a = 254;
  UiVertex otherPicture = d;
  otherPicture.u = 0.9f;
  const Case cases[] = {
      {"two_halves_of_the_rectangle", {a, b, d, a, d, e}, 7, true},
      {"split_on_the_other_diagonal", {b, d, e, b, e, a}, 7, true},
      {"two_triangles_on_one_side", {b, d, e, a, d, e}, 7, false},
      {"one_triangle_twice", {a, b, d, a, b, d}, 7, false},
      {"a_corner_see_through", {a, b, seeThrough, a, seeThrough, e}, 7, false},
      {"a_corner_off_the_plain_patch", {a, b, otherPicture, a, otherPicture, e}, 7, false},
      {"another_texture", {a, b, d, a, d, e}, 8, false},
      {"short_of_the_top", {a, b, at(100, 49), a, at(100, 49), at(0, 49)}, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiBatch batch;
    batch.quad(7, {10, 10, 20, 20}, plain.uv, opaque);  // beneath
    batch.triangles(c.texture, c.six.data(), c.six.size());
    batch.quad(7, {40, 10, 20, 20}, plain.uv, opaque);  // above
    const auto cover = batch.lastCover(plain, 100, 50);
    EXPECT_EQ(cover.has_value(), c.hides);
    if (!cover) continue;
    EXPECT_EQ(*cover, 1u);
    batch.dropBefore(*cover);
    ASSERT_EQ(batch.pieces().size(), 2u);
    ASSERT_EQ(batch.vertices().size(), 12u);
    EXPECT_EQ(batch.vertices()[0].x, c.six[0].x);
    EXPECT_EQ(batch.pieces()[1].first, 6u);
    std::size_t inRuns = 0;
    for (const UiBatch::Run& r : batch.runs()) inRuns += r.count;
    EXPECT_EQ(inRuns, 12u);
  }
}

// A screen of interface over a small world: a panel (a window, with a title and a button), a
// score text, a row of stars, a small square, a ball in front of a wall.
struct Board {
  GameObject* window = nullptr;
  Text* score = nullptr;
  Image* star = nullptr;
  GameObject* square = nullptr;
  GameObject* ball = nullptr;
  Image* backdrop = nullptr;
  UIRect* ring = nullptr;
};

// A ring: opaque between 0.4 and 0.5 of its size from the centre, clear elsewhere.
SpriteRef ringSprite() {
  auto s = std::make_shared<Sprite>();
  s->name = "ring";
  s->width = s->height = 64;
  s->hollow = 0.8f;
  s->rgba.assign(64 * 64 * 4, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float d = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f) / 64;
      if (d < 0.4f || d > 0.5f) continue;
      std::uint8_t* p = &s->rgba[(static_cast<std::size_t>(y) * 64 + x) * 4];
      p[0] = 250, p[1] = 240, p[2] = 240, p[3] = 255;
    }
  return s;
}

class KeptFrame : public windowtest::WindowTest {
 protected:
  Board board;
  GlRenderer& renderer() { return face().renderer(); }

  void SetUp() override {
    open(540, 960);
    engine().scenes().add("Other", [](Scene& s) {
      windowtest::addCamera(s, {0, 0, 0}, {0.5f, 0.2f, 0.2f, 1});
      GameObject* canvas = windowtest::addCanvas(s);
      windowtest::addImage(s, canvas, "Other", {100, 100}, {300, 300}, {0.1f, 0.9f, 0.9f, 1});
    });
    show([this](Scene& s) {
      windowtest::addCamera(s, {0, 0, 0}, {0.3f, 0.4f, 0.6f, 1});
      using P = MeshRenderer::Primitive;
      windowtest::addShape(s, "Wall", {0, 0, 20}, P::Box, {0.6f, 0.4f, 0.3f, 1}, {30, 30, 1});
      board.ball = &windowtest::addShape(s, "Ball", {0, -3, 8}, P::Sphere, {0.9f, 0.2f, 0.2f, 1}, {2, 2, 2})
                        ->gameObject();
      GameObject* canvas = windowtest::addCanvas(s);
      // Half see-through over the whole screen, as the game's panels are.
      board.backdrop = windowtest::addImage(s, canvas, "Backdrop", {0, 0}, {1080, 1920}, {0, 0, 0, 0.25f});
      board.window = windowtest::addWidget(s, canvas, "Window", {0, 300}, {800, 600});
      board.window->addComponent<Image>()->color = {0.95f, 0.95f, 0.9f, 0.9f};
      Text* title =
          windowtest::addWidget(s, board.window, "Title", {0, 200}, {700, 120})->addComponent<Text>();
      title->text = "RECORDS";
      title->fontSize = 72;
      title->outlineColor = {0, 0, 0, 1};
      windowtest::addImage(s, board.window, "Close", {0, -200}, {300, 100}, {0.2f, 0.6f, 0.2f, 1});
      board.score = windowtest::addWidget(s, canvas, "Score", {0, -300}, {700, 120})->addComponent<Text>();
      board.score->text = "SCORE 0123";
      board.score->fontSize = 64;
      board.score->color = {1, 1, 1, 1};
      for (int k = 0; k < 3; ++k) {
        Image* star = windowtest::addImage(s, canvas, "Star" + std::to_string(k), {-200.f + 200.f * k, -500},
                                           {120, 120}, {0.3f, 0.3f, 0.3f, 1});
        if (k == 1) board.star = star;
      }
      board.square = windowtest::addWidget(s, canvas, "Square", {-400, -800}, {40, 40});
      board.square->addComponent<Image>()->color = {1, 0.8f, 0, 1};
      GameObject* ring = windowtest::addWidget(s, canvas, "Ring", {0, 0}, {9000, 9000});
      board.ring = ring->getComponent<UIRect>();
      Image* ringImage = ring->addComponent<Image>();
      ringImage->sprite = ringSprite();
      ringImage->color = {1, 1, 1, 1};
    });
  }

  // Enough frames for the kept picture to hold the screen as it is, and for the wall to settle
  // into the scenery layer.
  void settle() {
    for (int i = 0; i < SettleTracker::kSettleFrames + 3; ++i) engine().frame(windowtest::kFrame);
  }

  // The next frame: the picture as the kept way leaves it, then the same state drawn in full
  // straight into the window (with the same detail of round shapes: the straightforward way's
  // finer spheres are compared in the frame cost tests).
  std::pair<Picture, Picture> nextFrame(const std::string& name) {
    engine().frame(windowtest::kFrame);
    usedKept = renderer().usedKeptFrame();
    usedLayer = renderer().usedSceneryLayer();
    redrawn = renderer().redrawnPixels();
    Picture kept = windowPicture();
    renderer().setKeptFrame(false);
    Picture plain = windowPicture();
    renderer().setKeptFrame(true);
    kept.save(name + ".kept");
    plain.save(name + ".plain");
    return {kept, plain};
  }

  bool usedKept = false;
  bool usedLayer = false;
  std::int64_t redrawn = 0;
};

TEST_F(KeptFrame, AFrameWhereNothingChangedDrawsNothingAgain) {
  settle();
  auto [kept, plain] = nextFrame(testName());
  EXPECT_TRUE(usedKept);
  EXPECT_EQ(redrawn, 0);
  EXPECT_EQ(differing(kept, plain), 0);
}

// Each change on a picture at rest: the next frame must match a full draw to the pixel, and be
// drawn again only in part (the change shows, and it is small).
TEST_F(KeptFrame, EveryChangeMatchesAFullDraw) {
  struct Case {
    const char* name;
    std::function<void(Board&)> change;
  };
  const Case cases[] = {
      {"one_digit_of_a_text", [](Board& b) { b.score->text = "SCORE 0124"; }},
      {"a_star_turns_on",
       [](Board& b) {
         b.star->color = {1, 0.85f, 0.1f, 1};
       }},
      {"a_colour_changes_a_little",
       [](Board& b) {
         b.star->color = {0.3f, 0.3f, 0.34f, 1};
       }},
      {"a_window_closes", [](Board& b) { b.window->setActive(false); }},
      {"a_square_moves_by_one_pixel",
       [](Board& b) {
         b.square->transform().setLocalPosition({-398, -800, 0});
       }},
      {"a_square_goes_out_of_sight", [](Board& b) { b.square->setActive(false); }},
      {"a_ball_moves_behind_the_interface",
       [](Board& b) {
         b.ball->transform().setLocalPosition({0.3f, -3, 8});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(engine().loadScene("Fixture"));
    settle();
    Picture before = windowPicture();
    c.change(board);
    auto [kept, plain] = nextFrame(testName() + "." + c.name);
    EXPECT_TRUE(usedKept);
    EXPECT_TRUE(usedLayer) << "the settled wall is not taken from the layer";
    EXPECT_GT(redrawn, 0);
    EXPECT_LT(redrawn, 540 * 960 / 2) << "a small change is drawn again in full";
    EXPECT_GT(differing(before, plain), 0) << "the change does not show";
    EXPECT_EQ(differing(kept, plain), 0);
  }
}

// A ring closing in from far beyond the screen (as the countdown's does): while all of it is
// off the screen its changes draw nothing again; once it comes in, it is drawn as a full draw.
TEST_F(KeptFrame, ARingBeyondTheScreenCostsNothingUntilItComesIn) {
  settle();
  for (float size : {8000.f, 7000.f, 6000.f}) {
    SCOPED_TRACE(size);
    board.ring->size = {size, size};
    auto [kept, plain] = nextFrame(testName() + "." + std::to_string(static_cast<int>(size)));
    EXPECT_TRUE(usedKept);
    EXPECT_EQ(redrawn, 0);
    EXPECT_EQ(differing(kept, plain), 0);
  }
  Picture before = windowPicture();
  for (float size : {1600.f, 1500.f}) {
    SCOPED_TRACE(size);
    board.ring->size = {size, size};
    auto [kept, plain] = nextFrame(testName() + "." + std::to_string(static_cast<int>(size)));
    EXPECT_GT(differing(before, plain), 0) << "the ring does not show";
    EXPECT_EQ(differing(kept, plain), 0);
  }
}

// Changes of the whole picture: another scene, another window size (with bars), the view moving.
TEST_F(KeptFrame, WholePictureChangesMatchAFullDraw) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"scene_change", [this] { ASSERT_TRUE(engine().loadScene("Other")); }},
      {"resize_with_bars",
       [this] {
         SDL_SetWindowSize(face().window().sdl(), 700, 960);
         face().pumpEvents(false);
       }},
      {"camera_moves",
       [this] {
         engine().scene()->find("Main Camera")->transform().setLocalPosition({0.2f, 0, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_SetWindowSize(face().window().sdl(), 540, 960);
    face().pumpEvents(false);
    ASSERT_TRUE(engine().loadScene("Fixture"));
    settle();
    Picture before = windowPicture();
    c.change();
    // The frame of the change, and the frames after it once it holds still again.
    for (int frame = 0; frame < 3; ++frame) {
      auto [kept, plain] = nextFrame(testName() + "." + c.name + "." + std::to_string(frame));
      EXPECT_GT(differing(before, plain), 0) << "the change does not show";
      EXPECT_EQ(differing(kept, plain), 0) << "frame " << frame;
    }
    EXPECT_TRUE(usedKept);
    EXPECT_EQ(redrawn, 0);
  }
}

// A full-screen picture over everything (the house video's): what an opaque one hides is not
// drawn, and the picture is the same as with it drawn. One that lets a little through, or falls a
// pixel short of an edge, hides nothing.
TEST_F(KeptFrame, AnOpaqueCoverOfTheWholeScreenLeavesWhatItHidesUndrawn) {
  struct Case {
    const char* name;
    Vec2 at, size;
    float alpha;
    bool hides;
  };
  const Case cases[] = {
      {"opaque_over_all", {0, 0}, {1080, 1920}, 1.f, true},
      {"lets_a_little_through", {0, 0}, {1080, 1920}, 0.99f, false},
      {"a_pixel_short_on_the_left", {1, 0}, {1078, 1920}, 1.f, false},
      {"a_pixel_short_at_the_top", {0, -1}, {1080, 1918}, 1.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(engine().loadScene("Fixture"));
    settle();
    GameObject* canvas = windowtest::addCanvas(*engine().scene(), "Cover", 10);
    windowtest::addImage(*engine().scene(), canvas, "Film", c.at, c.size, {0.2f, 0.5f, 0.3f, c.alpha});
    for (int frame = 0; frame < 3; ++frame) {
      engine().frame(windowtest::kFrame);
      // The world reaches the picture by its triangles or by the scenery layer's copy.
      const bool worldDrawn = renderer().worldTriangles() > 0 || renderer().usedSceneryLayer();
      if (c.hides) {
        EXPECT_FALSE(worldDrawn) << "frame " << frame << ": the hidden world is drawn";
      } else if (frame == 0) {
        EXPECT_TRUE(worldDrawn) << "what shows through is not drawn";
      }
      Picture kept = windowPicture();
      renderer().setKeptFrame(false);
      Picture plain = windowPicture();
      renderer().setKeptFrame(true);
      EXPECT_EQ(differing(kept, plain), 0) << "frame " << frame;
    }
    if (c.hides) {
      // Against the straightforward way, which draws everything beneath: the same picture.
      Picture cheap = windowPicture();
      renderer().setStraightforward(true);
      Picture everything = windowPicture();
      EXPECT_GT(renderer().worldTriangles(), 0u) << "the straightforward way skips the world";
      renderer().setStraightforward(false);
      EXPECT_EQ(differing(cheap, everything), 0);
    }
  }
}

// A film of opaque layers stacked over the screen, with see-through panels, a picture and text
// between and over them (the house video's kind of picture): drawn without what its opaque
// pieces hide, it is the same picture as every piece blended over the last in order, at rest
// and while its layers move.
TEST_F(KeptFrame, AFilmWithoutItsHiddenPartsLooksAsDrawnWhole) {
  Scene& s = *engine().scene();
  GameObject* film = windowtest::addCanvas(s, "Film", 10);
  windowtest::addImage(s, film, "Sky", {0, 100}, {1080, 1700}, {0.4f, 0.6f, 0.9f, 1});
  Image* haze = windowtest::addImage(s, film, "Haze", {0, 300}, {900, 600}, {1, 1, 1, 0.4f});
  // A smooth picture, half of it under the block: what is left of it must sample the picture
  // where the whole did.
  auto ramp = std::make_shared<Sprite>();
  ramp->name = "ramp";
  ramp->width = ramp->height = 16;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      for (int c : {x * 16, y * 16, 255 - x * 8, 255}) ramp->rgba.push_back(static_cast<std::uint8_t>(c));
  windowtest::addImage(s, film, "Picture", {-330, 500}, {330, 270}, {1, 1, 1, 1})->sprite = ramp;
  GameObject* block = windowtest::addWidget(s, film, "Block", {-200, 0}, {500, 900});
  block->addComponent<Image>()->color = {0.5f, 0.3f, 0.2f, 1};
  // Drawn after the block, a see-through panel hides nothing of it.
  windowtest::addImage(s, film, "Glass", {-100, -300}, {420, 200}, {0.9f, 0.9f, 1, 0.5f});
  windowtest::addImage(s, film, "Ground", {0, -700}, {1080, 600}, {0.4f, 0.4f, 0.4f, 1});
  Text* line = windowtest::addWidget(s, film, "Line", {0, -650}, {900, 160})->addComponent<Text>();
  line->text = "HIT ZERO";
  line->fontSize = 96;
  line->color = {1, 0.9f, 0.2f, 1};
  windowtest::addImage(s, film, "Badge", {300, -650}, {200, 120}, {0.1f, 0.1f, 0.2f, 1});
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    if (frame >= 2) {
      // The layers move, as a film's do, by fractions of a pixel: the box drawn again is most of
      // the picture, and the cuts fall inside pixels.
      block->transform().setLocalPosition({-200.f + 30.3f * static_cast<float>(frame), 0.4f, 0});
      haze->color.a = 0.3f + 0.1f * static_cast<float>(frame);
    }
    engine().frame(windowtest::kFrame);
    // Frame 1 changes nothing: the kept picture is copied and no interface is drawn.
    EXPECT_EQ(renderer().usedInterfaceCut(), frame != 1);
    Picture cut = windowPicture();
    // The same state drawn in full, every piece whole.
    renderer().setInterfaceCut(false);
    renderer().setKeptFrame(false);
    Picture whole = windowPicture();
    EXPECT_FALSE(renderer().usedInterfaceCut());
    renderer().setKeptFrame(true);
    renderer().setInterfaceCut(true);
    cut.save(testName() + "." + std::to_string(frame) + ".cut");
    EXPECT_EQ(differing(cut, whole), 0);
  }
}

}  // namespace
