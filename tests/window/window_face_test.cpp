// The window around the game: the letterbox at any window shape, pointer input through it,
// captures of the last drawn frame, and the engine's house adverts drawn over the game.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <SDL2/SDL.h>

#include <set>
#include <tuple>

#include "platform/device.h"
#include "platform/mesh_renderer.h"
#include "platform/window/advert_overlay.h"
#include "platform/window/banner_strip.h"
#include "platform/window/game_pads.h"
#include "platform/window/game_window.h"
#include "platform/window/letterbox.h"
#include "platform/window/window_pointers.h"
#include "support/window_fixture.h"

namespace {

using namespace platform;
using windowtest::Picture;
using windowtest::Rgb;
using windowtest::WindowTest;

const Color kSky{0.2f, 0.3f, 0.5f, 1};
const Rgb kSkyRgb = windowtest::rgbOf(kSky);

TEST(Letterbox, FitsTheLargestPortraitRectangleInTheMiddle) {
  struct Case {
    int w, h;
    PixelRect want;
  };
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960}},    {1600, 900, {547, 0, 506, 900}}, {1080, 1000, {258, 0, 563, 1000}},
      {540, 1200, {0, 120, 540, 960}}, {9, 16, {0, 0, 9, 16}},          {0, 0, {0, 0, 1, 1}}};
  for (const Case& c : cases) EXPECT_EQ(letterbox(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(Letterbox, MapsWindowPointsToViewportPixelsFromTheBottomLeft) {
  // A high-density window: 800x450 units, 1600x900 pixels, the picture between side bars.
  ViewportMapping m{800, 450, 1600, 900, letterbox(1600, 900)};
  struct Case {
    float x, y;
    Vec2 want;
  };
  const Case cases[] = {{273.5f, 450, {0, 0}},    // bottom-left corner of the picture
                        {400, 225, {253, 450}},   // the centre
                        {526.5f, 0, {506, 900}},  // top-right corner
                        {0, 225, {-547, 450}},    // in the left bar: still mapped
                        {800, 450, {1053, 0}}};   // bottom-right of the window
  for (const Case& c : cases) {
    Vec2 got = m.toViewport(c.x, c.y);
    EXPECT_NEAR(got.x, c.want.x, 0.01f) << c.x << "," << c.y;
    EXPECT_NEAR(got.y, c.want.y, 0.01f) << c.x << "," << c.y;
  }
}

TEST(WindowPointers, EachFingerAndTheMouseIsItsOwnPointerAndMadeUpMouseEventsNever) {
  using S = RawPointer::Source;
  using A = RawPointer::Action;
  using K = PointerEvent::Kind;
  struct Step {
    RawPointer raw;
    std::optional<K> want;
    int pointer;
  };
  ViewportMapping m{100, 100, 100, 100, {0, 0, 100, 100}};
  const Step steps[] = {
      {{S::TouchMouse, A::Down, 1, 0, 10, 10}, std::nullopt, 0},  // SDL's copy of a touch
      {{S::Finger, A::Down, 1, 7, 0.5f, 0.5f}, K::Down, 1},
      {{S::Finger, A::Down, 1, 8, 0.1f, 0.1f}, K::Down, 2},  // a second finger
      {{S::Mouse, A::Down, 1, 0, 5, 5}, K::Down, 0},         // the mouse while fingers are down
      {{S::Finger, A::Move, 1, 8, 0.2f, 0.2f}, K::Move, 2},
      {{S::Finger, A::Move, 1, 7, 0.6f, 0.5f}, K::Move, 1},
      {{S::Finger, A::Move, 1, 9, 0.6f, 0.5f}, std::nullopt, 0},  // a finger that is not down
      {{S::Finger, A::Up, 1, 7, 0.6f, 0.5f}, K::Up, 1},
      {{S::Finger, A::Down, 1, 9, 0.3f, 0.3f}, K::Down, 1},  // takes the lowest number free
      {{S::Finger, A::Up, 1, 8, 0.2f, 0.2f}, K::Up, 2},
      {{S::Finger, A::Up, 1, 8, 0.2f, 0.2f}, std::nullopt, 0},  // lifted twice
      {{S::Mouse, A::Down, 3, 0, 5, 5}, std::nullopt, 0},       // the right button
      {{S::Mouse, A::Up, 1, 0, 5, 5}, K::Up, 0},
      {{S::Mouse, A::Up, 1, 0, 5, 5}, std::nullopt, 0},  // released twice
  };
  WindowPointers pointers;
  int i = 0;
  for (const Step& s : steps) {
    auto got = pointers.translate(s.raw, m);
    ASSERT_EQ(got.has_value(), s.want.has_value()) << "step " << i;
    if (got) {
      EXPECT_EQ(got->kind, *s.want) << "step " << i;
      EXPECT_EQ(got->pointer, s.pointer) << "step " << i;
    }
    ++i;
  }
  // A finger's position is a share of the window; its time goes with it.
  RawPointer timed{S::Finger, A::Down, 1, 10, 0.25f, 0.75f};
  timed.time = 12.5;
  auto at = pointers.translate(timed, m);
  ASSERT_TRUE(at);
  EXPECT_FLOAT_EQ(at->position.x, 25);
  EXPECT_FLOAT_EQ(at->position.y, 25);
  EXPECT_EQ(at->time, 12.5);
  // After a reset (focus lost) the old fingers are gone: their lifts are ignored.
  pointers.reset();
  EXPECT_FALSE(pointers.translate({S::Finger, A::Up, 1, 9, 0.3f, 0.3f}, m));
  EXPECT_EQ(pointers.fingersDown(), 0u);
}

TEST(WindowPointers, AStormOfFingersIsCappedAndTheLiftsStillMatch) {
  using S = RawPointer::Source;
  using A = RawPointer::Action;
  ViewportMapping m{100, 100, 100, 100, {0, 0, 100, 100}};
  WindowPointers pointers;
  int accepted = 0;
  for (int f = 0; f < 100; ++f)
    if (pointers.translate({S::Finger, A::Down, 1, f, 0.5f, 0.5f}, m)) ++accepted;
  EXPECT_EQ(accepted, static_cast<int>(WindowPointers::kMaxFingers));
  int lifted = 0;
  for (int f = 0; f < 100; ++f)
    if (auto e = pointers.translate({S::Finger, A::Up, 1, f, 0.5f, 0.5f}, m)) {
      ++lifted;
      EXPECT_LT(e->pointer, kKeyPointerBase);
    }
  EXPECT_EQ(lifted, accepted);
}

// A scene with a button at a known place on its canvas, counting clicks.
class WideWindow : public WindowTest {
 protected:
  static constexpr Vec2 kButtonAt{300, -500}, kButtonSize{200, 200};
  int clicks = 0;
  Rect button;

  void SetUp() override {
    open(1600, 900);
    show([this](Scene& s) {
      windowtest::addCamera(s, {}, kSky);
      auto* img =
          windowtest::addImage(s, windowtest::addCanvas(s), "Button", kButtonAt, kButtonSize, {1, 0, 0, 1});
      img->gameObject().addComponent<Button>()->onClick = [this] { ++clicks; };
    });
    frames(1);
    button = engine().scene()->find("Button")->getComponent<UIRect>()->screenRect();
  }

  // The window point (units from the top-left) over a viewport point.
  Vec2 windowPoint(Vec2 viewport) const {
    const ViewportMapping& m = face().mapping();
    return {viewport.x + static_cast<float>(m.viewport.x),
            static_cast<float>(m.drawableH) - (viewport.y + static_cast<float>(m.viewport.y))};
  }
  const WindowFace& face() const { return const_cast<WideWindow*>(this)->WindowTest::face(); }
};

TEST_F(WideWindow, TheViewportSitsCentredBetweenBlackBars) {
  EXPECT_EQ(engine().device().screenWidth(), 506);
  EXPECT_EQ(engine().device().screenHeight(), 900);
  Picture w = windowPicture();
  w.save(testName());
  ASSERT_EQ(w.width, 1600);
  ASSERT_EQ(w.height, 900);
  EXPECT_EQ(w.countNear({0, 0, 547, 900}, {0, 0, 0}, 0), 547 * 900);
  EXPECT_EQ(w.countNear({1053, 0, 547, 900}, {0, 0, 0}, 0), 547 * 900);
  EXPECT_EQ(w.countNear({547, 0, 506, 900}, kSkyRgb, 2) + w.countNear({547, 0, 506, 900}, {255, 0, 0}, 2),
            506 * 900);
  // The button: where the canvas puts it, shifted by the bar.
  EXPECT_TRUE(windowtest::near(w.at(547 + button.x + button.w / 2, button.y + button.h / 2), {255, 0, 0}, 2));
}

TEST_F(WideWindow, APressInTheWindowLandsOnTheCanvasPoint) {
  using S = RawPointer::Source;
  using A = RawPointer::Action;
  Vec2 centre{button.x + button.w / 2, button.y + button.h / 2};
  Vec2 on = windowPoint(centre), off = windowPoint({centre.x - button.w, centre.y});
  struct Case {
    const char* name;
    std::vector<RawPointer> events;
    int clicks;
  };
  const Case cases[] = {
      {"mouse click", {{S::Mouse, A::Down, 1, 0, on.x, on.y}, {S::Mouse, A::Up, 1, 0, on.x, on.y}}, 1},
      {"finger tap",
       {{S::Finger, A::Down, 1, 4, on.x / 1600, on.y / 900},
        {S::Finger, A::Up, 1, 4, on.x / 1600, on.y / 900}},
       1},
      {"touch copied as mouse",
       {{S::TouchMouse, A::Down, 1, 0, on.x, on.y}, {S::TouchMouse, A::Up, 1, 0, on.x, on.y}},
       0},
      {"beside the button",
       {{S::Mouse, A::Down, 1, 0, off.x, off.y}, {S::Mouse, A::Up, 1, 0, off.x, off.y}},
       0},
      {"in the black bar", {{S::Mouse, A::Down, 1, 0, 100, on.y}, {S::Mouse, A::Up, 1, 0, 100, on.y}}, 0},
  };
  for (const Case& c : cases) {
    clicks = 0;
    for (const RawPointer& e : c.events) {
      WindowTest::face().pointer(e);
      frames(1);
    }
    EXPECT_EQ(clicks, c.clicks) << c.name;
  }
  // The bar maps to negative viewport x: the game hears the press, off its screen.
  WindowTest::face().pointer({S::Mouse, A::Down, 1, 0, 100, on.y});
  frames(1);
  EXPECT_LT(engine().input().position().x, 0);
  EXPECT_NEAR(engine().input().position().y, centre.y, 1);
}

// What the desktop reports goes through the face's event pump: a press is stamped with the
// moment SDL queued it, on the clock frames start by, and losing the focus ends every press held
// without a click.
TEST_F(WideWindow, APumpedPressIsStampedAndAFocusLossReleasesItWithoutAClick) {
  int ups = 0;
  double stamped = -1;
  auto* hooks = engine().scene()->find("Button")->addComponent<PointerHooks>();
  hooks->add(PointerEventType::Down, [&] { stamped = engine().input().sinceLastFrame(); });
  hooks->add(PointerEventType::Up, [&] { ++ups; });
  Vec2 on = windowPoint({button.x + button.w / 2, button.y + button.h / 2});
  const double frameStart = face().now();
  engine().frame(windowtest::kFrame, frameStart);
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.windowID = WindowTest::face().window().id();
  down.button.which = 0;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.state = SDL_PRESSED;
  down.button.x = static_cast<int>(on.x);
  down.button.y = static_cast<int>(on.y);
  const double before = face().now();
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  WindowTest::face().pumpEvents();
  const double after = face().now();
  engine().frame(after - frameStart, after);  // however long the pump took on a loaded machine
  ASSERT_GE(stamped, 0);
  // SDL's stamp is whole milliseconds: the moment is known to within one of them.
  EXPECT_GE(stamped, before - frameStart - 0.001);
  EXPECT_LE(stamped, after - frameStart);
  EXPECT_TRUE(engine().input().held());
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.windowID = WindowTest::face().window().id();
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  ASSERT_EQ(SDL_PushEvent(&lost), 1);
  WindowTest::face().pumpEvents();
  frames(1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(engine().input().held());
  // The mouse's own release, arriving later, is nothing to the game.
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.state = SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&up), 1);
  WindowTest::face().pumpEvents();
  frames(1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(clicks, 0);
}

// The press that brings the window back into focus (after the picture viewer a share opens, say)
// reaches the game like any other: SDL passes it on only with this hint set.
TEST_F(WideWindow, TheClickThatFocusesTheWindowIsPassedOn) {
  const char* hint = SDL_GetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
  ASSERT_NE(hint, nullptr);
  EXPECT_STREQ(hint, "1");
}

// A page no program on the desktop took is told at the top of the window, in the player's
// language; the review's software-centre page by what is missing.
TEST_F(WideWindow, APageNoProgramTookIsToldOnTheScreen) {
  ASSERT_TRUE(engine().device().onUrlNotOpened);
  struct Case {
    const char* language;
    const char* url;
    const char* headline;
  };
  const Case cases[] = {
      {"English", "appstream:com.brakkon.Brakkon", "No software centre to open"},
      {"Japanese", "appstream:com.brakkon.Brakkon", "ソフトウェアセンターがありません"},
      {"English", "https://brakkon.example/", "The page could not be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    engine().device().setSystemLanguage(c.language);
    engine().device().onUrlNotOpened(c.url);
    EXPECT_TRUE(WindowTest::face().shareNotice().active());
    EXPECT_EQ(WindowTest::face().shareNotice().headline(), c.headline);
  }
  engine().device().setSystemLanguage("English");
}

// Keys and pad buttons reach the game through the pump as presses where the game says their
// action lands; the desktop's key repeat and keys that do not play add nothing.
TEST_F(WideWindow, KeysAndPadButtonsPressWhereTheGameSaysAndRepeatsAddNothing) {
  std::vector<KeyAction> asked;
  const Vec2 centre{button.x + button.w / 2, button.y + button.h / 2};
  engine().keyTarget = [&](KeyAction a) -> std::optional<Vec2> {
    asked.push_back(a);
    return centre;
  };
  const std::uint32_t window = WindowTest::face().window().id();
  auto key = [&](SDL_Keycode sym, bool down, bool repeat) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  struct Case {
    const char* name;
    std::vector<std::tuple<SDL_Keycode, bool, bool>> keys;  // key, down, repeat
    int clicks;
    std::vector<KeyAction> asked;
  };
  const Case cases[] = {
      {"space", {{SDLK_SPACE, true, false}, {SDLK_SPACE, false, false}}, 1, {KeyAction::Tap}},
      {"enter held with the desktop's repeats",
       {{SDLK_RETURN, true, false},
        {SDLK_RETURN, true, true},
        {SDLK_RETURN, true, true},
        {SDLK_RETURN, false, false}},
       1,
       {KeyAction::Tap}},
      {"escape", {{SDLK_ESCAPE, true, false}, {SDLK_ESCAPE, false, false}}, 1, {KeyAction::Close}},
      {"the arrows",
       {{SDLK_LEFT, true, false},
        {SDLK_LEFT, false, false},
        {SDLK_RIGHT, true, false},
        {SDLK_RIGHT, false, false}},
       2,
       {KeyAction::Left, KeyAction::Right}},
      {"a key that does not play", {{SDLK_a, true, false}, {SDLK_a, false, false}}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    asked.clear();
    for (const auto& [sym, down, repeat] : c.keys) key(sym, down, repeat);
    WindowTest::face().pumpEvents();
    frames(1);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(asked, c.asked);
    EXPECT_FALSE(engine().input().held());
  }
  // A pad's south button taps.
  clicks = 0;
  asked.clear();
  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  pad.cbutton.which = 3;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  pad.cbutton.state = SDL_PRESSED;
  ASSERT_EQ(SDL_PushEvent(&pad), 1);
  pad.type = SDL_CONTROLLERBUTTONUP;
  pad.cbutton.state = SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&pad), 1);
  WindowTest::face().pumpEvents();
  frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(asked, std::vector<KeyAction>{KeyAction::Tap});
  // A key held while the window loses the focus is released with the rest, without a click.
  key(SDLK_SPACE, true, false);
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.windowID = window;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  ASSERT_EQ(SDL_PushEvent(&lost), 1);
  key(SDLK_SPACE, false, false);
  clicks = 0;
  WindowTest::face().pumpEvents();
  frames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(engine().input().held());
  engine().keyTarget = nullptr;
}

TEST(GamePads, ButtonsPlayAsTheKeysAndEachHasItsOwnSource) {
  struct Case {
    int button;
    std::optional<KeyAction> action;
  };
  const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, KeyAction::Tap},
                        {SDL_CONTROLLER_BUTTON_B, KeyAction::Close},
                        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyAction::Left},
                        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyAction::Left},
                        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyAction::Right},
                        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyAction::Right},
                        {SDL_CONTROLLER_BUTTON_X, std::nullopt},
                        {SDL_CONTROLLER_BUTTON_DPAD_UP, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(GamePads::actionOf(c.button), c.action) << c.button;
  std::set<int> sources;
  for (std::int32_t pad : {0, 1, 7})
    for (int b :
         {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}) {
      const int s = GamePads::sourceOf(pad, b);
      EXPECT_GE(s, 100) << "above the keyboard's sources";
      EXPECT_LT(kKeyPointerBase + s, kKeyPointerBase + 100 + 16 * 32);
      sources.insert(s);
    }
  EXPECT_EQ(sources.size(), 9u);
}

TEST_F(WideWindow, ACaptureWritesTheLastDrawnFrameTopRowFirst) {
  Picture drawn = frames(1);
  engine().device().captureScreenshot("shots/capture.png");
  frames(1);
  std::filesystem::path file = dataFolder() / "shots" / "capture.png";
  int w = 0, h = 0, n = 0;
  stbi_uc* png = stbi_load(file.c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(png) << file;
  std::vector<std::uint8_t> px(png, png + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(png);
  drawn.save(testName());
  EXPECT_EQ(w, 506);
  EXPECT_EQ(h, 900);
  EXPECT_EQ(px, drawn.rgba);
  // The button sits in the lower half: its rows come late in the file.
  Picture fromFile{w, h, px};
  EXPECT_TRUE(
      windowtest::near(fromFile.at(button.x + button.w / 2, button.y + button.h / 2), {255, 0, 0}, 2));
  std::size_t lowRow = static_cast<std::size_t>(h - 1 - static_cast<int>(button.y + button.h / 2));
  std::size_t i =
      (lowRow * static_cast<std::size_t>(w) + static_cast<std::size_t>(button.x + button.w / 2)) * 4;
  EXPECT_EQ(px[i], 255);
  EXPECT_EQ(px[i + 2], 0);
}

class HouseAdverts : public WideWindow {
 protected:
  std::vector<ShowResult> results;
  void showVideo() {
    engine().video().initialize("house", true);
    engine().video().show("rewardedVideo", [this](ShowResult r) { results.push_back(r); });
  }
  void tapSkip() {
    const ViewportMapping& m = WideWindow::face().mapping();
    Rect skip = AdvertOverlay::skipButton(m.viewport.w, m.viewport.h);
    Vec2 at = windowPoint({skip.x + skip.w / 2, skip.y + skip.h / 2});
    WindowTest::face().pointer({RawPointer::Source::Mouse, RawPointer::Action::Down, 1, 0, at.x, at.y});
    WindowTest::face().pointer({RawPointer::Source::Mouse, RawPointer::Action::Up, 1, 0, at.x, at.y});
  }
};

TEST_F(HouseAdverts, TheVideoCoversTheGameForFiveSecondsThenFinishes) {
  showVideo();
  Picture shown = frames(1, 0.25);
  shown.save(testName());
  // The game's button is hidden under the panel; the title is there in white.
  Rgb under = shown.at(button.x + button.w / 2, button.y + button.h / 2);
  EXPECT_LT(under.r, 40);
  EXPECT_GT(shown.count({0, 700, 506, 200}, [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; }),
            500);
  frames(14, 0.3);  // 4.45 s in all
  EXPECT_TRUE(results.empty());
  frames(3, 0.3);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], ShowResult::Finished);
  Picture after = frames(1);
  EXPECT_TRUE(windowtest::near(after.at(button.x + button.w / 2, button.y + button.h / 2), {255, 0, 0}, 2));
}

TEST_F(HouseAdverts, SkipWorksOnlyAfterTwoSecondsAndTheGameHearsNoTaps) {
  showVideo();
  frames(5, 0.3);  // 1.5 s (a frame reports a third of a second at most)
  tapSkip();
  frames(1, 0.1);
  EXPECT_TRUE(results.empty());
  // A tap on the game's button while the video shows goes to the video, not the game.
  Vec2 at = windowPoint({button.x + button.w / 2, button.y + button.h / 2});
  WindowTest::face().pointer({RawPointer::Source::Mouse, RawPointer::Action::Down, 1, 0, at.x, at.y});
  WindowTest::face().pointer({RawPointer::Source::Mouse, RawPointer::Action::Up, 1, 0, at.x, at.y});
  frames(3, 0.2);  // 2.2 s
  Picture skippable = frames(1, 0.05);
  skippable.save(testName());
  EXPECT_EQ(clicks, 0);
  tapSkip();
  frames(2);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], ShowResult::Skipped);
}

TEST_F(HouseAdverts, ASecondVideoWhileOneShowsFailsAndTheFirstPlaysOn) {
  showVideo();
  frames(1, 0.3);
  engine().video().show("rewardedVideo", [this](ShowResult r) { results.push_back(r); });
  frames(1, 0.3);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], ShowResult::Failed);
  EXPECT_TRUE(WindowTest::face().advert().active());
  frames(16, 0.3);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1], ShowResult::Finished);
}

TEST_F(HouseAdverts, TheConsolesOutcomeEndsAVideoThatRunsOut) {
  engine().video().outcome = ShowResult::Failed;
  showVideo();
  frames(18, 0.3);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], ShowResult::Failed);
}

TEST_F(HouseAdverts, AVisibleBannerIsAStripAtTheBottom) {
  Picture before = frames(1);
  engine().banner().load("house-banner", 320, 50, "bottom", {});
  Picture p = frames(1);
  p.save(testName());
  // Two reference units a banner unit: the 320 x 50 banner is 640 x 100 of the 1080 x 1920 screen.
  Rect strip = BannerStrip::area(506, 900);
  EXPECT_NEAR(strip.w, 640 * 506.f / 1080, 0.5f);
  EXPECT_NEAR(strip.h, 100 * 506.f / 1080, 0.5f);
  EXPECT_NEAR(strip.x + strip.w / 2, 253, 0.5f);
  EXPECT_EQ(strip.y, 0);
  EXPECT_NE(p.rgba, before.rgba);
  // Its gold border, its text in white, and the sky just above it.
  EXPECT_TRUE(windowtest::near(p.at(strip.x + 0.5f, strip.y + strip.h / 2), {242, 191, 26}, 3));
  EXPECT_GT(p.count(strip, [](const Rgb& c) { return c.r > 180 && c.g > 180 && c.b > 180; }), 20);
  EXPECT_TRUE(windowtest::near(p.at(strip.x + strip.w / 2, strip.y + strip.h + 3), kSkyRgb, 2));
}

}  // namespace

namespace {

using namespace platform;

// The same frame on either kind of context: desktop OpenGL 3.3 core, or the ES 3.0 fallback.
class Contexts : public windowtest::WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Contexts, DrawShapesImagesAndTextAlike) {
  open(540, 960, false, GetParam());
  EXPECT_EQ(face().es(), GetParam());
  Camera* camera = nullptr;
  show([&](Scene& s) {
    camera = windowtest::addCamera(s, {}, {0.2f, 0.3f, 0.5f, 1})->getComponent<Camera>();
    GameObject* cube = s.createObject("Cube");
    cube->transform().setLocalPosition({0, 1, 6});
    auto* m = cube->addComponent<MeshRenderer>();
    m->color = {0.8f, 0.3f, 0.2f, 1};
    GameObject* canvas = windowtest::addCanvas(s);
    windowtest::addImage(s, canvas, "Patch", {0, -600}, {200, 200}, {0, 1, 0.5f, 1});
    auto* t = windowtest::addWidget(s, canvas, "Label", {0, -300}, {800, 120})->addComponent<Text>();
    t->text = "Brakkon ブラッコン";
    t->color = {1, 1, 1, 1};
  });
  Picture p = frames(1);
  p.save(testName());
  Vec3 cube = camera->worldToScreenPoint({0, 1, 6});
  Rgb c = p.at(cube.x, cube.y);
  EXPECT_GT(c.r, 110);
  EXPECT_GT(c.r, c.g + 40);
  EXPECT_TRUE(windowtest::near(p.at(270, 180), {0, 255, 128}, 2));
  EXPECT_GT(p.count({0, 300, 540, 60}, [](const Rgb& x) { return x.r > 200 && x.g > 200 && x.b > 200; }),
            300);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Contexts, ::testing::Values(false, true),
                         [](const auto& suite) { return std::string(suite.param ? "es3" : "core33"); });

}  // namespace
