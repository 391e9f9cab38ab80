// The cheaper way of drawing a frame (through the kept picture, or straight into the window with
// settled scenery from the scenery layer, opaque shapes front to back, round shapes as fine as
// their size on screen needs) against the
// straightforward way (everything every frame, in scene order, at full detail), drawn on the
// same state: the pictures match within a small tolerance, in the game's own scenes and in
// small scenes built to catch a stale layer, a wrong depth restore or a wrong draw order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/content.h"
#include "game/game_script.h"
#include "platform/animation.h"
#include "platform/device.h"
#include "platform/mesh_renderer.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/shape_meshes.h"
#include "support/window_fixture.h"

namespace {

using namespace platform;
using windowtest::Picture;

// How far two pictures of the same state are apart.
struct Difference {
  int largest = 0;  // the largest channel difference of any pixel
  int beyond = 0;   // pixels with a channel more than kShade apart
  int total = 0;
};

// Shading differs a little where a round shape has fewer slices (it is lit at its corners), and
// an outline moves by at most a third of a pixel: a few levels on many pixels, more on few.
constexpr int kShade = 24;

// Also leaves a picture of where they differ: white beyond kShade, grey for any difference.
Difference compare(const Picture& a, const Picture& b, Picture* where = nullptr) {
  Difference d;
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  if (a.rgba.size() != b.rgba.size()) {
    d.largest = 255;
    d.beyond = d.total = 1;
    return d;
  }
  d.total = a.width * a.height;
  if (where) {
    where->width = a.width;
    where->height = a.height;
    where->rgba.assign(a.rgba.size(), 0);
  }
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int{a.rgba[i + c]} - int{b.rgba[i + c]}));
    d.largest = std::max(d.largest, worst);
    if (worst > kShade) ++d.beyond;
    if (where) {
      std::uint8_t shade = worst > kShade ? 255 : worst > 0 ? 96 : 0;
      for (int c = 0; c < 4; ++c) where->rgba[i + c] = c == 3 ? 255 : shade;
    }
  }
  return d;
}

class FrameCost : public windowtest::WindowTest {
 protected:
  GlRenderer& renderer() { return face().renderer(); }

  // The state as the cheaper way draws it, then as the straightforward way does (the clocks
  // stand still between the two).
  std::pair<Picture, Picture> bothWays(const std::string& name) {
    Picture cheap;
    cheap.rgba = face().lastFrame(cheap.width, cheap.height);
    usedLayer = renderer().usedSceneryLayer();
    usedKept = renderer().usedKeptFrame();
    usedInterfaceLayer = renderer().usedInterfaceLayer();
    renderer().setStraightforward(true);
    Picture plain;
    plain.rgba = face().lastFrame(plain.width, plain.height);
    renderer().setStraightforward(false);
    cheap.save(name + ".cheap");
    plain.save(name + ".plain");
    return {cheap, plain};
  }
  void expectAlike(const std::string& name, double share = 0.0002) {
    auto [cheap, plain] = bothWays(name);
    Picture where;
    Difference d = compare(cheap, plain, &where);
    where.save(name + ".difference");
    EXPECT_LE(d.beyond, static_cast<int>(d.total * share))
        << name << ": " << d.beyond << " of " << d.total << " pixels differ by more than " << kShade
        << " (largest " << d.largest << ")";
  }
  bool usedLayer = false;
  bool usedKept = false;
  bool usedInterfaceLayer = false;
};

// The game scene through its main moments, at the phone's full size: start screen, countdown
// (enemy idling in front of the settled stage), the knock-out (ragdoll flying), the result;
// through the kept picture and straight into the window.
class GameSceneFrames : public FrameCost, public ::testing::WithParamInterface<bool> {
 protected:
  // The game scene at the phone's full size, through the kept picture or not, with the stored
  // values given; its controller, or none when it is missing.
  game::GameScript* openGameScene(const std::vector<std::pair<const char*, int>>& stored) {
    open(1080, 1920);
    renderer().setKeptFrame(GetParam());
    content::registerAll(engine());
    for (const auto& [key, value] : stored) engine().store().setInt(key, value);
    if (!engine().loadScene("GameScene")) return nullptr;
    GameObject* manager = engine().scene()->find("GameManeger");
    return manager ? manager->getComponent<game::GameScript>() : nullptr;
  }
  void run(const std::function<bool()>& cond, int max = 2000) {
    for (int i = 0; i < max && !cond(); ++i) engine().frame(windowtest::kFrame);
    ASSERT_TRUE(cond());
  }
  void press(const char* name) {
    Vec3 p = engine().scene()->findAny(name)->transform().position();
    engine().input().push({PointerEvent::Kind::Down, {p.x, p.y}});
    engine().frame(windowtest::kFrame);
    engine().input().push({PointerEvent::Kind::Up, {p.x, p.y}});
  }
};

TEST_P(GameSceneFrames, LookTheSameEitherWay) {
  const bool kept = GetParam();
  game::GameScript* g = openGameScene({{"FastPlayFlag", 0}, {"SlectedStage", 23}});
  ASSERT_NE(g, nullptr);
  frames(12);
  expectAlike(testName() + ".start");
  if (kept) {
    EXPECT_TRUE(usedKept) << "the start screen is not drawn from the kept picture";
  } else {
    EXPECT_TRUE(usedLayer) << "the start screen's scenery is not drawn from the layer";
  }

  press("gameStartHanteiPanel");
  run([&] { return g->gameReadyFlag; });
  run([&] { return g->totalTime <= 1.5f; });
  frames(1);
  expectAlike(testName() + ".countdown");
  if (!kept) {
    EXPECT_TRUE(usedLayer) << "the countdown's scenery is not drawn from the layer";
  }

  run([&] { return g->totalTime <= 0.02f; });
  press("targetObject");
  frames(6);
  expectAlike(testName() + ".knockout");

  for (int attempt = 1; attempt < 5; ++attempt) {
    run([&] { return g->rendaBoushi == 0; });
    run([&] { return g->totalTime <= 0.2f; });
    press("targetObject");
  }
  run([&] { return g->gameClearFlag; });
  frames(20);
  expectAlike(testName() + ".result");
  // The confetti changes the world all over beneath the records, which hold still. (Through the
  // kept picture the state drawn twice in a row holds still, and comes from that picture.)
  if (!kept) {
    EXPECT_TRUE(usedInterfaceLayer) << "the result's interface is not drawn from its layer";
  }
}

// The house video after a lost game: a film of opaque layers over the whole screen, drawn
// without what its layers hide, against every piece drawn whole, as it counts down, as the
// punch lands and over its end card.
TEST_P(GameSceneFrames, TheHouseVideoLooksTheSameEitherWay) {
  game::GameScript* g = openGameScene(
      {{"FastPlayFlag", 0}, {"FastTutorialFlag", 1}, {"FastReviewFlag", 1}, {"VidraAdsCount", 2}});
  ASSERT_NE(g, nullptr);
  engine().video().ready = true;
  frames(2);
  press("gameStartHanteiPanel");
  run([&] { return g->gameReadyFlag; });
  run([&] { return g->gameClearFlag; });
  frames(30);
  press("restartHanteiObject1");
  int cut = 0, shown = 0;
  for (int moment : {20, 150, 230}) {
    for (; shown < moment; ++shown) {
      frames(1);
      if (renderer().usedInterfaceCut()) ++cut;
    }
    ASSERT_TRUE(face().advert().active()) << "the house video is not playing at frame " << moment;
    expectAlike(testName() + "." + std::to_string(moment));
  }
  EXPECT_GT(cut, 0) << "nothing of the film was left out as hidden";
}

INSTANTIATE_TEST_SUITE_P(Ways, GameSceneFrames, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "kept" : "straight";
                         });

// A small street: a wall far back, a pillar near the camera, and a ball that swings from
// behind the pillar to in front of it and back, crossing the wall's depth never.
struct Street {
  GameObject* camera = nullptr;
  GameObject* wall = nullptr;
  GameObject* pillar = nullptr;
  GameObject* ball = nullptr;
};

using windowtest::addShape;

class StreetFrames : public FrameCost {
 protected:
  Street street;
  void SetUp() override {
    open(540, 960);
    // The layer is what these try; the kept picture has cases of its own below.
    renderer().setKeptFrame(false);
    show([this](Scene& s) {
      buildStreet(s);
      street.ball =
          &addShape(s, "Ball", {0, 0, 8}, MeshRenderer::Primitive::Sphere, {0.9f, 0.2f, 0.2f, 1}, {2, 2, 2})
               ->gameObject();
    });
  }
  // The camera, the wall and the pillar.
  void buildStreet(Scene& s) {
    street.camera = windowtest::addCamera(s, {0, 0, 0}, {0.3f, 0.4f, 0.6f, 1});
    using P = MeshRenderer::Primitive;
    street.wall = &addShape(s, "Wall", {0, 0, 20}, P::Box, {0.6f, 0.4f, 0.3f, 1}, {30, 30, 1})->gameObject();
    street.pillar =
        &addShape(s, "Pillar", {0.5f, 0, 8}, P::Box, {0.8f, 0.8f, 0.7f, 1}, {1.5f, 8, 1})->gameObject();
  }
  // The ball's place at a moment: in and out through the pillar's depth.
  void swingBall(int frame) {
    float t = static_cast<float>(frame) * 0.35f;
    street.ball->transform().setLocalPosition(
        {std::sin(t) * 2.5f, std::cos(t * 0.7f), 8 + std::sin(t * 1.3f) * 3});
  }
};

// The ball moves every frame while the rest settles: its depth against the pillar comes from the
// layer's depth, and the pixels stay those of the straightforward way.
// Both ways of restoring depth are tried: the copy, and the pass used where a driver refuses it.
TEST_F(StreetFrames, AMovingShapeIsHiddenBehindSettledOnesAsInTheFullDraw) {
  for (bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "depth copied" : "depth pass");
    renderer().setDepthCopy(copy);
    engine().loadScene("Fixture");
    int drawnFromLayer = 0;
    for (int frame = 0; frame < 24; ++frame) {
      swingBall(frame);
      frames(1);
      expectAlike(testName() + (copy ? ".copy." : ".pass.") + std::to_string(frame), 0);
      if (usedLayer) ++drawnFromLayer;
    }
    // Settling takes a few frames; from then on every frame comes from the layer.
    EXPECT_GE(drawnFromLayer, 24 - SettleTracker::kSettleFrames - 2);
  }
}

// Through the kept picture the ball's box is drawn again every frame: the wall and the pillar in
// it from the layer once they have settled (colour and depth), both ways of restoring depth.
TEST_F(StreetFrames, AMovingShapeThroughTheKeptPictureLooksAsInTheFullDraw) {
  renderer().setKeptFrame(true);
  engine().loadScene("Fixture");
  int drawnFromKept = 0, withLayer = 0;
  for (int frame = 0; frame < 24; ++frame) {
    swingBall(frame);
    frames(1);
    expectAlike(testName() + "." + std::to_string(frame), 0);
    if (usedKept) ++drawnFromKept;
    if (usedKept && usedLayer) ++withLayer;
  }
  EXPECT_GE(drawnFromKept, 22);
  EXPECT_GE(withLayer, 24 - SettleTracker::kSettleFrames - 2);
}

// Sparks alone moving over settled scenery are tested against the layer's depth where they are
// drawn: those behind the pillar stay hidden by it, those beside it show, as in the full draw.
TEST_F(StreetFrames, SparksBehindASettledShapeAreHiddenByItAsInTheFullDraw) {
  engine().scenes().add("Sparks", [](Scene& s) {
    windowtest::addCamera(s, {0, 0, 0}, {0.3f, 0.4f, 0.6f, 1});
    using P = MeshRenderer::Primitive;
    addShape(s, "Wall", {0, 0, 20}, P::Box, {0.6f, 0.4f, 0.3f, 1}, {30, 30, 1});
    addShape(s, "Pillar", {0.5f, 0, 8}, P::Box, {0.8f, 0.8f, 0.7f, 1}, {1.5f, 8, 1});
    GameObject* go = s.createObject("Sparks");
    go->transform().setLocalPosition({1.2f, 0, 10});
    auto* sparks = go->addComponent<ParticleEffect>();
    sparks->startColor = {1, 1, 0.2f, 1};
    sparks->size = 0.25f;
    sparks->rate = 400;
    sparks->play();
  });
  ASSERT_TRUE(engine().loadScene("Sparks"));
  int fromLayer = 0;
  for (int frame = 0; frame < SettleTracker::kSettleFrames + 12; ++frame) {
    frames(1);
    if (frame < SettleTracker::kSettleFrames + 2) continue;
    expectAlike(testName() + "." + std::to_string(frame), 0);
    if (usedLayer) ++fromLayer;
  }
  EXPECT_GE(fromLayer, 8);
  EXPECT_GT(renderer().liveParticles(), 100u);
}

// While the world changes all over (the camera sways every frame), an interface that holds still
// comes from its layer, and one that changes is drawn afresh and its layer made again: every
// frame looks as in the full draw, a half-transparent panel and text over the moving street.
TEST_F(StreetFrames, AnInterfaceOverAWorldThatMovesAllOverLooksAsInTheFullDraw) {
  Text* count = nullptr;
  Image* panel = nullptr;
  engine().scenes().add("Counted", [&](Scene& s) {
    buildStreet(s);
    GameObject* canvas = windowtest::addCanvas(s);
    panel = windowtest::addImage(s, canvas, "Panel", {0, 200}, {900, 500}, {0.1f, 0.1f, 0.2f, 0.7f});
    count = windowtest::addWidget(s, canvas, "Count", {0, 200}, {900, 300})->addComponent<Text>();
    count->fontSize = 160;
    count->color = {1, 1, 1, 1};
    count->outlineColor = {0, 0, 0, 0.95f};
    count->text = "0.02667";
  });
  ASSERT_TRUE(engine().loadScene("Counted"));
  int fromLayer = 0;
  for (int frame = 0; frame < 16; ++frame) {
    street.camera->transform().setLocalPosition({0.05f * static_cast<float>(frame % 5), 0, 0});
    if (frame == 6) count->text = "0.02668";  // one digit
    if (frame == 10) panel->color = {0.5f, 0.1f, 0.1f, 0.5f};
    if (frame == 12) count->text = "";
    frames(1);
    expectAlike(testName() + "." + std::to_string(frame), 0);
    if (usedInterfaceLayer) ++fromLayer;
  }
  // Each change costs the frame it is made on and the next: the rest come from the layer.
  EXPECT_GE(fromLayer, 8);
}

// Whatever changes what the layer shows makes the next frame right at once: the camera moving or
// turning, the view shaking, a settled shape moving, changing colour or going away.
TEST_F(StreetFrames, TheLayerIsRemadeWhenWhatItShowsChanges) {
  struct Case {
    const char* name;
    std::function<void(Street&, Engine&)> change;
  };
  const Case cases[] = {
      {"camera_moves",
       [](Street& st, Engine&) {
         st.camera->transform().setLocalPosition({0.4f, 0.1f, 0});
       }},
      {"camera_turns",
       [](Street& st, Engine&) { st.camera->transform().setLocalRotation(Quat::euler(0, 4, 0)); }},
      {"view_shakes", [](Street&, Engine& e) { e.device().vibrate(); }},
      {"pillar_moves",
       [](Street& st, Engine&) {
         st.pillar->transform().setLocalPosition({-1, 0, 8});
       }},
      {"wall_recoloured",
       [](Street& st, Engine&) {
         st.wall->getComponent<MeshRenderer>()->color = {0.2f, 0.6f, 0.3f, 1};
       }},
      {"pillar_hidden", [](Street& st, Engine&) { st.pillar->setActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine().loadScene("Fixture");
    for (int frame = 0; frame < SettleTracker::kSettleFrames + 16; ++frame) {  // a shake has faded
      swingBall(frame);
      frames(1);
    }
    Picture before;
    before.rgba = face().lastFrame(before.width, before.height);
    ASSERT_TRUE(renderer().usedSceneryLayer());
    c.change(street, engine());
    frames(1);
    expectAlike(testName() + "." + c.name, 0);
    auto [cheap, plain] = bothWays(testName() + "." + c.name + ".again");
    EXPECT_GT(compare(before, plain).beyond, 100) << "the change does not show";
  }
}

// While the view sways and everything is drawn every frame, a shape wholly outside the view
// costs no triangles, and the same shape inside it is drawn; the picture is the full draw's.
TEST_F(StreetFrames, AShapeOutsideTheViewIsNotDrawn) {
  GameObject* drone = nullptr;
  engine().scenes().add("Droned", [&](Scene& s) {
    buildStreet(s);
    drone = &addShape(s, "Drone", {}, MeshRenderer::Primitive::Sphere, {0.2f, 0.9f, 0.3f, 1}, {2, 2, 2})
                 ->gameObject();
  });
  ASSERT_TRUE(engine().loadScene("Droned"));
  frames(1);  // the scene is switched in (that frame is not drawn)
  ASSERT_NE(drone, nullptr);
  int frame = 0;
  auto trianglesWith = [&](bool active, Vec3 at) {
    drone->setActive(active);
    drone->transform().setLocalPosition(at);
    street.camera->transform().setLocalRotation(Quat::euler(0, 0.3f * static_cast<float>(++frame), 0));
    frames(1);
    EXPECT_FALSE(renderer().usedSceneryLayer());
    return renderer().worldTriangles();
  };
  const Vec3 inView{-2, 2, 12}, beside{-40, 0, 8};
  const std::size_t none = trianglesWith(false, inView);
  ASSERT_GT(none, 0u) << "the street is not drawn";
  EXPECT_GT(trianglesWith(true, inView), none);
  EXPECT_EQ(trianglesWith(true, beside), none);
  expectAlike(testName());
}

TEST(ShapeDetail, RoundShapesGetAsManySlicesAsTheirSizeOnScreenNeeds) {
  EXPECT_EQ(slicesForScreenRadius(0), kMinSlices);
  EXPECT_EQ(slicesForScreenRadius(-3), kMinSlices);
  EXPECT_EQ(slicesForScreenRadius(1e9f), kMaxSlices);
  int previous = kMinSlices;
  for (float r = 0.25f; r < 2000; r *= 1.1f) {
    int n = slicesForScreenRadius(r);
    EXPECT_EQ(n % 4, 0) << r;
    EXPECT_GE(n, previous) << r;
    EXPECT_LE(n, kMaxSlices) << r;
    // Below the full mesh the outline keeps within a third of a pixel of the true circle.
    if (n < kMaxSlices) {
      EXPECT_LE(r * (1 - std::cos(3.14159265f / static_cast<float>(n))), 0.34f) << r;
    }
    previous = n;
  }
  // A small eye is coarse, the enemy's body on a phone screen is not.
  EXPECT_LT(slicesForScreenRadius(6), kMaxSlices);
  EXPECT_EQ(slicesForScreenRadius(120), kMaxSlices);
}

TEST(ShapeDetail, MeshesComeInDetailLevelsThatShareTheirProportions) {
  ShapeLibrary shapes;
  Vec3 scale;
  const ShapeMesh& coarse = shapes.shape(MeshRenderer::Primitive::Sphere, {1, 1, 1}, scale, kMinSlices);
  const ShapeMesh& full = shapes.shape(MeshRenderer::Primitive::Sphere, {1, 1, 1}, scale, kMaxSlices);
  EXPECT_LT(coarse.indices.size() * 4, full.indices.size());
  const ShapeMesh& capsule = shapes.shape(MeshRenderer::Primitive::Capsule, {1, 3, 1}, scale, 12);
  const ShapeMesh& longer = shapes.shape(MeshRenderer::Primitive::Capsule, {1, 4, 1}, scale, 12);
  EXPECT_NE(&capsule, &longer);
  EXPECT_EQ(&capsule, &shapes.shape(MeshRenderer::Primitive::Capsule, {1, 3, 1}, scale, 12));
  // Boxes have one mesh at any detail.
  EXPECT_EQ(&shapes.shape(MeshRenderer::Primitive::Box, {1, 1, 1}, scale, 8),
            &shapes.shape(MeshRenderer::Primitive::Box, {1, 1, 1}, scale, 24));
}

}  // namespace
