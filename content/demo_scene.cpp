/*
 * Builds a small physics and UI scene and offers it to the engine by name, together with a crate
 * template. The scene builder creates the objects and hands the counter component its text, lamp
 * and pad pointers. A press of the button then runs through the counter, which updates the text,
 * plays the beep and asks the scene for a crate by its template name. The lamp blinks on a routine
 * that the counter registers first and starts afterwards.
 */
#include "content/demo_scene.h"

#include <cmath>

#include "content/procedural_audio.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/mesh_renderer.h"
#include "platform/physics.h"
#include "platform/registries.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "props/scene_props.h"

namespace content {

using namespace platform;

// The audio source is looked up on the counter's own object, so it has to sit there too. `holdPad`
// must be set before this runs: with a null pad no hooks are attached and `downs` and `ups` stay
// at zero.
void DemoCounter::awake() {
  audio_ = gameObject().getComponent<AudioSource>();
  registerRoutine("Blink", [this] { return blink(); });
  if (holdPad)
    if (auto* hooks = holdPad->getComponent<PointerHooks>()) {
      hooks->add(PointerEventType::Down, [this] { ++downs; });
      hooks->add(PointerEventType::Up, [this] { ++ups; });
    }
}

// The name must match the one registered in `awake`.
void DemoCounter::start() { startRoutine("Blink"); }

void DemoCounter::onClick() {
  ++clicks;
  if (counterText) counterText->text = "CLICKS " + std::to_string(clicks);
  if (audio_) audio_->play();
  // Crates drop from height 6 in five columns, x from -2 to 2. The count has already gone up, so
  // click 1 lands at -1, click 4 at 2 and click 5 at -2. `crates` rises only when an object comes
  // back, so it can lag behind `clicks`.
  if (gameObject().scene().instantiate("DemoCrate", {static_cast<float>(clicks % 5) - 2.f, 6, 0})) ++crates;
}

Routine DemoCounter::blink() {
  for (;;) {
    // Each pass hands control back here, which is what keeps the endless loop from blocking. The
    // interval is read anew every time, so a changed `blinkSeconds` counts from the next wait.
    co_await seconds(blinkSeconds);
    if (lamp) lamp->setActive(!lamp->activeSelf());
    // Counted even when there is no lamp to switch.
    ++lampToggles;
  }
}

void DemoCounter::inspect(Fields& f) const {
  f.add("clicks", clicks);
  f.add("downs", downs);
  f.add("ups", ups);
  f.add("lampToggles", lampToggles);
  f.add("crates", crates);
  f.add("blinkSeconds", blinkSeconds);
  f.add("counterText", counterText);
  f.add("lamp", lamp);
  f.add("holdPad", holdPad);
}

void BallScript::onCollisionEnter(const Collision& c) {
  ++hits;
  // A collision without another object leaves an empty name, the same as before the first hit;
  // `hits` tells the two apart.
  lastHit = c.other ? c.other->name() : "";
}

void BallScript::inspect(Fields& f) const {
  f.add("hits", hits);
  f.add("lastHit", lastHit);
}

namespace {

// The position is relative to the parent, so the button's label at zero sits on the button itself.
GameObject* widget(Scene& s, GameObject* parent, const std::string& name, Vec3 pos, Vec2 size) {
  GameObject* go = s.createObject(name, parent);
  go->transform().setLocalPosition(pos);
  go->addComponent<UIRect>()->size = size;
  return go;
}

void buildDemo(Scene& s) {
  GameObject* cam = s.createObject("Main Camera");
  cam->transform().setLocalPosition({0, 3, -12});
  cam->addComponent<Camera>();

  GameObject* floor = s.createObject("Floor");
  // Half the slab's height of 1 below zero, which puts its top face at y = 0.
  floor->transform().setLocalPosition({0, -0.5f, 0});
  floor->addComponent<BoxCollider>()->size = {20, 1, 20};
  auto* fr = floor->addComponent<MeshRenderer>();
  fr->size = {20, 1, 20};
  fr->color = {0.35f, 0.6f, 0.35f, 1};

  GameObject* ball = s.createObject("Ball");
  ball->transform().setLocalPosition({0, 5, 0});
  ball->addComponent<SphereCollider>()->radius = 0.5f;
  ball->addComponent<RigidBody>();
  auto* br = ball->addComponent<MeshRenderer>();
  br->primitive = MeshRenderer::Primitive::Sphere;
  br->color = {0.9f, 0.3f, 0.2f, 1};
  ball->addComponent<BallScript>();

  GameObject* canvas = s.createObject("Canvas");
  canvas->addComponent<Canvas>();
  GameObject* title = widget(s, canvas, "TitleText", {0, 700, 0}, {1000, 160});
  title->addComponent<Text>()->text = "BRAKKON ENGINE DEMO";
  GameObject* counter = widget(s, canvas, "CounterText", {0, 500, 0}, {800, 120});
  auto* counterText = counter->addComponent<Text>();
  counterText->text = "CLICKS 0";
  GameObject* button = widget(s, canvas, "DemoButton", {0, -600, 0}, {480, 180});
  button->addComponent<Image>()->color = {0.95f, 0.75f, 0.1f, 1};
  GameObject* label = widget(s, button, "Label", {0, 0, 0}, {480, 180});
  label->addComponent<Text>()->text = "DROP";
  GameObject* pad = widget(s, canvas, "HoldPad", {0, -250, 0}, {300, 300});
  pad->addComponent<Image>()->color = {0.2f, 0.5f, 0.9f, 1};
  pad->addComponent<PointerHooks>();
  GameObject* lamp = widget(s, canvas, "Lamp", {400, 800, 0}, {80, 80});
  auto* lampImage = lamp->addComponent<Image>();
  lampImage->color = {1, 0.2f, 0.2f, 1};
  lampImage->raycastTarget = false;

  // A test figure off to the right: it stands, swaying, until a click's ray meets a body, then
  // falls as a ragdoll; the click's body is pushed along the ray.
  GameObject* dummy = s.createObject("TestDummy");
  // At this height the legs just reach the floor: 1.1 - 0.8 - 0.3 = 0.
  dummy->transform().setLocalPosition({5, 1.1f, 2});
  // One size feeds both mesh and collider, so what is seen and what is hit stay the same box.
  auto part = [&s](GameObject* parent, const std::string& name, Vec3 at, Vec3 size, Color c) {
    GameObject* go = s.createObject(name, parent);
    go->transform().setLocalPosition(at);
    auto* m = go->addComponent<MeshRenderer>();
    m->size = size;
    m->color = c;
    go->addComponent<BoxCollider>()->size = size;
    go->addComponent<RigidBody>()->setMass(0.5f);
    return go;
  };
  {
    auto* m = dummy->addComponent<MeshRenderer>();
    m->size = {0.7f, 1, 0.4f};
    m->color = {0.3f, 0.45f, 0.8f, 1};
    dummy->addComponent<BoxCollider>()->size = m->size;
    dummy->addComponent<RigidBody>();
    GameObject* head = part(dummy, "Head", {0, 0.75f, 0}, {0.4f, 0.4f, 0.4f}, {0.95f, 0.8f, 0.65f, 1});
    part(dummy, "Legs", {0, -0.8f, 0}, {0.5f, 0.6f, 0.3f}, {0.2f, 0.2f, 0.3f, 1});
    auto* sway = dummy->addComponent<Animator>();
    // The head tilts up to 0.15 radians either way, about 9 degrees, and a full sway takes pi
    // seconds.
    sway->pose = [head](GameObject&, double t) {
      head->transform().setLocalRotation(
          Quat::axisAngle({0, 0, 1}, 0.15f * static_cast<float>(std::sin(t * 2))));
    };
    dummy->addComponent<props::testEnemy>();
  }
  // Side cameras keeping beside the ball and the figure.
  GameObject* ballCam = s.createObject("BallFollowCamera");
  ballCam->addComponent<Camera>()->isMain = false;
  ballCam->addComponent<props::zombie_mocap_01_follow_player>()->Player = ball;
  GameObject* dummyCam = s.createObject("DummyFollowCamera");
  dummyCam->addComponent<Camera>()->isMain = false;
  auto* follow = dummyCam->addComponent<props::dance_mocap_01_follow_player>();
  follow->Player = dummy;
  follow->cameraHeight = 2;

  GameObject* demo = s.createObject("Demo");
  auto* src = demo->addComponent<AudioSource>();
  // Static, so the tone is made on the first build and shared by every later one.
  static const ClipRef beep = makeTone("se_demo_beep", "a short beep", 880, 0.12f);
  src->clip = beep;
  auto* dc = demo->addComponent<DemoCounter>();
  dc->counterText = counterText;
  dc->lamp = lamp;
  dc->holdPad = pad;
  // Connected last, since the handler needs the finished counter.
  button->addComponent<Button>()->onClick = [dc] { dc->onClick(); };
}

// No position is set here, because whoever instantiates the template supplies it.
GameObject* buildCrate(Scene& s) {
  GameObject* crate = s.createObject("DemoCrate");
  crate->addComponent<BoxCollider>();
  crate->addComponent<RigidBody>()->setMass(2);
  auto* r = crate->addComponent<MeshRenderer>();
  r->color = {0.6f, 0.4f, 0.2f, 1};
  return crate;
}

}  // namespace

void registerDemoScene(Engine& engine) {
  // The builders are passed as functions, not called, so nothing is created at registration.
  engine.scenes().add("DemoScene", buildDemo);
  // `onClick` asks for this exact name, so the two strings must change together.
  engine.templates().add("DemoCrate", buildCrate);
}

}  // namespace content
