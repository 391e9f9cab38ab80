/*
 * Declares, as data, how scene references of GameScript are set and read back. declare() lists the
 * fields through a Declaring, whose add() turns an accessor into a SceneReference with a closure
 * to wire the field and one to read it. sceneReferences() hands out that one list, and
 * unwiredReferences() walks it for fields that are still null. Nothing here looks objects up by
 * name: whoever calls wire supplies the object.
 */
#include "game/scene_references.h"

#include <cstdio>
#include <type_traits>

#include "game/game_script.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/ui.h"

namespace game {

namespace {

// The kind is worked out from the field's type at compile time. A type with no line here falls
// through to Object, so a new component kind needs its own line besides its enum value.
template <class Ref>
constexpr ReferenceKind kindOf() {
  if constexpr (std::is_same_v<Ref, ImageRef>) return ReferenceKind::Image;
  if constexpr (std::is_same_v<Ref, SliderRef>) return ReferenceKind::Slider;
  if constexpr (std::is_same_v<Ref, SourceRef>) return ReferenceKind::Source;
  return ReferenceKind::Object;
}

template <class Ref>
Ref referenceTo(platform::GameObject* o) {
  if constexpr (std::is_same_v<Ref, ObjectRef>) {
    return o;
  } else {
    // The field's own pointer type names the component to ask for. A null object gives a null
    // reference, so wiring with null clears the field.
    return o ? o->getComponent<std::remove_pointer_t<Ref>>() : nullptr;
  }
}

const platform::GameObject* objectOf(const platform::GameObject* o) { return o; }
// A component stands for the object it sits on, so both sorts of field can be tested and compared
// as objects.
const platform::GameObject* objectOf(const platform::Component* c) { return c ? &c->gameObject() : nullptr; }

// Collects entries into a vector it does not own, which must outlive it. The closures it makes
// copy what they need and do not refer back to it.
class Declaring {
 public:
  explicit Declaring(std::vector<SceneReference>& out) : out_(out) {}

  // A single reference on the object of its own name.
  template <class Ref>
  void one(const char* field, Ref GameScript::*member, const char* object = nullptr) {
    add<Ref>(field, object ? object : field, [member](GameScript& g) -> Ref& { return g.*member; });
  }
  // Entries first..last of a list, entry k on the object `name(k)`.
  template <class List>
  void list(const char* field, List GameScript::*member, std::size_t first, std::size_t last,
            std::function<std::string(std::size_t)> name) {
    // The last index is included. The field label carries the index in brackets while the object
    // gets whatever name(k) returns, and k must be a valid index of the list once the closure
    // runs.
    for (std::size_t k = first; k <= last; ++k)
      add<typename List::value_type>(std::string(field) + "[" + std::to_string(k) + "]", name(k),
                                     [member, k](GameScript& g) ->
                                     typename List::value_type& { return (g.*member)[k]; });
  }
  // Entries first..last on the objects named for the field and the entry's number.
  template <class List>
  void numbered(const char* field, List GameScript::*member, std::size_t first, std::size_t last) {
    const std::string base = field;
    // For UIobjCount with 0 to 3, entry 2 has the field UIobjCount[2] and the object UIobjCount2.
    list(field, member, first, last, [base](std::size_t k) { return base + std::to_string(k); });
  }

 private:
  template <class Ref>
  void add(std::string field, std::string object, std::function<Ref&(GameScript&)> slot) {
    // slot gives a writable reference, so one accessor serves both closures. The const_cast is
    // needed to call it on a const GameScript; the second closure only reads through it.
    out_.push_back({std::move(field), std::move(object), kindOf<Ref>(),
                    [slot](GameScript& g, platform::GameObject* o) { slot(g) = referenceTo<Ref>(o); },
                    [slot](const GameScript& g) { return objectOf(slot(const_cast<GameScript&>(g))); }});
  }

  std::vector<SceneReference>& out_;
};

// The order of the calls here is the order in which unwiredReferences() reports.
std::vector<SceneReference> declare() {
  std::vector<SceneReference> refs;
  Declaring d(refs);
  using G = GameScript;
  // The target, its dials and numerals, and the tap on it.
  d.one("UIobj", &G::UIobj);
  d.one("UIobjClockwise", &G::UIobjClockwise);
  d.numbered("UIobjCount", &G::UIobjCount, 0, 3);
  d.one("UIobjCountMiss", &G::UIobjCountMiss);
  d.one("UIobjCountRing", &G::UIobjCountRing);
  d.one("targetObject", &G::targetObject);
  d.one("targetClickHanteiObject", &G::targetClickHanteiObject);
  // The judgement.
  d.one("scoreTextObject", &G::scoreTextObject);
  d.one("ui_tooArly", &G::ui_tooArly);
  d.one("ui_tooLate", &G::ui_tooLate);
  d.one("ui_good", &G::ui_good);
  d.one("ui_great", &G::ui_great);
  d.one("ui_amageing", &G::ui_amageing);
  d.one("ui_fantastic", &G::ui_fantastic);
  d.numbered("punchEffectObject", &G::punchEffectObject, 0, 4);
  d.one("punchEffectObjectAll", &G::punchEffectObjectAll);
  d.one("newRecordObjectIngame", &G::newRecordObjectIngame);
  // The start screen and its captions.
  d.one("readyTextObject", &G::readyTextObject);
  d.one("readyTextObject2", &G::readyTextObject2);
  d.one("startTextObject", &G::startTextObject);
  d.one("startUIObjectAll", &G::startUIObjectAll);
  d.one("gameStartHanteiPanel", &G::gameStartHanteiPanel);
  d.one("gameStartHanteiPanelsyokai", &G::gameStartHanteiPanelsyokai);
  // The result and the way on.
  d.numbered("restartHanteiObject", &G::restartHanteiObject, 1, 3);
  d.one("defeatTextObject", &G::defeatTextObject);
  d.one("phoneCollider", &G::phoneCollider);
  d.one("bestScoreButton", &G::bestScoreButton);
  d.one("endrollButton", &G::endrollButton);
  d.one("endrollButton2", &G::endrollButton2);
  d.one("endrollButton3", &G::endrollButton3);
  d.one("shareButtonObject", &G::shareButtonObject);
  d.one("LoadingPanel", &G::LoadingPanel);
  d.one("slider", &G::slider);
  d.one("reviewWindowObject", &G::reviewWindowObject);
  d.one("tutorialWindowObject", &G::tutorialWindowObject);
  d.numbered("kirokuScoreObject", &G::kirokuScoreObject, 0, 4);
  d.one("averageKirokuScoreObject", &G::averageKirokuScoreObject);
  d.one("averageTitleObject", &G::averageTitleObject);
  d.one("averageTitleBordObject", &G::averageTitleBordObject);
  d.one("bestKirokuScoreObject", &G::bestKirokuScoreObject);
  d.one("bestTitleObject", &G::bestTitleObject);
  d.one("newRecordObjectResulAverage", &G::newRecordObjectResulAverage);
  d.one("newRecordObjectResultBest", &G::newRecordObjectResultBest);
  d.one("ConfettiLeftObject", &G::ConfettiLeftObject);
  d.one("ConfettiRightObject", &G::ConfettiRightObject);
  d.one("averageStarObjectAll", &G::averageStarObjectAll);
  d.numbered("averageStarObject", &G::averageStarObject, 0, 2);
  d.one("bestStarObjectAll", &G::bestStarObjectAll);
  d.numbered("bestStarObject", &G::bestStarObject, 0, 2);
  // The stage selection and its records.
  d.one("stageNumObject", &G::stageNumObject);
  d.one("unlockStageNumObjectAll", &G::unlockStageNumObjectAll);
  d.one("unlockStarNumObject", &G::unlockStarNumObject);
  d.one("yajirushiLeftWhite", &G::yajirushiLeftWhite);
  d.one("yajirushiRightWhite", &G::yajirushiRightWhite);
  d.one("ui_hard", &G::ui_hard);
  d.one("ui_crazy", &G::ui_crazy);
  d.one("bestAverageScoreObject", &G::bestAverageScoreObject);
  d.one("bestHighScoreObject", &G::bestHighScoreObject);
  d.one("totalStarNumObject", &G::totalStarNumObject);
  d.one("totalStarNumObjectScoreBord", &G::totalStarNumObjectScoreBord);
  // The number stands inside the name, averageStarObject1_title for entry 1, so numbered() cannot
  // build it.
  d.list("averageStarObject_title", &G::averageStarObject_title, 0, 2,
         [](std::size_t k) { return "averageStarObject" + std::to_string(k) + "_title"; });
  d.list("bestStarObject_title", &G::bestStarObject_title, 0, 2,
         [](std::size_t k) { return "bestStarObject" + std::to_string(k) + "_title"; });
  d.one("gpreviewAll", &G::gpreviewAll);
  // Starts at 1: entry 0 is not declared, so it is neither wired through this list nor reported as
  // missing.
  d.numbered("preview", &G::preview, 1, stages::kPreviewCount);
  // The sound sources.
  d.list("bgm", &G::bgm, 1, 12, [](std::size_t k) {
    // Two digits with a leading zero: entry 3 is on bgm03 and entry 12 on bgm12. The longest name
    // takes six bytes with its terminator, within the eight.
    char name[8];
    std::snprintf(name, sizeof name, "bgm%02zu", k);
    return std::string(name);
  });
  d.one("seStageSelect", &G::seStageSelect);
  d.one("seWindowOpen", &G::seWindowOpen);
  d.one("seWindowClose", &G::seWindowClose);
  return refs;
}

}  // namespace

const std::vector<SceneReference>& sceneReferences() {
  // Built on the first call and kept for the rest of the program, so the reference handed out
  // stays valid.
  static const std::vector<SceneReference> refs = declare();
  return refs;
}

std::vector<std::string> unwiredReferences(const GameScript& g) {
  std::vector<std::string> out;
  // A component field wired to an object without that component holds null, so it is listed here
  // too.
  for (const SceneReference& r : sceneReferences())
    if (!r.wired(g)) out.push_back(r.field);
  return out;
}

}  // namespace game
