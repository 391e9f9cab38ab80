// GameScript: the game controller on "GameManeger". It owns one game and the stage selection
// before it; every restart reloads the scene, so a controller lives for exactly one game.
// Its operations live in game/, in files named after what they do: start-up (game_startup.cpp),
// the per-frame step and judgement (countdown.cpp), the enemy line-up (enemy_lineup.cpp), stage
// look-ups (stage_lookups.cpp), game end (game_end.cpp), star ratings (star_ratings.cpp), the
// stage selection (stage_selection.cpp), previews (preview_images.cpp) and music
// (music_player.cpp). Each applies the pure rules of stages/ and progress/ to the scene.
#pragma once

#include <array>
#include <string>

#include "game/game_script_fields.h"
#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/services.h"
#include "progress/star_rule.h"
#include "stages/stage_range.h"

namespace game {

class TimingStrip;

// The judgement of one tap.
enum class Grade { TooLate, Good, Great, Amazing, Fantastic, TooEarly };
const char* gradeName(Grade g);
// The grade of a timing error: ±0.5 compared in single precision, the finer bands after
// widening to double.
Grade gradeOf(float t);

// Where the game stands, in the order a game passes through (the page beside this header,
// phases.md, draws the moves between them). Read from the flags that run the game, never stored.
enum class Phase {
  StartScreen,  // choosing the stage; the start panel waits for the tap
  ReadyDelay,   // tapped: the ready delay runs before the first countdown
  Countdown,    // an attempt's countdown runs; the target takes the tap
  Judged,       // the tap was judged; the pause before the next attempt runs
  Result,       // the fifth attempt was judged: average, best and stars are shown
  Lost,         // a countdown ran past -4 with no tap
};
const char* phaseName(Phase p);

class GameScript : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(GameScript)

#define GAMESCRIPT_DECLARE(type, name, def) type name = def;
  GAMESCRIPT_PUBLIC_TUNING(GAMESCRIPT_DECLARE)
  GAMESCRIPT_STAR_THRESHOLDS(GAMESCRIPT_DECLARE)
  GAMESCRIPT_PUBLIC_STATE(GAMESCRIPT_DECLARE)
  GAMESCRIPT_PUBLIC_PROGRESS(GAMESCRIPT_DECLARE)
  GAMESCRIPT_SCENE_REFERENCES(GAMESCRIPT_DECLARE)

  GameScript();

  void start() override;   // start-up, once, on the first frame
  void update() override;  // the per-frame step

  // The game's phase. Slow motion is not one: it runs beside the phases, from a strong tap into
  // the pause and often on into the next countdown (`isSlowDown`).
  Phase phase() const;
  // Past the start screen: the start tap has been made, and the stage can no longer change.
  bool gameStarted() const { return phase() != Phase::StartScreen; }
  // The result or the loss is on screen.
  bool gameOver() const { return phase() == Phase::Result || phase() == Phase::Lost; }

  // Start tap and judgement.
  void gameStartEffects();
  void atackEnemy();
  // The countdown's value at the moment of the pointer event being handled.
  float tapMomentValue() const;
  void SlowDown();
  void SetNormalTime();
  void changeTimeScale(float changeTimeScale);

  // Enemy line-up.
  void changeEnemy(const std::string& newEnemyName);
  void destroyOldEnemyObject();
  void loadNewEnemy(const std::string& newEnemyName);
  void newEnemySetup();

  // Stage catalogue.
  void SetStageAndEnemyName();
  int GetUnlockStarNum(int selectesStageNum) const;
  float GetRandomSpeedMax(int selectesStageNum) const;
  float GetRandomSpeedMin(int selectesStageNum) const;
  std::string GetEnemyObject(int selectesStageNum) const;
  std::string GetBGObject(int selectesStageNum) const;

  // Game end, scoring and restart.
  void gameRestart();
  void gameClear();
  void gameLose();
  void uiSetActiveFalse();
  void gameReset();
  // The restart control of the result and lost screens: the ending due, or the game counted
  // towards the rewarded video, then a reload (after the video when one is shown).
  void onClickgameRestart();
  void VidraAdsPlayback();
  void ShowRewardedAd();

  // Ending loaders: each starts its routine "LoadScene", "LoadScene2" or "LoadScene3", which
  // loads "endroll", "endroll2" or "endroll3" behind the loading panel.
  void LoadEnding();
  void LoadEnding2();
  void LoadEnding3();

  // Star ratings and record displays.
  void SetAverageScoreStarObject(float averageScore);
  void SetAverageScoreStarObjectHard(float averageScore);
  void SetAverageScoreStarObjectCrazy(float averageScore);
  void SetBestScoreStarObject(float averageScore);
  void SetBestScoreStarObjectHard(float averageScore);
  void SetBestScoreStarObjectCrazy(float averageScore);
  void SetAverageScoreStarObjectTitle(float BestAverageScoreTitle);
  void SetAverageScoreStarObjectTitleHard(float BestAverageScoreTitle);
  void SetAverageScoreStarObjectTitleCrazy(float BestAverageScoreTitle);
  void SetBestScoreStarObjectTitle(float BestHighScoreTitle);
  void SetBestScoreStarObjectTitleHard(float BestHighScoreTitle);
  void SetBestScoreStarObjectTitleCrazy(float BestHighScoreTitle);
  void SetStageStars();
  int GetTotalStar() const;
  void SaveAverageStar(int starNum);
  void SaveBestStar(int starNum);
  void SetBestScore();

  // Stage selection.
  void changeStageLite(bool selectRight);
  void yajirushiLeftLite();
  void yajirushiRightLite();
  void saveOldstageNum();
  void playSeStageSelect();
  void loadStageObj();
  void changeBG(const std::string& stageNameString);
  void destroyOldBGObject();
  void loadNewBG(const std::string& newStageName);
  void SetStageNumTitle(int selectedStage);
  void SetUnlockStarNum();
  void SetYajirushiCondition();
  void SetDifficulty();

  // Stage preview images.
  std::string stageNumToPreviewNum(int stageNumber) const;
  platform::GameObject* serchPreviewGameObject(const std::string& previewImageName) const;
  void SetPreview(bool isRight);
  void previewOn();
  void previewOff();

  // Stage music.
  std::string BGMNameSarch(int selectedStage) const;
  void BGMPlay(int selectedStage);
  void BGMChange(int selectedStage, int oldselectedStage);
  void StopBGMAll();

  // The start screen's one-time windows and the result screen's share button.
  void onClickShare();
  platform::Routine _Share();
  void pushYesButton();
  void pushNoButton();

  void inspect(platform::Fields& f) const override;

  // The knock-out force of a grade: its impact value times the coefficient.
  int forceOf(Grade g) const;

  // The result screen's strip of the game's taps (none: not drawn).
  TimingStrip* timingStrip = nullptr;
  // The player's offset in force for this game, taken off every judged tap.
  float timingOffset() const { return timingOffset_; }
  // A kept calibration's offset, for the game about to be played on this start screen.
  void setTimingOffset(float offset) { timingOffset_ = offset; }

 private:
  bool lastStepRefused_ = false;
  float timingOffset_ = 0;
  std::array<float, 5> tapTimeScales_{};  // the global time scale at each judged tap
  bool historyKept_ = false;              // this game's attempts went to the history
  void readTimingOffset();
  // Adds the game's judged attempts to the history (saved with the next save) and shows them.
  void keepAttempts(int judged);
  platform::ClipRef stepClip_;
  GAMESCRIPT_PRIVATE_TUNING(GAMESCRIPT_DECLARE)
  GAMESCRIPT_PRIVATE_STATE(GAMESCRIPT_DECLARE)
  GAMESCRIPT_PRIVATE_PROGRESS(GAMESCRIPT_DECLARE)
  GAMESCRIPT_PRIVATE_REFERENCES(GAMESCRIPT_DECLARE)
#undef GAMESCRIPT_DECLARE

  void HandleShowResult(platform::ShowResult result);
  void initVideoService();
  std::string videoPlacement() const;
  void checkStoredVideoCounter() const;
  void registerEndingLoads();
  void beginEndingLoad(const char* routine);
  void setupScreenShape();
  void readStoredProgress();
  void showEndingButtons();
  void readStageRecords();
  void rereadRecordsIfStoreCameBack();
  void lookUpStage();
  void createStageInstances();
  void findEnemies();
  void takeParticles();
  void showFirstRunOrStartScreen();
  void registerStartWindows();
  platform::Routine RequestReviewStart();
  platform::Routine LongTapTutorial();
  std::string reviewPageUrl() const;
  bool reviewPageOpens() const;
  void prepareRingAndTarget();
  void hideAtStartUp();
  void placeTarget();
  void readyStep();
  void runCountdown(float dt);
  void applySlowMotionSchedule();
  void beginSlowMotion();
  void showGrade(Grade g);
  void showTitleStars();
  void destroyInstanceOf(const std::string& templateName);
  void instantiateAndStore(const std::string& templateName, const char* key);
  // The one rating step behind the twelve star setters.
  progress::StarThresholds thresholdsOf(progress::StarKind kind, stages::Tier tier) const;
  int starsOf(progress::StarKind kind, stages::Tier tier, float value) const;
  void showResultStars(progress::StarKind kind, stages::Tier tier, float value);
  void showTitleStars(progress::StarKind kind, stages::Tier tier, float value);
  void saveStageStars(IntList& stars, const char* key, int starNum);
  // The selection may step right: the next stage exists and the stars collected meet its need.
  bool canStepRight() const;
};

}  // namespace game
