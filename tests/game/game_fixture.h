// A small game scene for the controller's tests: the controller with every reference it
// touches wired to plain objects, tiny enemy-set and background templates, a camera and a wall
// for the knock-out rays. The real content is tested on its own; this fixture keeps the logic's
// tests independent of how the game looks.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/best_score_script.h"
#include "game/enemy_script.h"
#include "game/event_ctr.h"
#include "game/game_script.h"
#include "game/scene_references.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/registries.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "stages/stage_catalogue.h"
#include "support/temp_folder.h"

namespace gametest {

// Each launch builds a new engine over the same folder, so what a test saves in one run is read
// back in the next. A typical test calls launch(0) to get a store without running a frame, writes
// and saves its settings, then calls launch() to see how start-up reacts to them. References to
// the controller, its objects or the store belong to one engine and dangle after the next launch.
struct GameFixture {
  support::TempFolder temp;
  // Initialised from temp, so it has to stay declared after it.
  std::filesystem::path folder = temp.path();
  // Read by launch when it fills the configuration, so a test that wants another shape sets these
  // before launching.
  int screenW = 1080, screenH = 1920;
  std::unique_ptr<platform::Engine> engine;
  // Runs on the controller after the scene is built, before start-up (as scene values would).
  std::function<void(game::GameScript&)> sceneValues;

  explicit GameFixture(const std::string& name) : temp(name) {}
  // Members are destroyed in reverse order, which would take sceneValues before the engine.
  // Resetting here brings the engine and its scene down while the whole fixture still exists.
  ~GameFixture() { engine.reset(); }

  // Starts the application (again) on the same data folder and runs its first frame.
  game::GameScript& launch(int frames = 1) {
    // The old engine must be gone before its successor opens the same folder. Assigning over it
    // would construct the new one first, leaving two engines on one folder for a moment.
    engine.reset();
    platform::EngineConfig cfg;
    cfg.dataFolder = folder;
    cfg.screenWidth = screenW;
    cfg.screenHeight = screenH;
    cfg.echoLog = false;
    engine = std::make_unique<platform::Engine>(cfg);
    // The rules are tested on the desktop's face wherever the tests run; a test that wants the web
    // page's (a review request only where the settings name its page) says so in sceneValues.
    engine->device().webAddressesOnly = false;
    // The controller picks its background and enemy set by name, so the templates are registered
    // before the scene is loaded.
    registerTemplates(*engine);
    engine->scenes().add("GameScene", [this](platform::Scene& s) { build(s); });
    engine->loadScene("GameScene");
    // A fixed step of a sixtieth of a second keeps runs repeatable. With 0 frames the scene is
    // built but not stepped.
    for (int i = 0; i < frames; ++i) engine->frame(1.0 / 60);
    return controller();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame(1.0 / 60);
  }
  game::GameScript& controller() {
    return *engine->scene()->find("GameManeger")->getComponent<game::GameScript>();
  }
  // Uses findAny because tests also look up objects that are switched off, such as a hidden
  // phoneCollider.
  platform::GameObject* find(const std::string& name) { return engine->scene()->findAny(name); }
  platform::SettingsStore& store() { return engine->store(); }

  // Builds one enemy with a body, a voice and a chain of bones for the controller to work on. It
  // is static so that the template lambdas can call it without a fixture.
  static platform::GameObject* enemy(platform::Scene& s, platform::GameObject* parent,
                                     const std::string& name) {
    platform::GameObject* e = s.createObject(name, parent);
    e->transform().setLocalPosition({0, 1, 0});
    e->addComponent<platform::BoxCollider>()->size = {0.6f, 1.8f, 0.4f};
    e->addComponent<platform::RigidBody>()->setMass(3);
    e->addComponent<platform::Animator>();
    e->addComponent<platform::AudioSource>();
    auto* es = e->addComponent<game::enemyScript>();
    // Built once and shared by the enemies of all scenes. The samples are zeros, so it is a real
    // clip that makes no sound.
    static const platform::ClipRef voice = [] {
      auto c = std::make_shared<platform::AudioClip>();
      c->name = "voice";
      c->description = "a test voice";
      c->samples.assign(441, 0);
      return c;
    }();
    es->attack = es->shout = es->scream = voice;
    // Each part becomes the child of the one before, giving Root/Hips/Spine_01 and so on down to
    // Hanaji. When the loop ends, at is Hanaji, and the particle effect goes there.
    platform::GameObject* at = e;
    for (const char* part : {"Root", "Hips", "Spine_01", "Spine_02", "Spine_03", "Neck", "Head", "Hanaji"})
      at = s.createObject(part, at);
    at->addComponent<platform::ParticleEffect>();
    return e;
  }

  static void registerTemplates(platform::Engine& e) {
    // A hundred backgrounds serve the three hundred stages: stage 259, for example, uses
    // TestStage59.
    for (int n = 1; n <= 100; ++n)
      e.templates().add("TestStage" + std::to_string(n), [](platform::Scene& s) {
        platform::GameObject* bg = s.createObject("Background");
        platform::GameObject* wall = s.createObject("Wall", bg);
        // The camera stands at z = -4, so the wall's centre is 34 units away along z, and its 400
        // by 400 face is wide enough to catch rays that leave at a slant.
        wall->transform().setLocalPosition({0, 0, 30});
        wall->addComponent<platform::BoxCollider>()->size = {400, 400, 1};
        return bg;
      });
    for (int n = 1; n <= 300; ++n) {
      std::string set = stages::enemySetName(n);
      // Stages can share an enemy set, so a name that is already registered is skipped.
      if (e.templates().find(set)) continue;
      e.templates().add(set, [](platform::Scene& s) {
        platform::GameObject* root = s.createObject("Set");
        for (int i = 1; i <= 5; ++i) enemy(s, root, "Enemy_" + std::to_string(i));
        // The demo enemy is a bare object, enough for tests that only ask whether it is shown in
        // place of the five.
        s.createObject("Enemy_demo", root);
        return root;
      });
    }
  }

  // Runs while the scene loads. The order matters: objects with special needs are wired by hand
  // first, the table loop then fills whatever is still empty, and sceneValues has the last word.
  void build(platform::Scene& s) {
    platform::GameObject* cam = s.createObject("Main Camera");
    cam->transform().setLocalPosition({0, 1.6f, -4});
    cam->addComponent<platform::Camera>();
    platform::GameObject* canvas = s.createObject("Canvas");
    canvas->addComponent<platform::Canvas>();
    platform::GameObject* gm = s.createObject("GameManeger");
    gm->addComponent<platform::AudioSource>();
    auto* g = gm->addComponent<game::GameScript>();
    // Makes a named object under the canvas with a rectangle and a text, so tests can read a label
    // from any of them.
    auto obj = [&](const std::string& name) {
      platform::GameObject* o = s.createObject(name, canvas);
      o->addComponent<platform::UIRect>();
      o->addComponent<platform::Text>();
      return o;
    };
    // Only the tap panels and the tap area take the pointer, as in the real scene.
    auto img = [&](const std::string& name) {
      auto* i = obj(name)->addComponent<platform::Image>();
      i->raycastTarget = false;
      return i;
    };
    // The objects that need more than a bare object: pointer hooks, a parent, a clip, a start
    // hidden. Every other reference gets a bare one from the declaration below.
    g->targetClickHanteiObject = obj("targetClickHanteiObject");
    g->targetClickHanteiObject->addComponent<platform::Image>();
    // Covers the whole default screen, so a tap anywhere on it counts as an attack.
    g->targetClickHanteiObject->getComponent<platform::UIRect>()->size = {1080, 1920};
    g->targetClickHanteiObject->addComponent<platform::PointerHooks>()->add(platform::PointerEventType::Down,
                                                                            [g] { g->atackEnemy(); });
    g->punchEffectObjectAll = s.createObject("punchEffectObjectAll");
    for (int k = 0; k < 5; ++k)
      g->punchEffectObject[static_cast<std::size_t>(k)] =
          s.createObject("punchEffectObject" + std::to_string(k), g->punchEffectObjectAll);
    // Walks over the addresses of the two fields, so that assigning through panel fills the
    // controller's own references. Pressing either panel starts the game.
    for (auto* panel : {&g->gameStartHanteiPanel, &g->gameStartHanteiPanelsyokai}) {
      *panel = obj(panel == &g->gameStartHanteiPanel ? "gameStartHanteiPanel" : "gameStartHanteiPanelsyokai");
      (*panel)->addComponent<platform::Image>();
      (*panel)->addComponent<platform::PointerHooks>()->add(platform::PointerEventType::Down,
                                                            [g] { g->gameStartEffects(); });
    }
    g->phoneCollider = s.createObject("phoneCollider");
    g->LoadingPanel = obj("LoadingPanel");
    g->LoadingPanel->setActive(false);
    g->slider = s.createObject("slider", g->LoadingPanel)->addComponent<platform::Slider>();
    // Slots are numbered from 1, matching the object names; slot 0 is not filled here. The same
    // holds for bgm and preview below.
    for (int k = 1; k <= 3; ++k) {
      g->restartHanteiObject[static_cast<std::size_t>(k)] = obj("restartHanteiObject" + std::to_string(k));
      g->restartHanteiObject[static_cast<std::size_t>(k)]->setActive(false);
    }
    g->newRecordObjectResulAverage = obj("newRecordObjectResulAverage");
    g->newRecordObjectResultBest = obj("newRecordObjectResultBest");
    g->newRecordObjectResulAverage->setActive(false);
    g->newRecordObjectResultBest->setActive(false);
    static const platform::ClipRef track = [] {
      auto c = std::make_shared<platform::AudioClip>();
      c->name = "track";
      c->samples.assign(44100, 0);
      return c;
    }();
    for (int k = 1; k <= 12; ++k) {
      // The longest name, "bgm12", takes six bytes with its terminator. The two-digit format makes
      // the first one "bgm01".
      char name[8];
      std::snprintf(name, sizeof name, "bgm%02d", k);
      auto* src = s.createObject(name)->addComponent<platform::AudioSource>();
      src->clip = track;
      src->loop = true;
      g->bgm[static_cast<std::size_t>(k)] = src;
    }
    g->seStageSelect = s.createObject("seStageSelect")->addComponent<platform::AudioSource>();
    g->seStageSelect->clip = track;
    g->gpreviewAll = obj("gpreviewAll");
    g->gpreviewAll->setActive(false);
    for (int k = 1; k <= 100; ++k) {
      platform::GameObject* pv = s.createObject("preview" + std::to_string(k), g->gpreviewAll);
      pv->setActive(false);
      g->preview[static_cast<std::size_t>(k)] = pv;
    }
    // The two arrows: hooks and a hit area on "yajirushiLeft"/"yajirushiRight", the white look
    // on a child.
    for (const char* side : {"Left", "Right"}) {
      platform::GameObject* arrow = obj(std::string("yajirushi") + side);
      // The first letter of side picks the position and, below, the field: 'L' gives x = -400 and
      // yajirushiLeftWhite, otherwise x = 400 and yajirushiRightWhite.
      arrow->transform().setLocalPosition({side[0] == 'L' ? -400.f : 400.f, 0, 0});
      arrow->addComponent<platform::Image>();
      auto* hooks = arrow->addComponent<platform::PointerHooks>();
      platform::GameObject* white = s.createObject(std::string("yajirushi") + side + "White", arrow);
      auto* whiteImage = white->addComponent<platform::Image>();
      // The white picture lies on the arrow, so it must not take the pointer from the arrow's
      // hooks.
      whiteImage->raycastTarget = false;
      (side[0] == 'L' ? g->yajirushiLeftWhite : g->yajirushiRightWhite) = whiteImage;
      auto* ctr = s.createObject(std::string("EventCtr") + side)->addComponent<game::EventCtr>();
      // The script sits on an object of its own and is handed the arrow and its hooks, which
      // therefore have to exist first.
      ctr->_PointerHooks = hooks;
      ctr->yajirushiObject = arrow;
    }
    // The best-score window.
    platform::GameObject* window = obj("bestScoreWindow");
    window->setActive(false);
    auto* bs = s.createObject("bestScore")->addComponent<game::bestScoreScript>();
    bs->windowObject = window;
    bs->hardObject = obj("bestHardLabel");
    bs->crazyObject = obj("bestCrazyLabel");
    bs->bestScoreStageText = obj("bestScoreStageText");
    bs->bestScoreText = obj("bestScoreText");
    bs->averageNormalText = obj("averageNormalText");
    bs->averageHardText = obj("averageHardText");
    bs->averageCrazyText = obj("averageCrazyText");
    // Thresholds come from the game's own tables for the normal tier, average first and best
    // second, rather than from numbers repeated here.
    bs->setThresholds(progress::starThresholds(progress::StarKind::Average, stages::Tier::Normal),
                      progress::starThresholds(progress::StarKind::Best, stages::Tier::Normal));
    for (int k = 0; k < 3; ++k) {
      auto i = static_cast<std::size_t>(k);
      bs->averageStarObjectNormal[i] = obj("starNormal" + std::to_string(k));
      bs->averageStarObjectHard[i] = obj("starHard" + std::to_string(k));
      bs->averageStarObjectCrazy[i] = obj("starCrazy" + std::to_string(k));
      bs->averageStarObjectBest[i] = obj("starBest" + std::to_string(k));
    }
    g->se_gong =
        std::make_shared<platform::AudioClip>(platform::AudioClip{"se_gong", "gong", 44100, 1, {0, 0}});
    // Goes through the controller's declared references and gives each unfilled one a plain object
    // of its kind. A new reference of a known kind therefore needs no change here unless it has to
    // be more than that.
    for (const game::SceneReference& r : game::sceneReferences()) {
      // Leaves the objects wired by hand above in place; without it they would be replaced by bare
      // ones.
      if (r.wired(*g)) continue;
      using Kind = game::ReferenceKind;
      platform::GameObject* o = nullptr;
      if (r.kind == Kind::Source) {
        // Sound sources are created outside the canvas, since they have nothing to draw.
        o = s.createObject(r.object);
        o->addComponent<platform::AudioSource>();
      } else if (r.kind == Kind::Image) {
        o = &img(r.object)->gameObject();
      } else {
        o = obj(r.object);
        // The slider is added before wire receives the object, so that the component is there to
        // be found.
        if (r.kind == Kind::Slider) o->addComponent<platform::Slider>();
      }
      r.wire(*g, o);
    }
    // Comes last so that a test's values override those set above. The engine member is already
    // assigned by now, so the callback may also change device or settings.
    if (sceneValues) sceneValues(*g);
  }
};

}  // namespace gametest
