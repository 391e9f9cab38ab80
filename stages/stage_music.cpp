// Stage music: eleven tracks chosen by the stage's place in its tier; the music changes only
// between stages of different tracks.
#include <array>

#include "game/game_script.h"
#include "platform/audio.h"

namespace game {

namespace {

// Ascending upper bounds: a stage below bound i plays track kTracks[i]. Up to place 50 the track
// changes at each multiple of ten, from there at the closing stage of a ten.
struct Bound {
  int below;
  int track;
};
constexpr std::array<Bound, 32> kBounds = {{
    {10, 1},  {20, 2},  {30, 3},  {40, 4},  {50, 5},  {59, 6},  {69, 7},  {79, 8},  {89, 9},  {99, 10}, {101, 11},
    {110, 1}, {120, 2}, {130, 3}, {140, 4}, {150, 5}, {159, 6}, {169, 7}, {179, 8}, {189, 9}, {199, 10}, {201, 11},
    {210, 1}, {220, 2}, {230, 3}, {240, 4}, {250, 5}, {259, 6}, {269, 7}, {279, 8}, {289, 9}, {299, 10},
}};

// The track of a stage: 1..11, or 0 for a number above 300, which plays nothing.
int trackOf(int stage) {
  for (const Bound& b : kBounds)
    if (stage < b.below) return b.track;
  return stage <= 300 ? 11 : 0;
}

std::string trackName(int track) { return track < 10 ? "bgm0" + std::to_string(track) : "bgm" + std::to_string(track); }

}  // namespace

std::string GameScript::BGMNameSarch(int selectedStage) const {
  int t = trackOf(selectedStage);
  return trackName(t == 0 ? 1 : t);
}

void GameScript::BGMPlay(int selectedStage) {
  int t = trackOf(selectedStage);
  if (t == 0) return;
  if (auto* src = bgm[static_cast<std::size_t>(t)]) src->play();
}

void GameScript::BGMChange(int selectedStage, int oldselectedStage) {
  if (BGMNameSarch(selectedStage) == BGMNameSarch(oldselectedStage)) return;
  StopBGMAll();
  BGMPlay(selectedStage);
}

void GameScript::StopBGMAll() {
  for (std::size_t k = 1; k < bgm.size(); ++k)
    if (bgm[k]) bgm[k]->stop();
}

}  // namespace game
