/*
 * Polls the game's phase on each update and compares it with what the previous update saw, so a
 * sound starts once, at the change, while objects are shown or hidden to match the current state.
 * The remembered flags are refreshed even when no sound can play, so an old change is not sounded
 * later.
 */
#include "content/judged_tap_view.h"

#include "game/game_script.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/game_time.h"
#include "platform/ui.h"

namespace content {

void JudgedTapView::update() {
  if (!game) return;
  const double now = engine().time().unscaledTime();
  const game::Phase phase = game->phase();
  const bool tapped = phase == game::Phase::Judged || phase == game::Phase::Result;
  if (tapped && !tapped_ && audio) {
    // The same strengths as the hit effects: misses, good, great, amazing, fantastic.
    int strength = 0;
    switch (game::gradeOf(game->totalTime)) {
      case game::Grade::TooEarly:
      case game::Grade::TooLate:
        strength = 0;
        break;
      case game::Grade::Good:
        strength = 1;
        break;
      case game::Grade::Great:
        strength = 2;
        break;
      case game::Grade::Amazing:
        strength = 3;
        break;
      case game::Grade::Fantastic:
        strength = 4;
        break;
    }
    if (const platform::ClipRef& clip = impacts[static_cast<std::size_t>(strength)]) audio->playOneShot(clip);
  }
  tapped_ = tapped;
  const bool defeated = game->defeatTextObject && game->defeatTextObject->activeSelf();
  if (defeated && !defeated_ && audio && lost) audio->playOneShot(lost);
  defeated_ = defeated;
  const bool judged = tapped || phase == game::Phase::Lost;
  // Stamped only at the change; restamping on each update would keep the bursts on.
  if (judged && !judged_) judgedAt_ = now;
  judged_ = judged;
  // A lost game counts as judged without a tap, so the face goes but no impact sounds.
  if (face && face->activeSelf() == judged) face->setActive(!judged);
  if (backing) {
    bool counting = false;
    for (platform::Image* m : marks)
      counting = counting || (m && m->enabled() && m->gameObject().activeSelf());
    if (backing->activeSelf() != counting) backing->setActive(counting);
  }
  // Bursts are active again before the next judgement, ready for its hit. Judged at 10.0, they go
  // off at 10.15.
  const bool burst = !judged || now - judgedAt_ < kBurstSeconds;
  for (platform::GameObject* b : bursts)
    if (b && b->activeSelf() != burst) b->setActive(burst);
}

void JudgedTapView::inspect(platform::Fields& f) const {
  f.add("face", face);
  f.add("judged", judged_);
}

}  // namespace content
