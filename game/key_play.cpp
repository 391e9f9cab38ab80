/*
 * Turns a keyboard or pad action into the screen point where a press would land, or into nothing
 * when the screen has no place for it. Start-up hands target to the engine as a callback. Each
 * call looks afresh at which objects are active: an open window answers first, then the arrows or
 * the phase of the game decide.
 */
#include "game/key_play.h"

#include "game/game_script.h"
#include "platform/engine.h"
#include "platform/fields.h"

namespace game {

namespace {

bool shown(const platform::GameObject* go) { return go && go->activeInHierarchy(); }

std::optional<platform::Vec2> centreOf(const platform::GameObject* go) {
  if (!shown(go)) return std::nullopt;
  platform::Vec3 p = go->transform().position();
  return platform::Vec2{p.x, p.y};
}

}  // namespace

void KeyPlay::awake() {
  // The callback keeps a bare this pointer, so it may only be called while this component exists.
  engine().keyTarget = [this](platform::KeyAction a) { return target(a); };
}

std::optional<platform::Vec2> KeyPlay::target(platform::KeyAction action) const {
  using A = platform::KeyAction;
  for (const Window& w : windows) {
    if (!shown(w.window)) continue;
    // An open window takes every key: nothing beneath it can be pressed.
    if (action == A::Tap) return centreOf(w.tapButton);
    if (action == A::Close) return centreOf(w.closeButton);
    // Left and Right both press the one page button. A window without pages has none, and centreOf
    // turns that null into no point.
    return centreOf(w.pageButton);
  }
  if (!game) return std::nullopt;
  const GameScript& g = *game;
  switch (action) {
    case A::Close:
      return std::nullopt;
    case A::Left:
    case A::Right:
      // The arrows only while the start screen shows them.
      if (g.gameStarted() || !shown(g.startUIObjectAll)) return std::nullopt;
      return centreOf(action == A::Left ? leftArrow : rightArrow);
    case A::Tap:
      break;
  }
  switch (g.phase()) {
    case Phase::StartScreen:
      // The first-run panel is tried first and the ordinary start panel answers when it is hidden.
      if (auto at = centreOf(g.gameStartHanteiPanelsyokai)) return at;
      return centreOf(g.gameStartHanteiPanel);
    case Phase::ReadyDelay:
    case Phase::Judged:
      return std::nullopt;  // nothing to tap until the next countdown
    case Phase::Countdown:
      // One object decides whether a tap counts, another supplies the point.
      if (!shown(g.targetClickHanteiObject)) return std::nullopt;
      return centreOf(g.targetObject);
    case Phase::Result:
    case Phase::Lost:
      // The result's restart controls, the one the screen shows.
      for (std::size_t k : {std::size_t{3}, std::size_t{1}, std::size_t{2}})
        if (auto at = centreOf(g.restartHanteiObject[k])) return at;
      return std::nullopt;
  }
  return std::nullopt;
}

void KeyPlay::inspect(platform::Fields& f) const {
  f.add("windows", static_cast<std::int64_t>(windows.size()));
  f.add("leftArrow", leftArrow);
  f.add("rightArrow", rightArrow);
}

}  // namespace game
