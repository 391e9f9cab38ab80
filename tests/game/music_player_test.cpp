// The stage music: a track per stage, changed only between stages of different tracks.
#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "platform/event_log.h"
#include "platform/json.h"
#include "platform/settings_store.h"

namespace {

using gametest::GameFixture;

// The rows sit on both sides of the track borders, which are unevenly spaced: 49 to 50 changes
// track, and the next changes come at 59 and 69. Stage 100 still belongs to its own hundred
// (bgm11) and 101 starts again at bgm01, so 159 answers as 59 does. Numbers outside 1 to 300 give
// bgm01.
TEST(Music, TrackByStageTable) {
  game::GameScript g;
  struct Case {
    int stage;
    const char* track;
  } cases[] = {{-5, "bgm01"},  {0, "bgm01"},   {9, "bgm01"},   {10, "bgm02"},  {49, "bgm05"},  {50, "bgm06"},
               {58, "bgm06"},  {59, "bgm07"},  {68, "bgm07"},  {69, "bgm08"},  {98, "bgm10"},  {99, "bgm11"},
               {100, "bgm11"}, {101, "bgm01"}, {159, "bgm07"}, {200, "bgm11"}, {201, "bgm01"}, {298, "bgm10"},
               {299, "bgm11"}, {300, "bgm11"}, {301, "bgm01"}};
  for (auto c : cases) EXPECT_EQ(g.BGMNameSarch(c.stage), c.track) << c.stage;
}

TEST(Music, ChangesOnlyBetweenStagesOfDifferentTracks) {
  GameFixture f("music");
  game::GameScript& g = f.launch();
  auto playing = [&](int k) { return g.bgm[static_cast<std::size_t>(k)]->isPlaying(); };
  EXPECT_TRUE(playing(1));  // start-up plays the stage's track
  struct Case {
    int from, to;
    bool changes;
  } cases[] = {{58, 59, true},   {59, 60, false},  {9, 10, true},
               {99, 100, false}, {100, 101, true}, {10, 15, false}};
  for (auto c : cases) {
    g.StopBGMAll();
    g.BGMPlay(c.from);
    // Drops the events of the stop and start above, so whatever is drained next comes from
    // BGMChange alone.
    f.engine->events().drain();
    g.BGMChange(c.to, c.from);
    const platform::Json ev = f.engine->events().drain();
    EXPECT_EQ(ev.asArray().empty(), !c.changes) << c.from << "->" << c.to;
  }
  g.BGMChange(301, 300);  // stops everything and starts nothing
  for (int k = 1; k <= 12; ++k) EXPECT_FALSE(playing(k));
  // Stage 0 is out of range as well, yet a direct play falls back to track 1.
  g.BGMPlay(0);
  EXPECT_TRUE(playing(1));
}

}  // namespace
