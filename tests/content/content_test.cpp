// The game's content as the controller and the player meet it: every template the stage
// catalogue names exists and holds what the game looks for, the game scene wires every
// reference, taps reach the controls they are meant for, and knock-out rays always hit.
#include "content/content.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/backgrounds.h"
#include "content/enemy_sets.h"
#include "content/game_scene.h"
#include "content/game_sounds.h"
#include "content/music.h"
#include "content/sprites.h"
#include "game/enemy_script.h"
#include "game/game_script.h"
#include "game/scene_loading.h"
#include "game/scene_references.h"
#include "platform/animation.h"
#include "platform/app_settings.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/event_log.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/mesh_renderer.h"
#include "platform/physics.h"
#include "platform/physics_system.h"
#include "platform/registries.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "scenes/ending_script.h"
#include "stages/stage_catalogue.h"
#include "stages/stage_range.h"
#include "support/temp_folder.h"

namespace {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

// An unlimited range makes a missed ray mean that no collider lies along it at all, never that one
// was merely too far away.
constexpr float kInf = std::numeric_limits<float>::infinity();

// An engine with the game's content on a fresh data folder.
struct ContentEngine {
  // Members are built in this order and destroyed in reverse: `folder` takes its path from `temp`,
  // and the engine, which keeps its data there, is declared last so that it goes first.
  support::TempFolder temp{"content"};
  std::filesystem::path folder = temp.path();
  std::unique_ptr<platform::Engine> engine;

  // The default is a portrait phone screen; tests of other shapes pass their own size. The content
  // is registered before any test loads a scene or instantiates a template, since both are looked
  // up by name in this engine.
  explicit ContentEngine(int screenW = 1080, int screenH = 1920) {
    platform::EngineConfig cfg;
    cfg.dataFolder = folder;
    cfg.screenWidth = screenW;
    cfg.screenHeight = screenH;
    cfg.echoLog = false;
    engine = std::make_unique<platform::Engine>(cfg);
    content::registerAll(*engine);
  }
  ~ContentEngine() { engine.reset(); }
  // Past the first run, on a stage: start-up then shows the stage-selection screen.
  void onStage(int stage) {
    // Call this before launch(): start-up reads the store, so values written after it come too
    // late to choose the first screen. The flag at 0 marks the first run as done.
    engine->store().setInt("FastPlayFlag", 0);
    engine->store().setInt("SlectedStage", stage);
    engine->store().save();
  }
  // From a launch through the loading scene: `frames` frames of the game scene.
  game::GameScript& launch(int frames = 1) {
    // Index 0 is the loading scene, which moves on to the game scene by itself. The wait ends
    // after 300 frames, five seconds of game time, so a launch that gets stuck cannot hang the
    // test. The requested frames are counted only from the moment the game scene is active.
    engine->loadScene(0);
    for (int i = 0; i < 300 && engine->activeSceneName() != "GameScene"; ++i) run(1);
    run(frames);
    return controller();
  }
  // The step is fixed, so game time follows the frame count and not the speed of the machine:
  // run(160) advances 160/60, about 2.67 seconds.
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine->frame(1.0 / 60);
  }
  // Neither the object nor the component is checked for null, so this may be called only while the
  // game scene is the active one.
  game::GameScript& controller() {
    return *engine->scene()->find("GameManeger")->getComponent<game::GameScript>();
  }
  // Unlike the lookup in controller(), this one is used for inactive objects too, which lets tests
  // ask a hidden window for its activeSelf().
  GameObject* find(const std::string& name) { return engine->scene()->findAny(name); }
  // The screen pixel of a point given in canvas reference units from the canvas centre.
  Vec2 screenOf(Vec2 reference) {
    // The canvas transform carries the scale and the centre for the current screen, so one
    // reference point serves portrait and landscape alike. The result's x and y are already
    // pixels; z is dropped.
    Vec3 p = find("Canvas")->transform().transformPoint({reference.x, reference.y, 0});
    return {p.x, p.y};
  }
  void tap(Vec2 screen) {
    // Press and release go into separate frames, so the game handles each in a frame of its own. A
    // tap therefore also moves the game on by two frames.
    engine->input().push({platform::PointerEvent::Kind::Down, screen});
    run(1);
    engine->input().push({platform::PointerEvent::Kind::Up, screen});
    run(1);
  }
};

// The search starts at the parent, so an object does not count as its own ancestor; callers that
// accept the object itself compare for that separately. `of` must not be null.
bool isAncestor(const GameObject* maybe, const GameObject* of) {
  for (const GameObject* p = of->parent(); p; p = p->parent())
    if (p == maybe) return true;
  return false;
}

// ---- enemy sets ----

const char* const kEnemySets[] = {
    "EnemyCity1",   "EnemyCity2",     "EnemyCity3",   "EnemyCityBoss", "EnemyHeist1",  "EnemyHeist2",
    "EnemyHeist3",  "EnemyHeistBoss", "EnemyFarm1",   "EnemyFarm2",    "EnemyFarm3",   "EnemyFarmBoss",
    "EnemyGang1",   "EnemyGang2",     "EnemyGang3",   "EnemyGangBoss", "EnemyZonbie1", "EnemyZonbie2",
    "EnemyZonbie3", "EnemyZonbie4",   "EnemyZonbie5", "EnemyZonbie6",  "EnemyZonbie7", "EnemyZonbie8",
    "EnemyZonbie9", "EnemyAlien"};

TEST(ContentTemplates, EveryTemplateTheCatalogueNamesIsRegistered) {
  ContentEngine c;
  // Both names are functions of the stage number, so the walk covers the whole range from 1 to the
  // last stage; a name without a template would otherwise show only when a player reached that
  // stage.
  for (int stage = 1; stage <= stages::kLastStage; ++stage) {
    EXPECT_NE(c.engine->templates().find(stages::enemySetName(stage)), nullptr)
        << stages::enemySetName(stage);
    EXPECT_NE(c.engine->templates().find(stages::backgroundName(stage)), nullptr)
        << stages::backgroundName(stage);
  }
  for (const char* name : kEnemySets) EXPECT_NE(c.engine->templates().find(name), nullptr) << name;
  // A set added to the content but not to kEnemySets breaks this count, so it cannot slip past the
  // tests below that loop over the list.
  EXPECT_EQ(content::enemySetNames().size(), std::size(kEnemySets));
}

// Visits each rigid body under the enemy, inactive ones included, and follows its joint upwards.
// The function returns void because the ASSERT macros need that; a failed one leaves only this
// function, and the caller goes on with the next enemy.
void checkRagdoll(const GameObject& enemy, const std::string& where) {
  auto* own = enemy.getComponent<platform::RigidBody>();
  for (auto* rb : enemy.getComponentsInChildren<platform::RigidBody>(true)) {
    GameObject& part = rb->gameObject();
    EXPECT_NE(part.getComponent<platform::Collider>(), nullptr) << where << " " << part.path();
    // The enemy's own body is where the chain of joints ends, so it needs a collider but neither a
    // mesh nor a joint.
    if (rb == own) continue;
    EXPECT_NE(part.getComponent<platform::MeshRenderer>(), nullptr) << where << " " << part.path();
    auto* joint = part.getComponent<platform::Joint>();
    // These two stop the check because the comparison below dereferences both the joint and its
    // connected body.
    ASSERT_NE(joint, nullptr) << where << " " << part.path();
    ASSERT_NE(joint->connectedBody, nullptr) << where << " " << part.path();
    // A joint hangs from the nearest part above that has a body, or limbs come apart.
    const GameObject* above = part.parent();
    while (above && !above->getComponent<platform::RigidBody>()) above = above->parent();
    // Parts without a body are skipped on the way up: if a hand's parent had none, the hand would
    // have to be joined to the next part above that does. With no such part `above` is null and
    // the comparison fails.
    EXPECT_EQ(&joint->connectedBody->gameObject(), above) << where << " " << part.path();
  }
}

TEST(ContentEnemySets, EachHoldsFiveStandingRagdollsAndADemo) {
  ContentEngine c;
  for (const char* name : kEnemySets) {
    // Each set gets a scene of its own, because all sets use the same object names and a lookup of
    // Enemy_1 could otherwise find the previous set's. No frame is run, so the objects are seen
    // just as instantiation left them.
    platform::Scene scene(*c.engine, "EnemySetTest");
    GameObject* root = scene.instantiate(name);
    ASSERT_NE(root, nullptr) << name;
    EXPECT_EQ(root->name(), std::string(name) + "(Clone)");
    for (const std::string enemyName :
         {"Enemy_1", "Enemy_2", "Enemy_3", "Enemy_4", "Enemy_5", "Enemy_demo"}) {
      GameObject* e = scene.find(enemyName);
      ASSERT_NE(e, nullptr) << name << " " << enemyName;
      // Checking the ancestor shows that the enemy found belongs to this template, and
      // activeInHierarchy also catches a hidden parent.
      EXPECT_TRUE(isAncestor(root, e) && e->activeInHierarchy()) << name << " " << enemyName;
      EXPECT_NE(e->getComponent<platform::Animator>(), nullptr) << name << " " << enemyName;
      // The demo figure only has to be present, active and animated; the script, body, sounds and
      // ragdoll are required of the five numbered enemies.
      if (enemyName == "Enemy_demo") continue;
      const std::string where = std::string(name) + "/" + enemyName;
      auto* script = e->getComponent<game::enemyScript>();
      ASSERT_NE(script, nullptr) << where;
      EXPECT_NE(e->getComponent<platform::RigidBody>(), nullptr) << where;
      EXPECT_TRUE(e->getComponent<platform::Animator>()->pose) << where;
      EXPECT_NE(e->getComponent<platform::AudioSource>(), nullptr) << where;
      for (const auto& clip : {script->shout, script->scream, script->attack}) {
        ASSERT_NE(clip, nullptr) << where;
        // The clip's description has to contain the set's name, which catches an enemy wired with
        // another set's voice.
        EXPECT_NE(clip->description.find(name), std::string::npos) << clip->description;
      }
      // The script names the place of its effect by a path string relative to the enemy, not by a
      // reference. Renaming or moving a part on that path breaks the link without a compile error,
      // and this lookup is what notices.
      GameObject* bleed = e->findChild(script->rootString);
      ASSERT_NE(bleed, nullptr) << where;
      EXPECT_NE(bleed->getComponent<platform::ParticleEffect>(), nullptr) << where;
      // The creation step made them stand: every body kinematic until a knock-out.
      for (auto* rb : e->getComponentsInChildren<platform::RigidBody>())
        EXPECT_TRUE(rb->isKinematic()) << where;
      checkRagdoll(*e, where);
    }
  }
}

// What tells the sets apart at a glance: skin, shirt and trousers, and the head's size.
std::string lookOf(platform::Scene& scene) {
  // Builds a text key from the colour and width of three parts of Enemy_1, so that a set can
  // compare looks. Sets that differ only in other parts, or only in height or depth, give the same
  // key and count as alike. The paths are not checked for null, so renamed bones crash here.
  GameObject* e = scene.find("Enemy_1");
  auto colour = [&](const char* path) {
    auto* m = e->findChild(path)->getComponent<platform::MeshRenderer>();
    return platform::formatFloat(m->color.r) + "," + platform::formatFloat(m->color.g) + "," +
           platform::formatFloat(m->color.b) + "/" + platform::formatFloat(m->size.x);
  };
  return colour("Root/Hips/Spine_01/Spine_02/Spine_03/Neck/Head") + " " +
         colour("Root/Hips/Spine_01/Spine_02/Spine_03") + " " + colour("Root/Hips");
}

// Height in world units, with the enemy as instantiated and its animation not yet advanced, so
// sets are compared in the same state.
float headHeight(platform::Scene& scene) {
  return scene.find("Enemy_1")
      ->findChild("Root/Hips/Spine_01/Spine_02/Spine_03/Neck/Head")
      ->transform()
      .position()
      .y;
}

TEST(ContentEnemySets, SetsLookDifferentZombiesAreGreenAndBossesBigger) {
  ContentEngine c;
  std::set<std::string> looks;
  std::map<std::string, float> heads;
  for (const char* name : kEnemySets) {
    platform::Scene scene(*c.engine, "LookTest");
    scene.instantiate(name);
    // insert() reports false in `second` when the key is already present, so the failure names the
    // later of two sets that look alike.
    EXPECT_TRUE(looks.insert(lookOf(scene)).second) << name << " looks like another set";
    heads[name] = headHeight(scene);
    if (std::string(name).find("Zonbie") != std::string::npos) {
      auto* skin = scene.find("Enemy_1")
                       ->findChild("Root/Hips/Spine_01/Spine_02/Spine_03/Neck/Head")
                       ->getComponent<platform::MeshRenderer>();
      // Green has to exceed red and blue separately; a yellowish skin with equal red and green
      // would fail the first check.
      EXPECT_GT(skin->color.g, skin->color.r) << name;
      EXPECT_GT(skin->color.g, skin->color.b) << name;
    }
  }
  // Each boss is measured against the first regular set of its own family, so families may differ
  // in size among themselves.
  const std::pair<const char*, const char*> bossOver[] = {{"EnemyCityBoss", "EnemyCity1"},
                                                          {"EnemyHeistBoss", "EnemyHeist1"},
                                                          {"EnemyFarmBoss", "EnemyFarm1"},
                                                          {"EnemyGangBoss", "EnemyGang1"}};
  for (auto [bossName, regular] : bossOver) EXPECT_GT(heads[bossName], heads[regular] + 0.1f) << bossName;
}

TEST(ContentEnemySets, IdleIsGentleAndTheRagdollSettlesWithoutFlyingApart) {
  ContentEngine c;
  platform::Scene scene(*c.engine, "RagdollTest");
  // The stage supplies the ground. Without it the released body would fall freely and fail the
  // height check at the end.
  scene.instantiate("TestStage1");
  scene.instantiate("EnemyGangBoss");
  GameObject* enemy = scene.find("Enemy_1");
  GameObject* head = enemy->findChild("Root/Hips/Spine_01/Spine_02/Spine_03/Neck/Head");
  // Taken before the animation moves anything; it is the reference point for the idle sway and,
  // further down, for how far the body parts travel.
  const Vec3 start = head->transform().position();
  auto* anim = enemy->getComponent<platform::Animator>();
  float furthest = 0;
  // The animator is advanced by hand for two seconds with no physics step, so what is measured is
  // the idle motion alone.
  for (int i = 0; i < 120; ++i) {
    anim->advance(1.f / 60);
    furthest = std::max(furthest, (head->transform().position() - start).length());
  }
  // The two bounds work as a pair: a frozen idle fails the lower one, and an idle that throws the
  // head about fails the upper one.
  EXPECT_GT(furthest, 0.002f) << "the idle does not move";
  EXPECT_LT(furthest, 0.08f) << "the idle is not gentle";

  // From here only the physics is stepped, again for two seconds. The animator stays still, so it
  // cannot pull the parts back into its pose while they fall.
  enemy->getComponent<game::enemyScript>()->ChangeRagdoll();
  for (int i = 0; i < 120; ++i) scene.physics().step(1.f / 60);
  for (auto* rb : enemy->getComponentsInChildren<platform::RigidBody>()) {
    Vec3 p = rb->gameObject().transform().position();
    // Layout metres, in a world built kWorldScale times larger; the body may drop off the back
    // of the stage, but no further.
    EXPECT_LT((p - start).length(), 2.5f * content::kWorldScale) << rb->gameObject().path();
    // The small allowance below zero lets parts rest slightly under ground level or drop a little
    // off the stage; a part that passed through the ground would keep falling well beyond it.
    EXPECT_GT(p.y, -0.3f * content::kWorldScale) << rb->gameObject().path() << " fell through the ground";
  }
}

// ---- backgrounds ----

// Rays from the game's eye through a grid over the whole screen, for a portrait phone and a
// landscape window.
TEST(ContentBackgrounds, EveryPlaceCatchesRaysThroughTheWholeScreen) {
  ContentEngine c;
  const std::pair<int, int> screens[] = {{1080, 1920}, {1920, 1080}};
  // The 100 places, two screens and 25 grid points make 5000 rays. Each place has a fresh scene,
  // because walls left from an earlier place would catch rays that the current one lets through.
  for (int place = 1; place <= 100; ++place) {
    platform::Scene scene(*c.engine, "BackgroundTest");
    ASSERT_NE(scene.instantiate("TestStage" + std::to_string(place)), nullptr) << place;
    GameObject* eye = scene.createObject("Eye");
    // The eye's position is given in layout units and has to be scaled like the world built around
    // it; unscaled, the rays would start from the wrong spot.
    eye->transform().setLocalPosition(content::kEyePosition * content::kWorldScale);
    auto* cam = eye->addComponent<platform::Camera>();
    cam->fieldOfView = content::kEyeFieldOfView;
    for (auto [w, h] : screens) {
      // The camera turns pixels into rays for the current screen size, so it is set before the
      // grid is walked. On 1080x1920, fx 0.25 and fy 0.75 give the pixel (270, 1440); the shares 0
      // and 1 put the edges and corners into the test.
      c.engine->device().setScreenSize(w, h);
      for (float fx : {0.f, 0.25f, 0.5f, 0.75f, 1.f})
        for (float fy : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
          platform::Ray ray = cam->screenPointToRay({fx * static_cast<float>(w), fy * static_cast<float>(h)});
          EXPECT_TRUE(scene.physics().raycast(ray.origin, ray.direction, kInf,
                                              platform::Engine::kDefaultRaycastLayers))
              << "TestStage" << place << " " << w << "x" << h << " at " << fx << "," << fy;
        }
    }
  }
}

// A text fingerprint from the sky colour and, for each prop, its name, horizontal position and
// height. Places that differ only in something else, such as a prop's depth, would count as
// repeats.
std::string layoutOf(const content::PlaceLook& look) {
  std::string s = platform::formatFloat(look.sky.r) + platform::formatFloat(look.sky.g) +
                  platform::formatFloat(look.sky.b);
  for (const auto& p : look.props)
    s += p.name + platform::formatFloat(p.centre.x) + platform::formatFloat(p.size.y);
  return s;
}

TEST(ContentBackgrounds, LayoutsFollowThePlaceNumberAndDifferEverywhere) {
  std::set<std::string> seen;
  for (int place = 1; place <= 100; ++place) {
    std::string layout = layoutOf(content::placeLook(place));
    // The look is made twice from the same number; anything random that is not derived from that
    // number would make the two texts differ.
    EXPECT_EQ(layout, layoutOf(content::placeLook(place))) << place;
    EXPECT_TRUE(seen.insert(layout).second) << "place " << place << " repeats another";
  }
  // Night, day and the alien world tell themselves apart by their sky.
  auto brightness = [](int place) {
    // Brightness is the plain sum of the three colour channels. If the sky of place 5 summed to
    // 2.0, that of place 15 would have to stay below 1.0.
    auto sky = content::placeLook(place).sky;
    return sky.r + sky.g + sky.b;
  };
  EXPECT_LT(brightness(15), brightness(5) * 0.5f);
  EXPECT_EQ(content::placeLook(100).family, content::PlaceFamily::Alien);
  EXPECT_EQ(content::placeLook(35).family, content::PlaceFamily::Farm);
}

// Every stage's world, pinned: a digest of each stage's props and buildings (name, shape, place,
// size, colour, flags). The layout comes from a seeded dice, so a draw whose order the compiler
// chooses builds another street under another compiler; this catches that, and any change of a
// stage's layout, wherever the test program is built.
std::uint64_t digestOf(const content::PlaceLook& look) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  auto add = [&](const std::string& text) {
    for (unsigned char ch : text) h = (h ^ ch) * 0x100000001b3ull;
  };
  // Millimetres and thousandths of a colour channel: fine enough to see any moved prop.
  auto num = [&](float v) { add(std::to_string(std::lround(v * 1000)) + ","); };
  auto colour = [&](const platform::Color& c) {
    for (float v : {c.r, c.g, c.b, c.a}) num(v);
  };
  add(std::to_string(static_cast<int>(look.family)));
  colour(look.sky);
  colour(look.ground);
  for (const auto& p : look.props) {
    add(std::string(p.name) + (p.shape == content::Prop::Shape::Box ? "B" : "S"));
    for (float v : {p.centre.x, p.centre.y, p.centre.z, p.size.x, p.size.y, p.size.z}) num(v);
    colour(p.color);
    add(std::string(p.emissive ? "e" : "-") + (p.solid ? "s" : "-"));
  }
  return h;
}

TEST(ContentBackgrounds, EveryStageKeepsItsWorld) {
  std::uint64_t all = 0xcbf29ce484222325ull;
  std::size_t props = 0;
  for (int stage = 1; stage <= stages::kLastStage; ++stage) {
    const std::string& name = stages::backgroundName(stage);
    const int place = std::stoi(name.substr(std::string("TestStage").size()));
    const content::PlaceLook look = content::placeLook(place);
    all = (all ^ digestOf(look)) * 0x100000001b3ull;
    props += look.props.size();
  }
  // The first stage alone, so that a change there is told apart from one further on.
  EXPECT_EQ(digestOf(content::placeLook(1)), 15256043203327521675u);
  EXPECT_EQ(content::placeLook(1).props.size(), 146u);
  EXPECT_EQ(props, 22578u);
  EXPECT_EQ(all, 651580764633275433u);
}

// ---- the game scene ----

TEST(ContentGameScene, TheLoadingSceneIsFirstAndEverySceneOfTheGameAndTheDemoIsRegistered) {
  ContentEngine c;
  // Calling front() on an empty list is undefined, so the test stops here if nothing is
  // registered.
  ASSERT_FALSE(c.engine->scenes().order().empty());
  // launch() loads scene 0 and relies on this order.
  EXPECT_EQ(c.engine->scenes().order().front(), "LoadScene");
  for (const char* name : {"GameScene", "endroll", "endroll2", "endroll3", "DemoScene"})
    EXPECT_NE(c.engine->scenes().find(name), nullptr) << name;
}

// The controller's references that show "null", with the index of array entries.
std::vector<std::string> unsetReferences(const game::GameScript& g) {
  // Reads the controller through the same field listing that inspect() provides, so a reference is
  // covered as soon as it is listed there. A plain field is reported by its name and an array
  // entry with its index: an empty first entry of `bgm` becomes "bgm[0]". Nested arrays and
  // objects are passed over.
  platform::Fields f;
  g.inspect(f);
  std::vector<std::string> out;
  for (const auto& [name, value] : f.json().asObject()) {
    if (value.isArray()) {
      const auto& items = value.asArray();
      for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].isArray() && !items[i].isObject() && items[i].scalarText() == "null")
          out.push_back(name + "[" + std::to_string(i) + "]");
    } else if (!value.isObject() && value.scalarText() == "null") {
      out.push_back(name);
    }
  }
  return out;
}

TEST(ContentGameScene, EveryReferenceOfTheControllerIsWired) {
  ContentEngine c;
  c.engine->loadScene("GameScene");
  // Built, before start-up: only what start-up finds by itself is unset, and the unused
  // entry 0 of the numbered families.
  std::vector<std::string> expectedBefore{"EnemyModel[0]",
                                          "EnemyModel[1]",
                                          "EnemyModel[2]",
                                          "EnemyModel[3]",
                                          "EnemyModel[4]",
                                          "EnemyModelDemo",
                                          "particles[0]",
                                          "particles[1]",
                                          "particles[2]",
                                          "particles[3]",
                                          "particles[4]",
                                          "restartHanteiObject[0]",
                                          "preview[0]",
                                          "bgm[0]",
                                          "particle",
                                          "ringRect",
                                          "targetRect",
                                          "EnemyModelScript[0]",
                                          "EnemyModelScript[1]",
                                          "EnemyModelScript[2]",
                                          "EnemyModelScript[3]",
                                          "EnemyModelScript[4]",
                                          "audioSource"};
  std::vector<std::string> unset = unsetReferences(c.controller());
  std::sort(unset.begin(), unset.end());
  std::sort(expectedBefore.begin(), expectedBefore.end());
  EXPECT_EQ(unset, expectedBefore);
  // Each points at the object the wiring declaration names, which the game tests' scene builds
  // from that name.
  for (const game::SceneReference& r : game::sceneReferences()) {
    const platform::GameObject* o = r.target(c.controller());
    ASSERT_NE(o, nullptr) << r.field;
    EXPECT_EQ(o->name(), r.object) << r.field;
  }
  EXPECT_EQ(game::unwiredReferences(c.controller()), std::vector<std::string>{});
  platform::Fields fields;
  c.controller().inspect(fields);
  ASSERT_NE(fields.json().find("seStageRefused"), nullptr);  // readable by name, as every field is
  EXPECT_EQ(fields.json().find("seStageRefused")->scalarText(), content::sounds::stageRefused()->name);
  // After start-up the enemies, their effects and the rectangles are found in the content.
  c.run(1);
  std::vector<std::string> expectedAfter{"restartHanteiObject[0]", "preview[0]", "bgm[0]", "particle"};
  unset = unsetReferences(c.controller());
  std::sort(unset.begin(), unset.end());
  std::sort(expectedAfter.begin(), expectedAfter.end());
  EXPECT_EQ(unset, expectedAfter);
  // The wired sound sources carry sounds; the music sources loop their own track, made when
  // it first plays: the stage's own track has been made by start-up, the others not yet.
  auto& g = c.controller();
  for (std::size_t k = 1; k <= 12; ++k) {
    if (k != 1) {
      EXPECT_EQ(g.bgm[k]->clip, nullptr) << k;
    }
    g.bgm[k]->play();
    EXPECT_EQ(g.bgm[k]->clip, content::musicTrack(static_cast<int>(k))) << k;
    EXPECT_TRUE(g.bgm[k]->loop) << k;
  }
  for (auto* src : {g.seStageSelect, g.seWindowOpen, g.seWindowClose}) EXPECT_NE(src->clip, nullptr);
}

TEST(ContentGameScene, ThingsShownLaterStartHidden) {
  ContentEngine c;
  c.onStage(1);
  c.launch();
  // activeSelf() reads each object's own switch and ignores its parents. An object that is
  // invisible only because its parent is hidden would fail here, and would pop up as soon as that
  // parent is shown.
  for (const char* name :
       {"reviewWindowObject", "tutorialWindowObject", "LoadingPanel", "restartHanteiObject1",
        "restartHanteiObject2", "restartHanteiObject3", "newRecordObjectIngame",
        "newRecordObjectResulAverage", "newRecordObjectResultBest", "gpreviewAll", "scoreTextObject",
        "ui_good", "ui_fantastic", "ui_tooArly", "startTextObject", "ui_hard", "ui_crazy", "preview1",
        "preview100"})
    EXPECT_FALSE(c.find(name)->activeSelf()) << name;
  for (const char* name :
       {"startUIObjectAll", "gameStartHanteiPanel", "readyTextObject", "stageNumObject", "shareButtonObject"})
    EXPECT_TRUE(c.find(name)->activeSelf()) << name;
}

// The inner edge of the ring picture, as a share of its half width, measured on its pixels.
float ringInnerShare() {
  // Walks from the centre to the right along the middle row until a pixel is more than half
  // opaque; the byte at offset 3 of a pixel is its alpha. With a picture 200 pixels wide and the
  // first such pixel at x = 180, the share is (180 - 100) / 100 = 0.8.
  auto ring = content::sprites::ring();
  const int y = ring->height / 2, cx = ring->width / 2;
  for (int x = cx; x < ring->width; ++x)
    if (ring->rgba[static_cast<std::size_t>((y * ring->width + x) * 4 + 3)] > 127)
      return static_cast<float>(x - cx) / static_cast<float>(cx);
  // No opaque pixel found. The zero gives an inner diameter of 0, which fails the caller's lower
  // bound.
  return 0;
}

// Panels of the start screen and its records window that sit close together: none cuts
// through another, and the records window's values stand in one column.
TEST(ContentGameScene, StartScreenPanelsLeaveEachOtherClear) {
  ContentEngine c;
  c.onStage(150);
  c.launch(2);
  auto rect = [&](const char* name) { return c.find(name)->getComponent<platform::UIRect>()->screenRect(); };
  auto overlap = [](const platform::Rect& a, const platform::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  auto inside = [](const platform::Rect& in, const platform::Rect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
  };
  for (const char* tier : {"ui_hard", "ui_crazy"})
    for (const char* panel : {"stageTitlePanel", "recordPanel"})
      EXPECT_FALSE(overlap(rect(tier), rect(panel))) << tier << " over " << panel;
  // The window's panel either holds the caption behind it whole or leaves it whole.
  const platform::Rect window = rect("bestScoreWindowPanel");
  for (const char* behind : {"readyTextObject2", "readyTextObject", "bestScoreButton"}) {
    const platform::Rect r = rect(behind);
    EXPECT_TRUE(!overlap(r, window) || inside(r, window)) << behind;
  }
  const auto centreX = [&](const char* name) {
    const platform::Rect r = rect(name);
    return r.x + r.w / 2;
  };
  for (const char* value : {"averageNormalText", "averageHardText", "averageCrazyText", "bestScoreText"})
    EXPECT_FLOAT_EQ(centreX("bestScoreStageText"), centreX(value)) << value;
  EXPECT_EQ(c.find("bestScoreStageText")->getComponent<platform::Text>()->align, platform::TextAlign::Center);
}

TEST(ContentGameScene, TheRingClosesJustAroundTheTarget) {
  ContentEngine c;
  c.launch();
  auto* ring = c.find("UIobjCountRing")->getComponent<platform::UIRect>();
  auto* target = c.find("targetObject")->getComponent<platform::UIRect>();
  ASSERT_TRUE(isAncestor(c.find("targetObject"), c.find("UIobjCountRing")))
      << "the ring must follow the target";
  // A share of the half width is also a share of the full width, so this product is a diameter. A
  // ring of size 400 with a final scale of 0.5 and a share of 0.8 closes to 160, which fits
  // targets from 128 to 160 wide.
  float innerDiameter = ring->size.x * content::kRingFinalScale * ringInnerShare();
  EXPECT_GE(innerDiameter, target->size.x);
  EXPECT_LE(innerDiameter, target->size.x * 1.25f);
}

struct TapCase {
  const char* what;
  Vec2 reference;  // where, in canvas units from its centre
  // The expected value of gameStartFlag after the tap.
  bool starts;
  // Defaulted to the portrait phone, so that only the landscape cases have to give a size.
  int screenW = 1080, screenH = 1920;
};

TEST(ContentGameScene, TapsStartTheGameExceptOnControls) {
  const TapCase cases[] = {
      {"the target", {0, -150}, true},
      {"the records", {0, 540}, true},
      {"the stage title", {0, 800}, true},
      {"the left arrow", {-430, -150}, false},
      {"the right arrow", {430, -150}, false},
      {"the records button", {-330, -800}, false},
      {"the bar beside a landscape window's portrait area", {-1200, 0}, true, 1920, 1080}};
  for (const TapCase& t : cases) {
    // A new engine for each case, since a tap that starts the game would leave the next case with
    // the start screen gone.
    ContentEngine c(t.screenW, t.screenH);
    c.onStage(1);
    game::GameScript& g = c.launch(2);
    c.tap(c.screenOf(t.reference));
    EXPECT_EQ(g.gameStartFlag, t.starts) << t.what;
  }
}

TEST(ContentGameScene, ArrowsStepTheStageAndTheRecordsWindowOpensAndCloses) {
  ContentEngine c;
  // Three stars on stage 1 open stage 2; without them the right arrow would be refused and the
  // first check below would fail.
  c.engine->store().setInt("StageAverageStar1", 3);  // enough for stage 2
  c.onStage(1);
  game::GameScript& g = c.launch(2);
  c.tap(c.screenOf({430, -150}));
  c.run(2);
  EXPECT_EQ(g.selectedStage, 2);
  c.tap(c.screenOf({-430, -150}));
  c.run(2);
  EXPECT_EQ(g.selectedStage, 1);
  // Neither arrow tap may fall through to the start panel behind it.
  EXPECT_FALSE(g.gameStartFlag);

  c.tap(c.screenOf({-330, -800}));
  ASSERT_TRUE(c.find("bestScoreWindowObject")->activeSelf());
  // Only a star count has been stored and no time, so this is the text shown for a stage without a
  // record.
  EXPECT_EQ(c.find("averageNormalText")->getComponent<platform::Text>()->text, "10.00000");
  // The button's position is already in screen pixels and must not go through screenOf(), which
  // expects canvas units.
  Vec3 close = c.find("bestScoreCloseButton")->transform().position();
  c.tap({close.x, close.y});
  EXPECT_FALSE(c.find("bestScoreWindowObject")->activeSelf());
}

// An open window is modal: taps anywhere off its panel (on the start panel, the title, the
// records button, the arrows' row beside it, the bars of a landscape window) reach nothing.
TEST(ContentGameScene, ATapOutsideAnOpenWindowReachesNothing) {
  const TapCase cases[] = {
      {"the start panel below the window", {0, -780}, false},
      {"the stage title above it", {0, 800}, false},
      {"the records button", {-330, -800}, false},
      {"the bar beside a landscape window's portrait area", {-1200, 0}, false, 1920, 1080}};
  for (const TapCase& t : cases) {
    ContentEngine c(t.screenW, t.screenH);
    // Stage 2 is opened on purpose: a tap that leaked through to an arrow could then show up as a
    // changed stage, where a locked one would hide the leak.
    c.engine->store().setInt("StageAverageStar1", 3);
    c.onStage(1);
    game::GameScript& g = c.launch(2);
    // Opens the window with the records button. One of the cases taps the same spot again, where
    // the window must now stop it.
    c.tap(c.screenOf({-330, -800}));
    ASSERT_TRUE(c.find("bestScoreWindowObject")->activeSelf()) << t.what;
    c.tap(c.screenOf(t.reference));
    c.run(2);
    EXPECT_EQ(g.gameStartFlag, t.starts) << t.what;
    EXPECT_TRUE(c.find("bestScoreWindowObject")->activeSelf()) << t.what << ": the window closed";
    EXPECT_EQ(g.selectedStage, 1) << t.what;
  }
}

// The sounds a scene event plays, by clip name, since the last call.
std::vector<std::string> soundsPlayed(ContentEngine& c) {
  // Draining empties the event queue, so a call whose result is dropped discards what sounded so
  // far, and the next call returns only what came after it.
  std::vector<std::string> clips;
  // Kept in a named variable because the loop walks an array inside it; looping over
  // drain().asArray() directly could leave the loop reading a destroyed temporary.
  const platform::Json ev = c.engine->events().drain();
  for (auto& e : ev.asArray())
    if (e.find("type")->scalarText() == "sound") clips.push_back(e.find("clip")->scalarText());
  return clips;
}

bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// A step an arrow takes sounds the selection blip; a step it cannot take (a locked stage)
// sounds the refusal, on the same source.
TEST(ContentGameScene, ALockedArrowSoundsARefusal) {
  struct Case {
    int stars;
    const char* clip;
  };
  // With 0 stars the step is refused and the stage stays 1; with 3 stars it is taken and the stage
  // becomes 2.
  for (Case t : {Case{0, "se_stagerefused"}, Case{3, "se_stageselect"}}) {
    ContentEngine c;
    c.engine->store().setInt("StageAverageStar1", t.stars);
    c.onStage(1);
    game::GameScript& g = c.launch(2);
    // Discards the sounds of launching, so that the list read after the tap belongs to the tap
    // alone.
    soundsPlayed(c);
    c.tap(c.screenOf({430, -150}));
    const std::vector<std::string> clips = soundsPlayed(c);
    EXPECT_TRUE(has(clips, t.clip)) << t.stars << " stars";
    EXPECT_EQ(g.selectedStage, t.stars ? 2 : 1);
  }
}

TEST(ContentGameScene, FirstRunTapStartsAndATapOnTheTargetPunchesTheEnemyInView) {
  ContentEngine c;
  // onStage() is deliberately not called: the untouched store is what makes this a first run, with
  // its own start panel.
  game::GameScript& g = c.launch(2);
  ASSERT_TRUE(c.find("gameStartHanteiPanelsyokai")->activeSelf());
  c.tap(c.screenOf({0, 0}));
  ASSERT_TRUE(g.gameStartFlag);
  c.run(160);  // the ready delay
  ASSERT_TRUE(g.gameReadyFlag);
  GameObject* enemy = g.EnemyModel[0];
  ASSERT_TRUE(enemy && enemy->activeInHierarchy());
  // The enemy stands where the target points: a ray through the middle of the target's area
  // meets its body.
  Vec2 middle = c.screenOf({(content::kTargetAreaMin.x + content::kTargetAreaMax.x) / 2,
                            (content::kTargetAreaMin.y + content::kTargetAreaMax.y) / 2});
  auto* cam = c.engine->mainCamera();
  auto hit = c.engine->raycast(cam->screenPointToRay(middle), kInf, platform::Engine::kDefaultRaycastLayers);
  ASSERT_TRUE(hit.has_value());
  // The ray may meet the enemy's own collider or that of a body part below it. isAncestor() does
  // not cover the first case, hence the two conditions.
  EXPECT_TRUE(hit->object == enemy || isAncestor(enemy, hit->object)) << hit->object->path();
  // A press on the target, once the count is near zero, lands the punch.
  for (int i = 0; i < 240 && g.totalTime > 0.3f; ++i) c.run(1);
  // The loop above also ends after 240 frames, four seconds; this tells a count that came down
  // from a wait that ran out.
  ASSERT_LE(g.totalTime, 0.3f);
  Vec3 target = g.targetObject->transform().position();
  // Only the press is sent, with no release, so the punch has to land on the press itself.
  c.engine->input().push({platform::PointerEvent::Kind::Down, {target.x, target.y}});
  c.run(1);
  EXPECT_EQ(g.StageCount, 1);
  EXPECT_EQ(g.rendaBoushi, 1);
}

// A judged tap sounds the punch landing, with the thump of its grade (good and better hits
// each their own, misses the lightest); a game lost without a punch sounds its fall.
TEST(ContentGameScene, PunchesLandWithTheirGradesThumpAndALossSoundsItsFall) {
  struct Case {
    // The count falls as the game runs, so a smaller value means a later and better-timed press.
    float tapAt;  // the count when the target is pressed; below -4: never
    const char* clip;
  };
  for (Case t : {Case{0.7f, "se_impact0"}, Case{0.3f, "se_impact1"}, Case{0.07f, "se_impact2"},
                 Case{-10, "se_gamelost"}}) {
    ContentEngine c;
    game::GameScript& g = c.launch(2);
    c.tap(c.screenOf({0, 0}));
    c.run(160);
    ASSERT_TRUE(g.gameReadyFlag);
    // Clears the sounds of the launch and of the ready phase before the judged part begins.
    soundsPlayed(c);
    // Ends at whichever comes first: the count reaches the wanted value, the game ends, or ten
    // seconds of game time pass. With -10 the game ends first, since nobody presses the target.
    for (int i = 0; i < 600 && g.totalTime > t.tapAt && !g.gameClearFlag; ++i) c.run(1);
    if (t.tapAt > -4) {
      Vec3 target = g.targetObject->transform().position();
      c.engine->input().push({platform::PointerEvent::Kind::Down, {target.x, target.y}});
      c.run(2);
      ASSERT_EQ(g.rendaBoushi, 1) << t.clip;
    } else {
      // gameClearFlag is set when a game ends by a loss as well, so here it shows that the count
      // ran out without a punch.
      ASSERT_TRUE(g.gameClearFlag);
      c.run(2);
    }
    const std::vector<std::string> clips = soundsPlayed(c);
    EXPECT_TRUE(has(clips, t.clip)) << t.clip;
    for (const char* other :
         {"se_impact0", "se_impact1", "se_impact2", "se_impact3", "se_impact4", "se_gamelost"}) {
      // Converting one side to std::string makes this compare the text; two plain character
      // pointers would compare addresses.
      if (std::string(other) != t.clip) {
        EXPECT_FALSE(has(clips, other)) << t.clip << " also sounded " << other;
      }
    }
  }
}

TEST(ContentGameScene, RaysThroughTheTargetAreaAlwaysHit) {
  const std::pair<int, int> screens[] = {{1080, 1920}, {1080, 2280}, {720, 1280}, {1920, 1080}};
  const int stagesToTry[] = {1, 19, 45, 100, 259};
  // The screen centre, the middle of the target area and its four corners. Over four screens and
  // five stages that makes 120 rays.
  const Vec2 points[] = {{0, 0},
                         {(content::kTargetAreaMin.x + content::kTargetAreaMax.x) / 2,
                          (content::kTargetAreaMin.y + content::kTargetAreaMax.y) / 2},
                         content::kTargetAreaMin,
                         content::kTargetAreaMax,
                         {content::kTargetAreaMin.x, content::kTargetAreaMax.y},
                         {content::kTargetAreaMax.x, content::kTargetAreaMin.y}};
  for (auto [w, h] : screens)
    for (int stage : stagesToTry) {
      // The screen size goes in through the engine's configuration, so the scene is laid out for
      // it from the start, and each combination needs its own launch.
      ContentEngine c(w, h);
      c.onStage(stage);
      c.launch(2);
      auto* cam = c.engine->mainCamera();
      ASSERT_NE(cam, nullptr);
      for (Vec2 p : points) {
        Vec2 s = c.screenOf(p);
        EXPECT_TRUE(
            c.engine->raycast(cam->screenPointToRay(s), kInf, platform::Engine::kDefaultRaycastLayers))
            << w << "x" << h << " stage " << stage << " at " << p.x << "," << p.y;
      }
    }
}

// ---- pictures and sounds ----

TEST(ContentSprites, AreWellFormedAntiAliasedAndMadeOnce) {
  struct Case {
    const char* name;
    // A plain function pointer: the sprite makers fit directly, and the lambdas that supply
    // arguments convert to it because they capture nothing.
    platform::SpriteRef (*make)();
  };
  const Case cases[] = {{"disc", content::sprites::disc},
                        {"ring", content::sprites::ring},
                        {"dial", content::sprites::dial},
                        {"target", content::sprites::target},
                        {"star", content::sprites::star},
                        {"starSlot", content::sprites::starSlot},
                        {"burst", content::sprites::burst},
                        {"miss", content::sprites::missMark},
                        {"share", content::sprites::shareButton},
                        {"arrow", [] { return content::sprites::arrow(true, false); }},
                        {"panel", [] { return content::sprites::panel(100, 40); }},
                        {"button", [] { return content::sprites::button(80, 30); }},
                        {"numeral", [] { return content::sprites::numeral(3); }}};
  for (const Case& cs : cases) {
    platform::SpriteRef s = cs.make();
    ASSERT_NE(s, nullptr) << cs.name;
    ASSERT_GT(s->width, 0);
    ASSERT_GT(s->height, 0);
    // Four bytes for each pixel. The loops below rely on this when they step through the alpha
    // bytes.
    ASSERT_EQ(s->rgba.size(), static_cast<std::size_t>(s->width * s->height * 4)) << cs.name;
    int clear = 0, solid = 0, edge = 0;
    for (std::size_t i = 3; i < s->rgba.size(); i += 4) {
      std::uint8_t a = s->rgba[i];
      // Each comparison adds 0 or 1 to its counter. Alpha 0 counts as clear, 255 as solid and 128
      // as edge; values between the bands, such as 10, count nowhere. A picture without in-between
      // values has jagged edges and leaves `edge` at 0.
      clear += a<5, solid += a> 250, edge += a > 20 && a < 235;
    }
    EXPECT_GT(clear, 0) << cs.name;
    EXPECT_GT(solid, 0) << cs.name;
    EXPECT_GT(edge, 0) << cs.name << " has hard edges";
    // Compares pointers, so a second call must return the picture already made and not an equal
    // new one.
    EXPECT_EQ(cs.make().get(), s.get()) << cs.name << " is made again";
  }
  // A set keeps equal pictures once, so four entries prove that the numerals 0 to 3 all differ.
  std::set<std::vector<std::uint8_t>> numerals;
  for (int d = 0; d <= 3; ++d) numerals.insert(content::sprites::numeral(d)->rgba);
  EXPECT_EQ(numerals.size(), 4u);
  EXPECT_NE(content::sprites::arrow(true, false)->rgba, content::sprites::arrow(false, false)->rgba);
  // The arrow that cannot step reads on dark and on light backgrounds alike: it carries both
  // light and dark opaque pixels.
  {
    const auto& dark = *content::sprites::arrow(false, true);
    int light = 0, deep = 0;
    for (std::size_t i = 0; i + 3 < dark.rgba.size(); i += 4) {
      // Skips the half-transparent rim, whose colour mixes with whatever lies behind it.
      if (dark.rgba[i + 3] < 200) continue;
      // The mean of the three channels: (200, 180, 190) gives 190 and counts as light, while greys
      // from 90 to 170 count for neither side.
      const int grey = (dark.rgba[i] + dark.rgba[i + 1] + dark.rgba[i + 2]) / 3;
      if (grey > 170) ++light;
      if (grey < 90) ++deep;
    }
    EXPECT_GT(light, 300) << "no light rim";
    EXPECT_GT(deep, 1500) << "no dark face";
  }
  EXPECT_NE(content::sprites::arrow(true, false)->rgba, content::sprites::arrow(true, true)->rgba);
  EXPECT_NE(content::sprites::preview(5)->rgba, content::sprites::preview(15)->rgba);
}

// The loudest sample as a share of 16-bit full scale: a peak of 16384 gives about 0.5, and a clip
// without samples gives 0. Samples are widened to int before the absolute value is taken, so the
// lowest negative value has room.
double peakOf(const platform::ClipRef& c) {
  int peak = 0;
  for (auto v : c->samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak / 32767.0;
}

// Seconds of silence at the start of a clip.
double leadOf(const platform::ClipRef& c) {
  // Finds the first sample of magnitude 300 or more, just under 1% of full scale, and turns its
  // index into seconds by its share of the clip's length, so no sample rate is needed. In a 1.5
  // second clip of 66150 samples, a first loud sample at 22050 gives 0.5. A clip that stays quiet
  // gives its whole length.
  std::size_t i = 0;
  while (i < c->samples.size() && std::abs(static_cast<int>(c->samples[i])) < 300) ++i;
  return static_cast<double>(i) * c->length() / static_cast<double>(c->samples.size());
}

// The three sounds of a cleared game are started in one frame: each waits in its clip for the
// one before it, so the fanfare, the sparkle and the cheer follow one another.
TEST(ContentSounds, ClearSoundsFollowOneAnother) {
  const double fanfare = content::sounds::gameClear()->length();
  const double sparkle = leadOf(content::sounds::highScore1()), cheer = leadOf(content::sounds::highScore2());
  EXPECT_LT(leadOf(content::sounds::gameClear()), 0.02);
  // The sparkle may overlap the end of the fanfare by at most 0.1 seconds. After a fanfare of 1.5
  // seconds it would have to start later than 1.4, and the cheer more than 0.4 after that.
  // Lengthening the fanfare therefore means lengthening both leads.
  EXPECT_GT(sparkle, fanfare - 0.1);
  EXPECT_GT(cheer, sparkle + 0.4);
}

// Each grade's punch lands with its own thump, longer and louder for better hits; a refused
// stage step and a lost game have sounds of their own.
TEST(ContentSounds, ImpactsGrowWithTheHitAndRefusalAndLossSoundDifferent) {
  // Comparing each grade with the one below it orders all five, from 0 up to 4.
  for (int k = 1; k <= 4; ++k) {
    EXPECT_GT(content::sounds::impact(k)->length(), content::sounds::impact(k - 1)->length()) << k;
    EXPECT_NE(content::sounds::impact(k)->samples, content::sounds::impact(k - 1)->samples) << k;
  }
  EXPECT_NE(content::sounds::stageRefused()->samples, content::sounds::stageSelect()->samples);
  // A grade above the highest returns the clip of grade 4 itself, the very same object.
  EXPECT_EQ(content::sounds::impact(9).get(), content::sounds::impact(4).get());
}

TEST(ContentSounds, ClipsAreShortAudibleUnclippedAndShared) {
  struct Case {
    platform::ClipRef clip;
    double maxSeconds;
  };
  const auto& city = content::sounds::enemyVoices("EnemyCity1", {});
  // The gong has to stay first: the checks after the loop refer to it as cases[0].
  const Case cases[] = {{content::sounds::gong(), 2.5},
                        {content::sounds::gameClear(), 2},
                        {content::sounds::highScore1(), content::sounds::kHighScore1Lead + 1.5},
                        {content::sounds::highScore2(), content::sounds::kHighScore2Lead + 2},
                        {content::sounds::stageSelect(), 0.3},
                        {content::sounds::stageRefused(), 0.3},
                        {content::sounds::impact(0), 0.6},
                        {content::sounds::impact(2), 0.6},
                        {content::sounds::impact(4), 0.6},
                        {content::sounds::gameLost(), 1.5},
                        {content::sounds::windowOpen(), 0.5},
                        {content::sounds::windowClose(), 0.5},
                        {city.shout, 1.5},
                        {city.scream, 1.5},
                        {city.attack, 1.5}};
  for (const Case& cs : cases) {
    ASSERT_NE(cs.clip, nullptr);
    EXPECT_FALSE(cs.clip->description.empty()) << cs.clip->name;
    EXPECT_GT(cs.clip->length(), 0.03) << cs.clip->name;
    EXPECT_LE(cs.clip->length(), cs.maxSeconds) << cs.clip->name;
    EXPECT_GT(peakOf(cs.clip), 0.3) << cs.clip->name << " is too quiet";
    // A peak near full scale suggests that the waveform was cut off at the top, so some headroom
    // is required.
    EXPECT_LT(peakOf(cs.clip), 0.99) << cs.clip->name << " clips";
  }
  // Built once per process: every game scene built, by any engine, wires the very clip built above.
  ContentEngine first, second;
  // Both engines are alive at once, each with its own data folder, and must still hold the same
  // clip by pointer.
  EXPECT_EQ(first.launch().se_gong.get(), cases[0].clip.get());
  EXPECT_EQ(second.launch().se_gong.get(), cases[0].clip.get());
  // Asking again under the same set name has to return the stored voices, not build new ones.
  EXPECT_EQ(content::sounds::enemyVoices("EnemyCity1", {}).attack.get(), city.attack.get());
  EXPECT_NE(city.attack->description.find("attack"), std::string::npos);
  const auto& alien = content::sounds::enemyVoices("EnemyAlien", {230, 1.4f, 0.1f, 0.05f, 90, 1});
  EXPECT_NE(alien.scream->samples, city.scream->samples);
}

}  // namespace

// An ending plays once its stage is finished, won or lost: none of its words may say that the
// stages were cleared, in either language.
TEST(ContentEndingScenes, NoWordOfAnEndingClaimsAClearedStage) {
  for (const char* name : {"endroll", "endroll2", "endroll3"}) {
    SCOPED_TRACE(name);
    ContentEngine c;
    ASSERT_TRUE(c.engine->loadScene(name));
    std::vector<std::string> texts;
    c.engine->scene()->forEachObject([&texts](GameObject& go) {
      if (auto* t = go.getComponent<platform::Text>()) texts.push_back(t->text);
    });
    EXPECT_GT(texts.size(), 10u);
    for (const std::string& t : texts) {
      std::string lower;
      for (char ch : t) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      for (const char* claim : {"clear", "制覇", "クリア", "beat", "won"})
        EXPECT_EQ(lower.find(claim), std::string::npos) << '"' << t << "\" says " << claim;
    }
  }
}

// The review request's line names where RATE opens the game's page, in both languages and no
// phone's store: the desktop's software centre, or on the web the site the settings name (and
// the software centre's words never there).
TEST(ContentGameScene, TheReviewRequestNamesWhereRateGoes) {
  struct Case {
    const char* what;
    bool webOnly;
    const char* english;
    const char* japanese;
  } cases[] = {
      {"desktop", false, "software centre", "ソフトウェアセンター"},
      {"web", true, "brakkon.example:8443", "brakkon.example:8443"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContentEngine ce;
    ce.engine->device().webAddressesOnly = c.webOnly;
    ce.engine->settings().set("store.webPage", "https://Brakkon.example:8443/play/");
    ce.engine->loadScene("GameScene");
    GameObject* english = ce.find("AndroidTextObject");
    GameObject* japanese = ce.find("AndroidTextObjectJapanese");
    ASSERT_NE(english, nullptr);
    ASSERT_NE(japanese, nullptr);
    const std::string en = english->getComponent<platform::Text>()->text;
    const std::string ja = japanese->getComponent<platform::Text>()->text;
    EXPECT_NE(en.find(c.english), std::string::npos) << en;
    EXPECT_NE(ja.find(c.japanese), std::string::npos) << ja;
    for (const std::string& t : {en, ja}) {
      for (const char* phone : {"Google Play", "App Store", "market"})
        EXPECT_EQ(t.find(phone), std::string::npos) << t;
      if (c.webOnly) {
        EXPECT_EQ(t.find("software"), std::string::npos) << t;
      }
    }
  }
}

// Each view of an ending shows one of its tier's stages with that stage's own enemies standing
// in the camera's view, from the view's first moment to its last; and each ending differs from
// the others in its stages, its music, its confetti and its last line.
TEST(ContentEndingScenes, EveryViewShowsItsTiersStageWithItsEnemiesInView) {
  struct Ending {
    const char* scene;
    int firstStage;
  };
  std::set<std::string> music, lastLines, stagesSeen;
  for (const Ending& e : {Ending{"endroll", 1}, Ending{"endroll2", 101}, Ending{"endroll3", 201}}) {
    SCOPED_TRACE(e.scene);
    ContentEngine c;
    ASSERT_TRUE(c.engine->loadScene(e.scene));
    c.run(1);
    auto* roll = c.find("endingManager")->getComponent<scenes::endingScript>();
    ASSERT_NE(roll, nullptr);
    ASSERT_TRUE(roll->endingBGM);
    music.insert(roll->endingBGM->description);
    for (int k = 1; k <= 7; ++k) {
      SCOPED_TRACE(k);
      GameObject* set = roll->stage[static_cast<std::size_t>(k)];
      GameObject* cam = roll->camera[static_cast<std::size_t>(k)];
      ASSERT_NE(set, nullptr);
      // The place and the enemy set are those of one stage of the ending's tier.
      int stage = 0;
      for (int n = e.firstStage; n < e.firstStage + 100 && !stage; ++n)
        if (set->findChild(stages::backgroundName(n) + "(Clone)") &&
            set->findChild(stages::enemySetName(n) + "(Clone)"))
          stage = n;
      ASSERT_NE(stage, 0) << "no stage of the tier with its own enemies";
      stagesSeen.insert(std::string(e.scene) + "/" + std::to_string(stage));
      GameObject* enemies = set->findChild(stages::enemySetName(stage) + "(Clone)");
      auto* camera = cam->getComponent<platform::Camera>();
      for (double t : {0.0, 9.9}) {
        // The camera's drift at that moment of its view, as its animator poses it.
        cam->getComponent<platform::Animator>()->pose(*cam, t);
        int inView = 0;
        for (int i = 1; i <= 5; ++i) {
          GameObject* enemy = enemies->findChild("Enemy_" + std::to_string(i));
          ASSERT_NE(enemy, nullptr);
          const Vec3 chest = enemy->transform().position() + Vec3{0, 1.2f * content::kWorldScale, 0};
          const Vec3 p = camera->worldToScreenPoint(chest);
          if (p.z > 0 && p.x > 0 && p.x < 1080 && p.y > 0 && p.y < 1920) ++inView;
        }
        EXPECT_GE(inView, 3) << "at " << t << " s of the view";
      }
    }
    std::string last;
    c.engine->scene()->forEachObject([&last](GameObject& go) {
      if (go.name().rfind("creditHeading", 0) == 0) last = go.getComponent<platform::Text>()->text;
    });
    lastLines.insert(last);
  }
  EXPECT_EQ(music.size(), 3u) << "each ending has its own music";
  EXPECT_EQ(lastLines.size(), 3u) << "each ending has its own last line";
  EXPECT_EQ(stagesSeen.size(), 21u);
}

// An ending's music goes with the ending: once the player skips back to the start screen nothing
// keeps it (it is as long as the roll, and heard once), and the ending played again makes it
// anew, the same sound sample for sample, on the roll's own source from its first frame.
TEST(ContentEndingScenes, LeavingAnEndingGivesItsMusicBackAndAReplayPlaysTheSameSound) {
  ContentEngine c;
  auto rollMusic = [&c]() -> platform::ClipRef {
    GameObject* manager = c.find("endingManager");
    if (!manager) return nullptr;
    const platform::ClipRef music = manager->getComponent<scenes::endingScript>()->endingBGM;
    EXPECT_EQ(manager->getComponent<platform::AudioSource>()->clip, music) << "the roll's source plays it";
    EXPECT_TRUE(manager->getComponent<platform::AudioSource>()->isPlaying());
    return music;
  };
  for (const char* scene : {"endroll", "endroll2", "endroll3"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(c.engine->loadScene(scene));
    c.run(1);
    platform::ClipRef first = rollMusic();
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->samples.empty());
    const std::vector<std::int16_t> heard = first->samples;
    const std::string what = first->description;
    const std::weak_ptr<const platform::AudioClip> left = first;
    first.reset();

    c.tap(c.screenOf({380, 860}));  // SKIP
    for (int i = 0; i < 600 && c.engine->activeSceneName() != "GameScene"; ++i) c.run(1);
    ASSERT_EQ(c.engine->activeSceneName(), "GameScene");
    EXPECT_TRUE(left.expired()) << "the ending's music outlived the ending";

    ASSERT_TRUE(c.engine->loadScene(scene));
    c.run(1);
    const platform::ClipRef again = rollMusic();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->description, what);
    EXPECT_EQ(again->samples.size(), heard.size());
    EXPECT_TRUE(again->samples == heard) << "the replayed music differs from the first";
  }
}

// The credits are read between the banner and the skip button: a plate below or above that
// band is not drawn, one inside it is.
TEST(ContentEndingScenes, CreditsFadeInAboveTheBannerAndOutUnderTheSkipButton) {
  ContentEngine c;
  ASSERT_TRUE(c.engine->loadScene("endroll"));
  auto* skip = c.find("skipButton")->getComponent<platform::UIRect>();
  const float banner = c.screenOf({0, -860}).y;  // the banner strip's top edge
  int seenInside = 0, seenOutside = 0;
  for (int second = 0; second < 72; second += 2) {
    c.run(120);
    for (int g = 0; g < 20; ++g) {
      GameObject* plate = c.find("creditGroup" + std::to_string(g));
      if (!plate) break;
      const platform::Rect r = plate->getComponent<platform::UIRect>()->screenRect();
      const float alpha = plate->getComponent<platform::Image>()->color.a;
      if (r.y < banner || r.y + r.h > skip->screenRect().y) {
        ++seenOutside;
        EXPECT_LT(alpha, 0.4f * 0.75f) << "plate " << g << " drawn across an edge at " << second << " s";
      } else if (r.y > banner + 300 && r.y + r.h < skip->screenRect().y - 300) {
        ++seenInside;
        EXPECT_FLOAT_EQ(alpha, 0.4f) << "plate " << g;
      }
    }
  }
  EXPECT_GT(seenInside, 20);
  EXPECT_GT(seenOutside, 20);
}

// ---- loading displays ----

TEST(LoadingDisplay, ItStaysClearForHalfASecondThenFadesIn) {
  EXPECT_EQ(game::loadingDisplayAlpha(0), 0);
  EXPECT_EQ(game::loadingDisplayAlpha(game::kLoadingShownAfter), 0);
  const float mid = game::loadingDisplayAlpha(game::kLoadingShownAfter + game::kLoadingFadeIn / 2);
  EXPECT_NEAR(mid, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(game::loadingDisplayAlpha(game::kLoadingShownAfter + game::kLoadingFadeIn), 1);
  EXPECT_EQ(game::loadingDisplayAlpha(60), 1);
}

// A load through the loading scene at a frame time of `dt`: the scene of every drawn frame, and
// the loading bar's colour alpha when each loading-scene frame was drawn.
struct DrawnLoad {
  std::vector<std::string> drawn;
  std::vector<float> barAlpha;
};
DrawnLoad drawLoad(ContentEngine& c, double dt) {
  DrawnLoad out;
  c.engine->render = [&] {
    const std::string name = c.engine->activeSceneName();
    out.drawn.push_back(name);
    if (name == "LoadScene")
      out.barAlpha.push_back(c.find("slider")->getComponent<platform::Slider>()->fillColor.a);
  };
  // A launch, and RETRY and TRY AGAIN after a game, all load the first scene.
  c.engine->loadScene(0);
  for (int i = 0; i < 600 && c.engine->activeSceneName() != "GameScene"; ++i) c.engine->frame(dt);
  for (int i = 0; i < 3; ++i) c.engine->frame(dt);
  c.engine->render = nullptr;
  return out;
}

// A quick load draws no frame of the loading scene: the picture before it stays until the game
// scene is drawn. A slow one shows the loading scene only after half a second, fading in.
TEST(LoadingDisplay, AQuickLoadShowsNoLoadingSceneAndASlowOneShowsItLate) {
  ContentEngine c;
  c.onStage(1);
  const DrawnLoad launch = drawLoad(c, 1.0 / 60);
  EXPECT_EQ(std::count(launch.drawn.begin(), launch.drawn.end(), "LoadScene"), 0) << "a flash at launch";
  EXPECT_EQ(launch.drawn.back(), "GameScene");
  const DrawnLoad restart = drawLoad(c, 1.0 / 60);
  EXPECT_EQ(std::count(restart.drawn.begin(), restart.drawn.end(), "LoadScene"), 0) << "a flash on restart";
  // Ten frames a second: the same steps take more than the half second.
  const DrawnLoad slow = drawLoad(c, 0.1);
  ASSERT_FALSE(slow.barAlpha.empty()) << "a slow load shows its bar";
  EXPECT_LT(slow.barAlpha.front(), 1.f) << "it fades in";
  EXPECT_GT(slow.barAlpha.front(), 0.f) << "only drawn once worth seeing";
  EXPECT_EQ(slow.drawn.back(), "GameScene");
}

// The ending's loading panel goes up at once and takes the taps, but is seen only for a slow
// load: clear through its first half second, so the game scene stays in view beneath it.
TEST(LoadingDisplay, TheEndingsLoadingPanelIsClearAtFirstAndStillTakesTheTaps) {
  ContentEngine c;
  c.onStage(1);
  c.engine->store().setInt("isEndroll", 1);
  c.engine->store().save();
  game::GameScript& g = c.launch(3);
  ASSERT_TRUE(g.endrollButton->activeInHierarchy());
  g.LoadEnding();
  c.run(1);
  ASSERT_TRUE(g.LoadingPanel->activeInHierarchy());
  auto* sheet = g.LoadingPanel->getComponent<platform::Image>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->color.a, 0);
  EXPECT_EQ(g.slider->fillColor.a, 0);
  // A tap on the start panel's place reaches the panel, not the start panel under it.
  c.tap(c.screenOf({0, 0}));
  EXPECT_FALSE(g.gameStartFlag);
}
