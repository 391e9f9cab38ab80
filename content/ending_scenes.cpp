#include "content/ending_scenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/backgrounds.h"
#include "content/ending_music.h"
#include "content/ending_props.h"
#include "content/enemy_sets.h"
#include "content/language_copies.h"
#include "content/sprites.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/mesh_renderer.h"
#include "platform/registries.h"
#include "platform/scene.h"
#include "platform/scene_build_plan.h"
#include "platform/ui.h"
#include "scenes/ending_script.h"
#include "scenes/endroll_skip_script.h"
#include "stages/stage_catalogue.h"

namespace content {

using platform::Color;
using platform::GameObject;
using platform::Quat;
using platform::Scene;
using platform::Vec2;
using platform::Vec3;
using scenes::endingScript;

namespace {

constexpr int kPeriods = endingScript::kPeriods;
constexpr float kPi = 3.14159265f;

// Where a camera of the tour stands (layout units, as the stages are laid out) and how it drifts
// during its ten seconds; it always looks at the row of enemies on the stage, so every view
// shows the stage's own enemies with their place around them.
struct Vantage {
  Vec3 at;
  Vec3 drift;  // layout units per second
};

// The seven views of a place: the game's own view coming in, low from the left, high from the
// right, from above, wide, close from low right, and a last wide view rising.
constexpr std::array<Vantage, kPeriods> kVantages = {{
    {{0, 3.3f, -4.6f}, {0, -0.01f, 0.06f}},
    {{-3.6f, 2.3f, -2.6f}, {0.12f, 0.02f, 0}},
    {{3.8f, 4.6f, -3.2f}, {-0.12f, 0, 0.03f}},
    {{0.6f, 8.5f, -4.5f}, {-0.06f, -0.06f, 0.04f}},
    {{-1.2f, 3.8f, -9}, {0.1f, 0, 0.12f}},
    {{2.3f, 2.4f, -2.8f}, {-0.08f, 0.02f, -0.03f}},
    {{0, 4.2f, -8}, {0, 0.1f, -0.05f}},
}};

// What every camera looks at: the middle of the row, at chest height over the stage.
constexpr Vec3 kRowCentre{0, kStageHeight + 1.1f, kEnemyDistance + 0.2f};

struct EndingLook {
  const char* scene;
  int number;
  const char* title;
  std::array<int, kPeriods> stages;  // the places toured, by stage number
  float mirror;                      // 1, or -1 to see every view from the other side
  Color planeBody, planeWing;
  float planeTurnsPerMinute;
  std::array<Color, 4> confetti;
  bool confettiAlong;  // false: one shower all through, and no confetti is switched
  int knocks;          // how many of each view's enemies are knocked flying in turn
  const char* last;    // the credits' last line, and its Japanese copy
  const char* lastJapanese;
};

const std::array<EndingLook, 3> kEndings = {{
    {"endroll",
     1,
     "Stage 100 reached",
     {1, 12, 25, 38, 52, 75, 100},
     1,
     {0.95f, 0.3f, 0.25f, 1},
     {0.98f, 0.95f, 0.9f, 1},
     6,
     {{{1, 0.25f, 0.3f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.6f, 1, 1}, {0.4f, 1, 0.45f, 1}}},
     true,
     1,
     "THE HARD STAGES AWAIT!",
     "ハードステージが待っている！"},
    {"endroll2",
     2,
     "Stage 200 reached",
     {105, 118, 133, 147, 161, 184, 199},
     -1,
     {0.2f, 0.45f, 0.95f, 1},
     {1, 0.85f, 0.25f, 1},
     4,
     {{{0.95f, 0.95f, 1, 1}, {0.7f, 0.85f, 1, 1}, {1, 0.8f, 0.95f, 1}, {0.85f, 1, 0.95f, 1}}},
     false,
     3,
     "THE CRAZY STAGES AWAIT!",
     "クレイジーステージが待っている！"},
    {"endroll3",
     3,
     "Stage 300 reached: the last stage",
     {203, 222, 241, 256, 270, 288, 300},
     1,
     {1, 0.8f, 0.15f, 1},
     {0.25f, 0.2f, 0.3f, 1},
     8,
     {{{1, 0.8f, 0.1f, 1}, {1, 0.45f, 0.1f, 1}, {1, 0.2f, 0.55f, 1}, {0.7f, 0.3f, 1, 1}}},
     true,
     5,
     "THANK YOU FOR PLAYING!",
     "遊んでくれてありがとう！"},
}};

// The credits, in groups of a heading and its lines, after the ending's own title; the last
// group comes to rest in the middle of the screen as the roll ends. Wide gaps between groups
// leave the places in view.
struct CreditGroup {
  std::string heading, headingJapanese;
  std::vector<std::string> lines, linesJapanese;  // names read the same in both languages
};

const std::vector<CreditGroup>& creditGroups() {
  static const std::vector<CreditGroup> groups = {
      {"BRAKKON", "BRAKKON", {"A tap-timing game"}, {"タイミングで打つゲーム"}},
      {"GAME DESIGN", "ゲームデザイン", {"The Brakkon team"}, {"Brakkonチーム"}},
      {"PROGRAMMING", "プログラム", {"The Brakkon founding engineers"}, {"Brakkonの創業エンジニアたち"}},
      {"STAGES AND ENEMIES",
       "ステージと敵",
       {"Three hundred stages, built by code"},
       {"コードで作った300のステージ"}},
      {"MUSIC AND SOUND", "音楽と効果音", {"Twelve tracks, composed by code"}, {"コードで作曲した12曲"}},
      {"MADE WITH",
       "使ったもの",
       {"SDL2, OpenGL, Bullet Physics", "SQLite, SDL2_ttf, DejaVu fonts"},
       {"SDL2, OpenGL, Bullet Physics", "SQLite, SDL2_ttf, DejaVu, IPAexゴシック"}},
      {"TESTED BY", "テストプレイ", {"Every punch you threw"}, {"きみが打ったすべてのパンチ"}},
  };
  return groups;
}

// Each ending's subtitle in Japanese.
const char* japaneseTitle(int ending) {
  switch (ending) {
    case 1:
      return "ステージ100到達";
    case 2:
      return "ステージ200到達";
    default:
      return "最後のステージ300に到達";
  }
}

constexpr float kLineSpacing = 66;
constexpr float kGroupSpacing = 420;
constexpr float kCreditsStartY = -1200;  // the first group just below the screen
// The band the credits are read in: plates fade in over the banner's top edge and out under the
// skip button, so none slides beneath either.
constexpr float kCreditsFloor = -760, kCreditsCeiling = 720, kCreditsFade = 140;

// Everything the steps hand on to later steps.
struct Built {
  endingScript::Sets camera{}, stage{}, confetti{};
  GameObject* plane = nullptr;
  GameObject* text = nullptr;
};

// The turn that points a camera at `from` towards `to` (pitch down positive, as the views take it).
Quat lookAt(Vec3 from, Vec3 to) {
  const Vec3 d = to - from;
  const float yaw = std::atan2(d.x, d.z) * 180 / kPi;
  const float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 180 / kPi;
  return Quat::euler(pitch, yaw, 0);
}

Vantage mirrored(const Vantage& v, float mirror) {
  Vantage m = v;
  m.at.x *= mirror;
  m.drift.x *= mirror;
  return m;
}

void buildView(Scene& s, const EndingLook& e, int k, Built& b) {
  const auto i = static_cast<std::size_t>(k - 1);
  const Vantage v = mirrored(kVantages[i], e.mirror);
  const int stage = e.stages[i];
  GameObject* cam = s.createObject("camera" + std::to_string(k));
  cam->transform().setLocalPosition(v.at * kWorldScale);
  cam->transform().setLocalRotation(lookAt(v.at, kRowCentre));
  auto* c = cam->addComponent<platform::Camera>();
  c->isMain = true;
  c->fieldOfView = kEyeFieldOfView;
  GameObject* set = s.createObject("stage" + std::to_string(k));
  if (GameObject* place = s.instantiate(stages::backgroundName(stage))) place->setParent(set);
  // Every view has the stage's five enemies, some of them knocked flying while it is shown (the
  // first view of the first ending waits for a click on its middle one instead).
  addStageEnemies(s, set, stage, e.knocks, 3.f, 1.3f, e.number == 1 && k == 1);
  // A slow drift that keeps the row in view, so that each view breathes while it is shown.
  cam->addComponent<platform::Animator>()->pose = [v](GameObject& go, double t) {
    const Vec3 at = v.at + v.drift * static_cast<float>(t);
    go.transform().setLocalPosition(at * kWorldScale);
    go.transform().setLocalRotation(lookAt(at, kRowCentre));
  };
  // The opening shows the first view; the roll brings in the others.
  cam->setActive(k == 1);
  set->setActive(k == 1);
  b.camera[static_cast<std::size_t>(k)] = cam;
  b.stage[static_cast<std::size_t>(k)] = set;
}

GameObject* shower(Scene& s, const std::string& name, Vec3 at, const std::array<Color, 4>& colours,
                   float rate) {
  GameObject* root = s.createObject(name);
  root->transform().setLocalPosition(at);
  // In layout units over the row, made world-sized like everything else on the stage.
  const float spread[] = {-2.4f, -0.8f, 0.8f, 2.4f};
  for (std::size_t c = 0; c < colours.size(); ++c) {
    GameObject* go = s.createObject(name + "Spray" + std::to_string(c), root);
    go->transform().setLocalPosition(Vec3{spread[c], 0.3f * static_cast<float>(c % 2), 0} * kWorldScale);
    auto* fx = go->addComponent<platform::ParticleEffect>();
    fx->startColor = colours[c];
    fx->rate = rate;
    fx->lifetime = 2.6f;
    fx->speedMin = 1.2f * kWorldScale;
    fx->speedMax = 2.6f * kWorldScale;
    fx->size = 0.06f * kWorldScale;
    fx->loop = true;
    fx->play();
  }
  return root;
}

// Confetti k bursts in front of camera k. The first two are on from the start; the roll switches
// the rest along. An ending without switching has one shower over the whole tour instead.
void buildConfetti(Scene& s, const EndingLook& e, Built& b) {
  // Over the row, where every view looks.
  const Vec3 over = (kRowCentre + Vec3{0, 2.2f, -0.3f}) * kWorldScale;
  if (!e.confettiAlong) {
    b.confetti[1] = shower(s, "KamifubukiStage1", over, e.confetti, 18);
    return;
  }
  for (int k = 1; k <= kPeriods; ++k) {
    GameObject* go = shower(s, "KamifubukiStage" + std::to_string(k), over, e.confetti, 26);
    go->setActive(k <= 2);
    b.confetti[static_cast<std::size_t>(k)] = go;
  }
}

void part(Scene& s, GameObject* parent, const char* name, Vec3 at, Vec3 size, Color c) {
  GameObject* go = s.createObject(name, parent);
  go->transform().setLocalPosition(at);
  auto* m = go->addComponent<platform::MeshRenderer>();
  m->size = size;
  m->color = c;
}

// A little plane towing a banner in wide circles above the places.
void buildPlane(Scene& s, const EndingLook& e, Built& b) {
  GameObject* plane = s.createObject("planeObje");
  part(s, plane, "Fuselage", {0, 0, 0}, {0.32f, 0.32f, 1.5f}, e.planeBody);
  part(s, plane, "Wing", {0, 0.05f, 0.15f}, {2.2f, 0.07f, 0.42f}, e.planeWing);
  part(s, plane, "Tailplane", {0, 0.05f, -0.62f}, {0.8f, 0.05f, 0.22f}, e.planeWing);
  part(s, plane, "Fin", {0, 0.28f, -0.62f}, {0.06f, 0.4f, 0.28f}, e.planeBody);
  part(s, plane, "Propeller", {0, 0, 0.8f}, {0.7f, 0.08f, 0.04f}, {0.2f, 0.2f, 0.22f, 1});
  part(s, plane, "Banner", {0, 0, -2.1f}, {0.04f, 0.5f, 1.9f}, {1, 1, 1, 1});
  const float radius = 5.5f, turnsPerSecond = e.planeTurnsPerMinute / 60.f, dir = e.mirror;
  plane->addComponent<platform::Animator>()->pose = [radius, turnsPerSecond, dir](GameObject& go, double t) {
    const float a = dir * 2 * kPi * turnsPerSecond * static_cast<float>(t);
    const Vec3 centre{0, 4.8f, 7};
    go.transform().setLocalPosition(centre +
                                    Vec3{radius * std::sin(a), 0.4f * std::sin(2 * a), radius * std::cos(a)});
    // Nose along the circle, banked into the turn.
    const float heading = std::atan2(dir * std::cos(a), -dir * std::sin(a));
    go.transform().setLocalRotation(Quat::axisAngle({0, 1, 0}, heading) *
                                    Quat::axisAngle({0, 0, 1}, dir * 0.35f));
    if (GameObject* prop = go.findChild("Propeller"))
      prop->transform().setLocalRotation(Quat::axisAngle({0, 0, 1}, static_cast<float>(t) * 40));
  };
  b.plane = plane;
}

GameObject* widget(Scene& s, GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
  GameObject* go = s.createObject(name, parent);
  go->transform().setLocalPosition({at.x, at.y, 0});
  go->addComponent<platform::UIRect>()->size = size;
  return go;
}

platform::Text* words(GameObject* go, const std::string& text, float size, Color c, bool bold) {
  auto* t = go->addComponent<platform::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  t->bold = bold;
  return t;
}

// The credits roll up from below the screen so that the last line rests in the middle when the
// roll ends; the skip button sits in the top corner, away from the credits.
void buildCanvas(Scene& s, const EndingLook& e, Built& b, std::shared_ptr<endingScript*> roll) {
  GameObject* canvas = s.createObject("Canvas");
  canvas->addComponent<platform::Canvas>();
  GameObject* text = widget(s, canvas, "textObje", {0, kCreditsStartY}, {1000, 100});
  std::vector<CreditGroup> groups = creditGroups();
  groups.insert(groups.begin(), {"ENDING " + std::to_string(e.number),
                                 "エンディング" + std::to_string(e.number),
                                 {e.title},
                                 {japaneseTitle(e.number)}});
  groups.push_back({e.last, e.lastJapanese, {}, {}});
  const Color heading{1, 0.85f, 0.3f, 1}, body{1, 1, 1, 1};
  // Every plate with what it draws, so the roll can fade it in above the banner and out under
  // the skip button instead of sliding it beneath either.
  struct Plate {
    GameObject* block;
    std::vector<std::pair<platform::Image*, float>> images;  // with their own alpha
    std::vector<std::pair<platform::Text*, float>> texts;
  };
  auto plates = std::make_shared<std::vector<Plate>>();
  float y = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const CreditGroup& group = groups[g];
    const bool big = g == 0 || g + 1 == groups.size();
    const float height = kLineSpacing * static_cast<float>(group.lines.size() + 1) + 24;
    GameObject* block = widget(s, text, "creditGroup" + std::to_string(g), {0, y}, {780, height});
    auto* shade = block->addComponent<platform::Image>();
    shade->sprite = sprites::panel(195, std::max(8, static_cast<int>(height / 4)));
    shade->color = {0, 0, 0, 0.4f};
    shade->raycastTarget = false;
    float lineY = (height - 24) / 2 - kLineSpacing / 2;
    GameObject* head = widget(s, block, "creditHeading" + std::to_string(g), {0, lineY}, {900, kLineSpacing});
    words(head, group.heading, big ? 50 : 44, heading, true);
    // Names read the same in both languages and are drawn for either.
    if (group.headingJapanese != group.heading) addJapaneseCopy(head, group.headingJapanese, big ? 44 : 40);
    for (std::size_t l = 0; l < group.lines.size(); ++l) {
      lineY -= kLineSpacing;
      GameObject* line = widget(s, block, "creditLine" + std::to_string(g) + "_" + std::to_string(l),
                                {0, lineY}, {760, kLineSpacing});
      words(line, group.lines[l], 38, body, false);
      if (l < group.linesJapanese.size() && group.linesJapanese[l] != group.lines[l])
        addJapaneseCopy(line, group.linesJapanese[l], 34);
    }
    Plate plate{block, {}, {}};
    for (platform::Image* im : block->getComponentsInChildren<platform::Image>(true))
      plate.images.push_back({im, im->color.a});
    for (platform::Text* tx : block->getComponentsInChildren<platform::Text>(true))
      plate.texts.push_back({tx, tx->color.a});
    plates->push_back(std::move(plate));
    if (g + 1 < groups.size()) y -= kGroupSpacing;
  }
  const float travel = -y - kCreditsStartY;
  const float speed = travel / endingScript::kRollSeconds;
  text->addComponent<platform::Animator>()->pose = [speed, plates](GameObject& go, double t) {
    const float rollY = kCreditsStartY + speed * static_cast<float>(t);
    go.transform().setLocalPosition({0, rollY, 0});
    for (Plate& p : *plates) {
      const float at = rollY + p.block->transform().localPosition().y;
      const float in = std::clamp((at - kCreditsFloor) / kCreditsFade, 0.f, 1.f);
      const float out = std::clamp((kCreditsCeiling - at) / kCreditsFade, 0.f, 1.f);
      const float alpha = std::min(in, out);
      for (auto& [im, a] : p.images) im->color.a = a * alpha;
      for (auto& [tx, a] : p.texts) tx->color.a = a * alpha;
    }
  };
  b.text = text;

  GameObject* skip = widget(s, canvas, "skipButton", {380, 860}, {240, 110});
  auto* face = skip->addComponent<platform::Image>();
  face->sprite = sprites::button(60, 28);
  face->color = {0.9f, 0.9f, 0.95f, 0.9f};
  auto* button = skip->addComponent<platform::Button>();
  auto* leave = skip->addComponent<scenes::endrollSkipScript>();
  GameObject* skipLabel = widget(s, skip, "skipButtonLabel", {0, 4}, {240, 110});
  words(skipLabel, "SKIP", 52, {0.1f, 0.1f, 0.14f, 1}, true);
  addJapaneseCopy(skipLabel, "スキップ", 44);
  button->onClick = [roll, leave] {
    if (*roll) (*roll)->endrollSkip();
    leave->ButtonClicked();
  };
}

void planEnding(const EndingLook& e, Scene&, platform::SceneBuildPlan& plan) {
  auto b = std::make_shared<Built>();
  auto roll = std::make_shared<endingScript*>(nullptr);
  // Made while the loading panel shows, and held by the plan until the roll takes it.
  auto bgm = std::make_shared<platform::ClipRef>();
  const auto music = plan.job(
      "ending music", [n = e.number, bgm] { *bgm = endingMusic(n); }, 30);
  for (int k = 1; k <= kPeriods; ++k)
    plan.step(
        "view " + std::to_string(k), [&e, k, b](Scene& s) { buildView(s, e, k, *b); }, 3);
  plan.step(
      "confetti", [&e, b](Scene& s) { buildConfetti(s, e, *b); }, 1);
  plan.step(
      "plane", [&e, b](Scene& s) { buildPlane(s, e, *b); }, 1);
  plan.step(
      "credits", [&e, b, roll](Scene& s) { buildCanvas(s, e, *b, roll); }, 2);
  plan.step("roll",
            [b, roll, bgm](Scene& s) {
              GameObject* manager = s.createObject("endingManager");
              manager->addComponent<platform::AudioSource>();
              auto* r = manager->addComponent<endingScript>();
              r->endingBGM = std::move(*bgm);
              r->camera = b->camera;
              r->stage = b->stage;
              r->KamifubukiStage = b->confetti;
              r->planeObje = b->plane;
              r->textObje = b->text;
              *roll = r;
            },
            1, {music});
}

}  // namespace

void registerEndingScenes(platform::Engine& engine) {
  for (const EndingLook& e : kEndings)
    engine.scenes().addPlanned(e.scene,
                               [&e](Scene& s, platform::SceneBuildPlan& plan) { planEnding(e, s, plan); });
}

}  // namespace content
