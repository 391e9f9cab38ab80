// Stage music: the track of the selected stage plays; the music changes only between stages of
// different tracks.
#include "game/game_script.h"
#include "platform/audio.h"
#include "stages/stage_music.h"

namespace game {

std::string GameScript::BGMNameSarch(int stage) const { return stages::trackName(stages::trackOf(stage)); }

void GameScript::BGMPlay(int stage) {
  const int t = stages::trackOf(stage);
  if (t == 0) return;
  if (auto* src = bgm[static_cast<std::size_t>(t)]) src->play();
}

void GameScript::BGMChange(int stage, int oldStage) {
  if (BGMNameSarch(stage) == BGMNameSarch(oldStage)) return;
  StopBGMAll();
  BGMPlay(stage);
}

void GameScript::StopBGMAll() {
  for (std::size_t k = 1; k < bgm.size(); ++k)
    if (bgm[k]) bgm[k]->stop();
}

}  // namespace game
