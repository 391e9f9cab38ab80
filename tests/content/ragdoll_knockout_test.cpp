// Knock-outs on the real enemies in the real game scene, at 60 frames a second: every grade's
// push, straight into the screen and sideways, must leave the ragdoll whole (no joint pulled
// far beyond its length at rest, from the first frame on) and must take the body out of the
// way: down on the ground or out of the picture within three seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/backgrounds.h"
#include "content/content.h"
#include "content/enemy_sets.h"
#include "content/game_scene.h"
#include "game/enemy_script.h"
#include "game/game_script.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "support/temp_folder.h"

namespace {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

struct GameEngine {
  support::TempFolder temp{"ragdoll"};
  std::filesystem::path folder = temp.path();
  std::unique_ptr<platform::Engine> engine;

  explicit GameEngine(int stage) {
    platform::EngineConfig cfg;
    cfg.dataFolder = folder;
    cfg.screenWidth = 1080;
    cfg.screenHeight = 1920;
    cfg.echoLog = false;
    engine = std::make_unique<platform::Engine>(cfg);
    content::registerAll(*engine);
    engine->store().setInt("FastPlayFlag", 0);
    engine->store().setInt("SlectedStage", stage);
    engine->store().save();
    engine->loadScene(0);
    // Through the loading scene, then two frames of the game scene.
    for (int i = 0; i < 300 && engine->activeSceneName() != "GameScene"; ++i) run(1);
    run(2);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine->frame(1.0 / 60);
  }
  game::GameScript& controller() {
    return *engine->scene()->find("GameManeger")->getComponent<game::GameScript>();
  }
  Vec2 screenOf(Vec2 reference) {
    Vec3 p = engine->scene()->find("Canvas")->transform().transformPoint({reference.x, reference.y, 0});
    return {p.x, p.y};
  }
};

// A ragdoll part and the part it hangs from, with their distance before the hit.
struct Link {
  GameObject* part;
  GameObject* parent;
  float rest;
};

std::vector<Link> linksOf(GameObject* enemy) {
  std::vector<Link> links;
  for (auto* joint : enemy->getComponentsInChildren<platform::Joint>()) {
    if (!joint->connectedBody) continue;
    GameObject* part = &joint->gameObject();
    GameObject* parent = &joint->connectedBody->gameObject();
    links.push_back({part, parent, (part->transform().position() - parent->transform().position()).length()});
  }
  return links;
}

// How far a joint is pulled: its length over its length at rest. Joints that sit on their
// parent's origin (length zero at rest) count their gap against the shortest joint of the body.
float stretchOf(const Link& l, float shortest) {
  float now = (l.part->transform().position() - l.parent->transform().position()).length();
  return l.rest > 1e-3f ? now / l.rest : 1 + now / shortest;
}

struct Push {
  const char* grade;
  int force;
  Vec2 tapOffset;  // from the target, reference units; zero: a tap right on it
};

// Whether the body is out of the way of the next enemy and of the result screen: dropped off
// the stage the enemies stand on (every part below its top), or out of the picture (no part in
// view, all of it behind the sky wall, or so far that the whole body is a few pixels tall).
bool outOfTheWay(platform::Engine& e, const std::vector<Link>& links) {
  platform::Camera* cam = e.mainCamera();
  const float stageTop = content::kStageHeight * content::kWorldScale;
  const float skyWall = content::kBackdropDistance * content::kWorldScale;
  float highest = -1e9f, nearest = 1e9f;
  float top = -1e9f, bottom = 1e9f;
  bool anyInView = false;
  for (const Link& l : links) {
    Vec3 p = l.part->transform().position();
    highest = std::max(highest, p.y);
    nearest = std::min(nearest, p.z);
    Vec3 s = cam->worldToScreenPoint(p);
    if (s.z > 0 && s.x >= 0 && s.y >= 0 && s.x <= 1080 && s.y <= 1920) anyInView = true;
    if (s.z > 0) top = std::max(top, s.y), bottom = std::min(bottom, s.y);
  }
  const bool dropped = highest < stageTop;
  const bool gone = !anyInView || nearest > skyWall || top - bottom < 8;
  return dropped || gone;
}

TEST(RagdollKnockOut, EveryGradesPushKeepsTheBodyWholeAndTakesItOutOfTheWay) {
  const Push pushes[] = {
      {"too early/late", 25, {0, 0}},
      {"too early/late", 25, {-400, 0}},
      {"good", 50, {0, 0}},
      {"good", 50, {400, 0}},
      {"great", 150, {0, 0}},
      {"great", 150, {-400, 200}},
      {"amazing", 2750, {0, 0}},
      {"amazing", 2750, {400, 0}},
      {"fantastic", 4500, {0, 0}},
      {"fantastic", 4500, {-400, 0}},
      {"fantastic", 4500, {300, -300}},
      {"fantastic", 4500, {0, 600}},
  };
  const Vec2 targets[] = {{0, -150}, {-100, 0}, {100, -300}};
  // A city, a heist with its glass panes, a farm with its sheep, the alien place.
  const int stages[] = {1, 16, 31, 200};
  float worstOverall = 0;
  for (int stage : stages)
    for (const Push& push : pushes)
      for (Vec2 target : targets) {
        GameEngine c(stage);
        game::GameScript& g = c.controller();
        GameObject* enemy = g.EnemyModel[0];
        ASSERT_NE(enemy, nullptr);
        if (g.EnemyModelDemo) g.EnemyModelDemo->setActive(false);
        enemy->setActive(true);
        c.run(2);
        std::vector<Link> links = linksOf(enemy);
        ASSERT_GE(links.size(), 8u);
        float shortest = 1e9f;
        for (const Link& l : links)
          if (l.rest > 1e-3f) shortest = std::min(shortest, l.rest);
        g.targetObject->transform().setLocalPosition({target.x, target.y, 0});
        Vec2 tap = c.screenOf({target.x + push.tapOffset.x, target.y + push.tapOffset.y});
        c.engine->input().push({platform::PointerEvent::Kind::Move, tap});
        c.run(1);
        auto* script = enemy->getComponent<game::enemyScript>();
        script->KnockOut(push.force, g.targetObject);
        ASSERT_TRUE(script->knockedOut) << "the knock-out ray hit nothing";
        // The two best grades fly in the game's slow motion, whose substeps are shorter.
        if (push.force > 1000) g.SlowDown();
        float worst = 0;
        std::string worstAt;
        int settledAt = -1;
        for (int frame = 1; frame <= 180; ++frame) {
          c.run(1);
          for (const Link& l : links) {
            float s = stretchOf(l, shortest);
            if (s > worst) worst = s, worstAt = l.part->name() + " frame " + std::to_string(frame);
          }
          if (settledAt < 0 && outOfTheWay(*c.engine, links)) settledAt = frame;
        }
        worstOverall = std::max(worstOverall, worst);
        std::printf(
            "stage %3d %-15s %4d tap %+5.0f,%+5.0f target %+4.0f,%+4.0f: worst joint %.2f (%s), out of "
            "the way at frame %d\n",
            stage, push.grade, push.force, push.tapOffset.x, push.tapOffset.y, target.x, target.y, worst,
            worstAt.c_str(), settledAt);
        EXPECT_LE(worst, 1.3f) << push.grade << " stage " << stage << ": " << worstAt;
        EXPECT_GT(settledAt, 0) << push.grade << " stage " << stage
                                << ": still on the stage and in view after 3 s";
        // Nothing brings a body back once it is out of the way.
        EXPECT_TRUE(outOfTheWay(*c.engine, links)) << push.grade << " stage " << stage << ": back in the way";
      }
  std::printf("worst joint over every push: %.2f times its length at rest\n", worstOverall);
}

}  // namespace
