#include "content/judged_tap_view.h"

#include "game/game_script.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/game_object.h"

namespace content {

void JudgedTapView::update() {
  if (!game) return;
  const double now = engine().time().unscaledTime();
  const bool judged = game->rendaBoushi != 0 || game->gameClearFlag;
  if (judged && !judged_) judgedAt_ = now;
  judged_ = judged;
  if (face && face->activeSelf() == judged) face->setActive(!judged);
  const bool burst = !judged || now - judgedAt_ < kBurstSeconds;
  for (platform::GameObject* b : bursts)
    if (b && b->activeSelf() != burst) b->setActive(burst);
}

void JudgedTapView::inspect(platform::Fields& f) const {
  f.add("face", face);
  f.add("judged", judged_);
}

}  // namespace content
