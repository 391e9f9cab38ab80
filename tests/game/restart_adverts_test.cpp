// The restart after a finished game: the ending due, else the game counted towards the video,
// then a reload or the video and a reload after it. Played on the fixture scene with the stored
// values each case starts from.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "platform/app_settings.h"
#include "platform/event_log.h"
#include "platform/fields.h"
#include "platform/json.h"
#include "platform/settings_store.h"

namespace {

using gametest::GameFixture;

// What a stored key starts as: absent, an int, or a value of another type.
struct Stored {
  enum Kind { Absent, Int, Text } kind = Absent;
  int value = 0;
};
Stored absent() { return {}; }
Stored stored(int v) { return {Stored::Int, v}; }
Stored text() { return {Stored::Text, 0}; }

// What the press led to, read from the engine's events.
struct Outcome {
  std::vector<std::string> syncLoads, asyncLoads;
  int videosShown = 0;
};

std::string field(const platform::Json& e, const char* key) {
  const platform::Json* v = e.find(key);
  return v ? v->scalarText() : "";
}

Outcome outcomeOf(const std::vector<platform::Json>& events) {
  Outcome o;
  for (const platform::Json& e : events) {
    const std::string type = field(e, "type");
    if (type == "sceneLoad")
      (field(e, "mode") == "sync" ? o.syncLoads : o.asyncLoads).push_back(field(e, "scene"));
    if (type == "advert" && field(e, "call") == "show") ++o.videosShown;
  }
  return o;
}

// The fixture scene after a finished game with the stored counter and endings given.
struct Finished {
  GameFixture f;
  game::GameScript* g = nullptr;
  Finished(const std::string& name, Stored counter, int endings, int stage, bool videoReady) : f(name) {
    f.launch(0);
    auto& s = f.store();
    s.setInt("FastPlayFlag", 0);
    s.setInt("SlectedStage", stage);
    s.setInt("isEndroll", endings);
    if (counter.kind == Stored::Int) s.setInt("VidraAdsCount", counter.value);
    if (counter.kind == Stored::Text) s.setString("VidraAdsCount", "two");
    s.save();
    f.launch(0);
    for (const char* ending : {"endroll", "endroll2", "endroll3"})
      f.engine->scenes().add(ending, [](platform::Scene& sc) { sc.createObject("EndingRoll"); });
    f.engine->settings().set("ads.video.gameId", "3318052");
    f.engine->settings().set("ads.video.placement", "rewardedVideo");
    f.engine->video().ready = videoReady;
    f.frames(2);
    g = &f.controller();
    g->gameClearFlag = true;  // as gameClear or gameLose leave it
    f.engine->events().drain();
  }
  Outcome press() {
    g->onClickgameRestart();
    return outcomeOf(f.engine->events().pending());
  }
  // A field of the controller as the console shows it.
  std::string field(const std::string& name) const {
    platform::Fields fields;
    g->inspect(fields);
    const platform::Json* v = fields.json().find(name);
    return v ? v->scalarText() : "(no field " + name + ")";
  }
  std::optional<int> storedInt(const char* key) {
    if (!f.store().hasKey(key)) return std::nullopt;
    return f.store().getInt(key, INT_MIN);
  }
  bool musicPlaying() {
    for (std::size_t k = 1; k <= 12; ++k)
      if (g->bgm[k] && g->bgm[k]->isPlaying()) return true;
    return false;
  }
};

TEST(RestartAdverts, EndingCheckThenCountThenReloadOrVideo) {
  const struct {
    const char* name;
    Stored counter;
    int endings, stage;
    bool ready;
    int storedCounter, storedEndings;
    std::vector<std::string> sync, async;
    int videos;
  } cases[] = {
      {"fresh install, first game", absent(), 0, 1, true, 2, 0, {"GameScene"}, {}, 0},
      {"second counted game", stored(1), 0, 1, true, 2, 0, {"GameScene"}, {}, 0},
      {"third counted game shows the video", stored(2), 0, 1, true, 0, 0, {}, {}, 1},
      {"no video ready: nothing reloads", stored(2), 0, 1, false, 0, 0, {}, {}, 0},
      {"a stored 0 counts to 1", stored(0), 0, 57, true, 1, 0, {"GameScene"}, {}, 0},
      {"3, never written, gives a video", stored(3), 0, 1, true, 0, 0, {}, {}, 1},
      {"above 3 gives a video", stored(7), 0, 1, true, 0, 0, {}, {}, 1},
      {"the int limit does not overflow", stored(INT_MAX), 0, 1, true, 0, 0, {}, {}, 1},
      {"negative counts from 0", stored(-5), 0, 1, true, 1, 0, {"GameScene"}, {}, 0},
      {"the int floor counts from 0", stored(INT_MIN), 0, 1, true, 1, 0, {"GameScene"}, {}, 0},
      {"not an int reads as absent", text(), 0, 1, true, 2, 0, {"GameScene"}, {}, 0},
      {"stage 100, first ending, not counted", stored(2), 0, 100, true, 2, 1, {}, {"endroll"}, 0},
      {"stage 100 again counts", stored(2), 1, 100, true, 0, 1, {}, {}, 1},
      {"stage 200 after the first ending", stored(1), 1, 200, true, 1, 2, {}, {"endroll2"}, 0},
      {"stage 300 after the second ending", stored(1), 2, 300, true, 1, 3, {}, {"endroll3"}, 0},
      {"stage 200 before the first ending counts", stored(1), 0, 200, true, 2, 0, {"GameScene"}, {}, 0},
      {"stage 300 with one ending counts", stored(1), 1, 300, true, 2, 1, {"GameScene"}, {}, 0},
      {"stage 99 counts", stored(1), 0, 99, true, 2, 0, {"GameScene"}, {}, 0},
      {"stage 101 counts", stored(1), 0, 101, true, 2, 0, {"GameScene"}, {}, 0},
      {"all three endings seen", stored(1), 3, 300, true, 2, 3, {"GameScene"}, {}, 0},
      {"endings out of range", stored(1), -1, 100, true, 2, -1, {"GameScene"}, {}, 0},
      {"endings above 3", stored(1), 4, 100, true, 2, 4, {"GameScene"}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Finished fin("restart-table", c.counter, c.endings, c.stage, c.ready);
    const bool musicBefore = fin.musicPlaying();
    Outcome o = fin.press();
    EXPECT_EQ(fin.storedInt("VidraAdsCount"), c.storedCounter);
    EXPECT_EQ(fin.storedInt("isEndroll"), c.storedEndings);
    EXPECT_EQ(o.syncLoads, c.sync);
    EXPECT_EQ(o.asyncLoads, c.async);
    EXPECT_EQ(o.videosShown, c.videos);
    // Every write has been saved at once.
    EXPECT_EQ(fin.f.store().pendingCount(), 0u);
    // The music stops only where a video was due.
    const bool due = c.videos > 0 || (!c.ready && c.storedCounter == 0 && c.sync.empty() && c.async.empty());
    EXPECT_TRUE(musicBefore);
    EXPECT_EQ(fin.musicPlaying(), !due);
  }
}

TEST(RestartAdverts, AGameNotFinishedIsNotCountedAndLoadsNothing) {
  Finished fin("restart-unfinished", stored(2), 0, 100, true);
  fin.g->gameClearFlag = false;
  Outcome o = fin.press();
  EXPECT_EQ(fin.storedInt("VidraAdsCount"), 2);
  EXPECT_EQ(fin.storedInt("isEndroll"), 0);
  EXPECT_TRUE(o.syncLoads.empty());
  EXPECT_TRUE(o.asyncLoads.empty());
  EXPECT_EQ(o.videosShown, 0);
}

TEST(RestartAdverts, TheVideosResultReloadsOnceWhateverItSays) {
  for (auto result :
       {platform::ShowResult::Finished, platform::ShowResult::Skipped, platform::ShowResult::Failed}) {
    SCOPED_TRACE(platform::showResultName(result));
    Finished fin("restart-result", stored(2), 0, 1, true);
    fin.f.engine->video().outcome = result;
    Outcome o = fin.press();
    ASSERT_EQ(o.videosShown, 1);
    EXPECT_TRUE(o.syncLoads.empty());
    // The scene waits for the answer, which comes at the start of the next frame.
    fin.f.frames(1);
    Outcome after = outcomeOf(fin.f.engine->events().pending());
    EXPECT_EQ(after.syncLoads, std::vector<std::string>{"GameScene"});
    fin.f.frames(3);
    EXPECT_EQ(outcomeOf(fin.f.engine->events().pending()).syncLoads.size(), 1u);
    EXPECT_EQ(fin.storedInt("VidraAdsCount"), 0);
  }
}

TEST(RestartAdverts, NoVideoReadyLeavesTheResultScreenAndTheNextPressReloads) {
  Finished fin("restart-not-ready", stored(2), 0, 1, false);
  Outcome first = fin.press();
  EXPECT_EQ(first.videosShown, 0);
  fin.f.frames(3);
  EXPECT_EQ(fin.f.engine->scene()->find("GameManeger")->getComponent<game::GameScript>(), fin.g);
  EXPECT_FALSE(fin.musicPlaying());
  EXPECT_EQ(fin.storedInt("VidraAdsCount"), 0);
  fin.f.engine->events().drain();
  Outcome second = fin.press();
  EXPECT_EQ(fin.storedInt("VidraAdsCount"), 1);
  EXPECT_EQ(second.syncLoads, std::vector<std::string>{"GameScene"});
  EXPECT_EQ(second.videosShown, 0);
}

TEST(RestartAdverts, PressesAfterTheSceneIsOnItsWayOutCountNothing) {
  // Two fingers in one frame, or a press while the video plays: one game, one reload or video.
  for (int counter : {0, 2}) {
    SCOPED_TRACE(counter);
    Finished fin("restart-twice", stored(counter), 0, 1, true);
    EXPECT_EQ(fin.field("leavingScene"), "false");
    fin.press();
    EXPECT_EQ(fin.field("leavingScene"), "true");  // as the console reads it
    Outcome o = fin.press();
    EXPECT_EQ(fin.storedInt("VidraAdsCount"), counter == 0 ? 1 : 0);
    EXPECT_EQ(o.syncLoads.size() + static_cast<std::size_t>(o.videosShown), 1u);
  }
  Finished ending("restart-twice-ending", stored(1), 0, 100, true);
  ending.press();
  Outcome o = ending.press();
  EXPECT_EQ(o.asyncLoads, std::vector<std::string>{"endroll"});
  EXPECT_EQ(ending.storedInt("VidraAdsCount"), 1);
}

TEST(RestartAdverts, AResultForASceneThatIsGoneReachesNobody) {
  Finished fin("restart-gone", stored(2), 0, 1, true);
  // A presented video, as the window plays it: the answer comes when the player is done.
  std::function<void(platform::ShowResult)> finish;
  fin.f.engine->video().presenter = [&](std::function<void(platform::ShowResult)> done) {
    finish = std::move(done);
  };
  ASSERT_EQ(fin.press().videosShown, 1);
  // The stage control reloads while the video still plays (a console can press it).
  fin.g->gameReset();
  fin.f.frames(2);
  fin.f.engine->events().drain();
  ASSERT_TRUE(finish);
  finish(platform::ShowResult::Finished);
  fin.f.frames(3);
  Outcome o = outcomeOf(fin.f.engine->events().pending());
  EXPECT_TRUE(o.syncLoads.empty()) << "the old controller's handler ran";
  int unheard = 0;
  for (const platform::Json& e : fin.f.engine->events().pending())
    if (field(e, "call") == "result" && field(e, "delivered") == "false") ++unheard;
  EXPECT_EQ(unheard, 1);
  EXPECT_EQ(fin.storedInt("VidraAdsCount"), 0);
}

// Start-up says so when the stored counter is not a whole number, and only then.
TEST(RestartAdverts, ACounterStoredAsAnotherTypeIsLoggedAtStartUp) {
  const std::pair<Stored, bool> cases[] = {
      {absent(), false}, {stored(2), false}, {stored(INT_MIN), false}, {text(), true}};
  int n = 0;
  for (const auto& [counter, logged] : cases) {
    GameFixture f("restart-counter-type" + std::to_string(n++));
    f.launch(0);
    if (counter.kind == Stored::Int) f.store().setInt("VidraAdsCount", counter.value);
    if (counter.kind == Stored::Text) f.store().setString("VidraAdsCount", "two");
    f.store().save();
    f.launch(0);
    f.frames(1);
    bool said = false;
    for (const platform::Json& e : f.engine->events().pending())
      said = said || (field(e, "type") == "log" &&
                      field(e, "text").find("VidraAdsCount is not a whole number") != std::string::npos);
    EXPECT_EQ(said, logged) << "case " << n;
  }
}

TEST(RestartAdverts, TheVideoServiceStartsFirstWithTheConfiguredGame) {
  Finished fin("restart-init", absent(), 0, 1, true);
  fin.f.launch(0);
  fin.f.engine->settings().set("ads.video.gameId", "1234567");
  fin.f.frames(1);
  const std::vector<platform::Json> events = fin.f.engine->events().pending();
  ASSERT_GT(events.size(), 0u);
  // The first thing the start-up does is the video service's initialisation, in normal mode:
  // before the music starts, which is near the end of it.
  std::size_t init = events.size(), firstSound = events.size();
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (field(events[i], "type") == "advert" && field(events[i], "call") == "initialize" &&
        init == events.size())
      init = i;
    if (field(events[i], "type") == "sound" && firstSound == events.size()) firstSound = i;
  }
  ASSERT_LT(init, events.size());
  EXPECT_LT(init, firstSound);
  EXPECT_EQ(field(events[init], "gameId"), "1234567");
  EXPECT_EQ(field(events[init], "testMode"), "false");
  EXPECT_TRUE(fin.f.engine->video().isInitialized());
}

}  // namespace
