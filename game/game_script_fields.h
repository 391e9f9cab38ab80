// The game controller's fields, each listed once with its type and constructor default. The
// lists declare the members (game_script.h) and make every one readable by name for the
// console and for debugging, so a field cannot be added without being inspectable.
//
// F(type, name, default). Public fields may be overwritten by the scene builder; private ones
// always start from these values.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "progress/records.h"
#include "progress/star_rule.h"
#include "stages/stage_previews.h"
#include "stages/stage_range.h"

namespace platform {
// Forward declarations are enough here because the aliases below hold these types through
// pointers, whose size doesn't depend on the class. It also keeps the platform headers out of
// everything that includes the field lists. A source file that calls through one of these pointers
// must include the full definition itself, as game_end.cpp does for sound and particles.
class GameObject;
// The countdown pictures are reset as a group between attempts: gameRestart sets UIobj's fill to 1
// and UIobjClockwise's to 0, enables UIobjCount[3] and disables [0] to [2], matching a
// totalTimeBase of 3.
class Image;
class UIRect;
class Slider;
// A ParticleRef is a plain pointer that may be null. When gameRestart moves to the next enemy it
// copies that enemy's entry of particles into particle, and tests it before calling stop().
class ParticleEffect;
// A source plays clips but holds no share in them through these fields: gameClear passes
// se_gameclear and the high-score clips to audioSource->playOneShot after testing the source for
// null.
class AudioSource;
// Clips are held by shared_ptr to const, unlike the raw pointers of the other references, so a
// Clip field keeps its sound alive and can't alter it. The incomplete type is still enough here: a
// shared_ptr fixes how it deletes its object when it first takes ownership, so copying or
// destroying a Clip doesn't need the definition.
struct AudioClip;
}  // namespace platform

namespace game {

// Declared inside namespace game, so that EnemyRef names game::enemyScript and not a new type in
// another namespace. Calls through an EnemyRef, such as PlayAttack in gameRestart, need
// game/enemy_script.h.
class enemyScript;

using ObjectRef = platform::GameObject*;
using ImageRef = platform::Image*;
using RectRef = platform::UIRect*;
using SliderRef = platform::Slider*;
using ParticleRef = platform::ParticleEffect*;
using SourceRef = platform::AudioSource*;
using EnemyRef = enemyScript*;
using Clip = std::shared_ptr<const platform::AudioClip>;

// Per-stage tables hold one entry per stage number; entry 0 is unused.
inline constexpr int kStageCount = stages::kStageCount;
using StageInts = std::array<int, kStageCount + 1>;
using StageFloats = std::array<float, kStageCount + 1>;
using StageStrings = std::array<std::string, kStageCount + 1>;
using Floats5 = progress::Attempts;
using Objects5 = std::array<ObjectRef, 5>;
using Enemies5 = std::array<EnemyRef, 5>;
using Particles5 = std::array<ParticleRef, 5>;
using Objects3 = std::array<ObjectRef, 3>;
using Images3 = std::array<ImageRef, 3>;
using CountImages = std::array<ImageRef, 4>;  // by numeral: [0] shows 0, ... [3] shows 3
using Restarts = std::array<ObjectRef, 4>;    // by number 1..3; [0] unused
using Music = std::array<SourceRef, 13>;      // bgm01..bgm12 at [1]..[12]; [0] unused
using Previews =
    std::array<ObjectRef, stages::kPreviewCount + 1>;  // preview1..preview100 at [1]..[100]; [0] unused
using IntList = std::vector<int>;

}  // namespace game

// Tuning of the countdown, judgement and slow motion.
#define GAMESCRIPT_PUBLIC_TUNING(F)  \
  F(float, countTime, 5)             \
  F(float, totalTime, 3)             \
  F(float, totalTimeBase, 3)         \
  F(float, TimeSpeed, 3)             \
  F(float, timeRandomRangeMin, 1.5f) \
  F(float, timeRandomRangeMax, 4)    \
  F(float, restartTime, 2)           \
  F(bool, autoReloadFlag, true)

// The impact values are multiplied by impactCoefficient in forceOf, so changing the coefficient
// scales every grade at once. With these defaults a tap too late or too early gives 5 * 5 = 25,
// good 50, great 150, amazing 2750 and fantastic 4500; both misses share impactLate. For example,
// an error of 0.03 is graded amazing and yields 550 * 5 = 2750. Keep // comments out of the list:
// the backslashes join its lines before comments are removed, so one would swallow every entry
// after it.
#define GAMESCRIPT_PRIVATE_TUNING(F) \
  F(float, readyTimeCont, 2.5f)      \
  F(int, ringSpeed, 5)               \
  F(float, randomRangeX, 100)        \
  F(float, randomRangeY, 150)        \
  F(int, impactLate, 5)              \
  F(int, impactGood, 10)             \
  F(int, impactGreat, 30)            \
  F(int, impactAmaging, 550)         \
  F(int, impactFantastic, 900)       \
  F(int, impactCoefficient, 5)       \
  F(float, timeScale, 0.3f)          \
  F(float, timeScale1, 0.1f)         \
  F(float, timeScale2, 0.3f)         \
  F(float, timeScale3, 1.3f)         \
  F(float, slowTime, 5)

// Star thresholds: an average or best magnitude at or below one earns that many stars. Their
// defaults are the star rule's table; a scene may tune them.
#define GAMESCRIPT_STAR_THRESHOLDS(F)                                           \
  F(float, averageScore1Star, GAMESCRIPT_STARS(Average, Normal).oneStar)        \
  F(float, averageScore2Star, GAMESCRIPT_STARS(Average, Normal).twoStars)       \
  F(float, averageScore3Star, GAMESCRIPT_STARS(Average, Normal).threeStars)     \
  F(float, bestScore1Star, GAMESCRIPT_STARS(Best, Normal).oneStar)              \
  F(float, bestScore2Star, GAMESCRIPT_STARS(Best, Normal).twoStars)             \
  F(float, bestScore3Star, GAMESCRIPT_STARS(Best, Normal).threeStars)           \
  F(float, averageScore1StarHard, GAMESCRIPT_STARS(Average, Hard).oneStar)      \
  F(float, averageScore2StarHard, GAMESCRIPT_STARS(Average, Hard).twoStars)     \
  F(float, averageScore3StarHard, GAMESCRIPT_STARS(Average, Hard).threeStars)   \
  F(float, bestScore1StarHard, GAMESCRIPT_STARS(Best, Hard).oneStar)            \
  F(float, bestScore2StarHard, GAMESCRIPT_STARS(Best, Hard).twoStars)           \
  F(float, bestScore3StarHard, GAMESCRIPT_STARS(Best, Hard).threeStars)         \
  F(float, averageScore1StarCrazy, GAMESCRIPT_STARS(Average, Crazy).oneStar)    \
  F(float, averageScore2StarCrazy, GAMESCRIPT_STARS(Average, Crazy).twoStars)   \
  F(float, averageScore3StarCrazy, GAMESCRIPT_STARS(Average, Crazy).threeStars) \
  F(float, bestScore1StarCrazy, GAMESCRIPT_STARS(Best, Crazy).oneStar)          \
  F(float, bestScore2StarCrazy, GAMESCRIPT_STARS(Best, Crazy).twoStars)         \
  F(float, bestScore3StarCrazy, GAMESCRIPT_STARS(Best, Crazy).threeStars)
// Defined after the list that uses it, which works because a macro is looked up when the list is
// expanded, not when it is written; it must therefore exist by the time game_script.h declares the
// members. GAMESCRIPT_STARS(Average, Normal).oneStar becomes
// progress::starThresholds(progress::StarKind::Average, stages::Tier::Normal).oneStar, so the
// arguments must be bare enumerator names. The comma between them doesn't split F's third
// argument, since it stands inside parentheses. The expansion in inspect drops the default and
// reads the member's current value, so a tuned threshold shows as tuned.
#define GAMESCRIPT_STARS(kind, tier) progress::starThresholds(progress::StarKind::kind, stages::Tier::tier)

// The game in progress.
#define GAMESCRIPT_PUBLIC_STATE(F)   \
  F(bool, gameStartFlag, false)      \
  F(bool, gameReadyFlag, false)      \
  F(bool, gameClearFlag, false)      \
  F(int, StageCount, 0)              \
  F(int, rendaBoushi, 0)             \
  F(float, restartTimeCont, 0)       \
  F(game::Floats5, kirokuScore, {})  \
  F(float, bestScore, 0)             \
  F(float, zanteiHighScore, 9999999) \
  F(int, getStarNum, 0)

// leavingScene: the scene is on its way out (a reload, an ending or a video has been asked for).
#define GAMESCRIPT_PRIVATE_STATE(F)       \
  F(float, elapsedTime, 0)                \
  F(bool, isSlowDown, false)              \
  F(game::ParticleRef, particle, nullptr) \
  F(bool, leavingScene, false)

// Stage and saved progress.
#define GAMESCRIPT_PUBLIC_PROGRESS(F)     \
  F(int, selectedStage, 1)                \
  F(int, oldselectedStage, 1)             \
  F(std::string, stageName, "TestStage")  \
  F(std::string, enemyName, "EnemyCity")  \
  F(float, BestAverageScore, 9999999)     \
  F(float, BestHighScore, 9999999)        \
  F(int, totalStarNum, 0)                 \
  F(int, fastPlayFlag, 0)                 \
  F(int, fastTutorialFlag, 0)             \
  F(int, fastReviewFlag, 0)               \
  F(int, VidraAdsCount, 0)                \
  F(int, isEndrollEnd, 0)                 \
  F(int, answer, 0)                       \
  F(game::IntList, bestStageStars, {})    \
  F(game::IntList, averageStageStars, {}) \
  F(game::StageStrings, enemyObject_Stage, {})

// The empty braces zero every entry, then the GameScript constructor overwrites entries 1 to
// kStageCount from the stages:: rules, so a default written here for those entries would not last.
// The exception is UnlockStarNum_Stage[1]: the constructor skips it, and it stays 0 when
// construction ends. The table types need their aliases: written out, std::array<int, N> has a
// comma that the preprocessor would take as the end of F's first argument, giving F four arguments
// instead of three.
#define GAMESCRIPT_PRIVATE_PROGRESS(F)           \
  F(int, finalStageNum, 0)                       \
  F(game::StageInts, UnlockStarNum_Stage, {})    \
  F(game::StageFloats, RandomSpeedMax_Stage, {}) \
  F(game::StageFloats, RandomSpeedMin_Stage, {})

// References wired by the scene builder; game/scene_references.h names the object each object
// reference points at. seStageRefused is played on the selection sound's source instead of its
// own clip after an arrow step that could not be taken (a locked stage, either end), so the
// refusal sounds different.
#define GAMESCRIPT_SCENE_REFERENCES(F)                     \
  F(game::ImageRef, UIobj, nullptr)                        \
  F(game::ImageRef, UIobjClockwise, nullptr)               \
  F(game::CountImages, UIobjCount, {})                     \
  F(game::ImageRef, UIobjCountMiss, nullptr)               \
  F(game::ImageRef, UIobjCountRing, nullptr)               \
  F(game::ObjectRef, targetObject, nullptr)                \
  F(game::ObjectRef, targetClickHanteiObject, nullptr)     \
  F(game::ObjectRef, scoreTextObject, nullptr)             \
  F(game::ObjectRef, ui_tooArly, nullptr)                  \
  F(game::ObjectRef, ui_tooLate, nullptr)                  \
  F(game::ObjectRef, ui_good, nullptr)                     \
  F(game::ObjectRef, ui_great, nullptr)                    \
  F(game::ObjectRef, ui_amageing, nullptr)                 \
  F(game::ObjectRef, ui_fantastic, nullptr)                \
  F(game::Objects5, punchEffectObject, {})                 \
  F(game::ObjectRef, punchEffectObjectAll, nullptr)        \
  F(game::ObjectRef, newRecordObjectIngame, nullptr)       \
  F(game::Objects5, EnemyModel, {})                        \
  F(game::ObjectRef, EnemyModelDemo, nullptr)              \
  F(game::Particles5, particles, {})                       \
  F(game::ObjectRef, readyTextObject, nullptr)             \
  F(game::ObjectRef, readyTextObject2, nullptr)            \
  F(game::ObjectRef, startTextObject, nullptr)             \
  F(game::ObjectRef, startUIObjectAll, nullptr)            \
  F(game::ObjectRef, gameStartHanteiPanel, nullptr)        \
  F(game::ObjectRef, gameStartHanteiPanelsyokai, nullptr)  \
  F(game::Restarts, restartHanteiObject, {})               \
  F(game::ObjectRef, defeatTextObject, nullptr)            \
  F(game::ObjectRef, phoneCollider, nullptr)               \
  F(game::ObjectRef, bestScoreButton, nullptr)             \
  F(game::ObjectRef, endrollButton, nullptr)               \
  F(game::ObjectRef, endrollButton2, nullptr)              \
  F(game::ObjectRef, endrollButton3, nullptr)              \
  F(game::ImageRef, shareButtonObject, nullptr)            \
  F(game::ObjectRef, LoadingPanel, nullptr)                \
  F(game::SliderRef, slider, nullptr)                      \
  F(game::ObjectRef, reviewWindowObject, nullptr)          \
  F(game::ObjectRef, tutorialWindowObject, nullptr)        \
  F(game::Objects5, kirokuScoreObject, {})                 \
  F(game::ObjectRef, averageKirokuScoreObject, nullptr)    \
  F(game::ObjectRef, averageTitleObject, nullptr)          \
  F(game::ObjectRef, averageTitleBordObject, nullptr)      \
  F(game::ObjectRef, bestKirokuScoreObject, nullptr)       \
  F(game::ObjectRef, bestTitleObject, nullptr)             \
  F(game::ObjectRef, newRecordObjectResulAverage, nullptr) \
  F(game::ObjectRef, newRecordObjectResultBest, nullptr)   \
  F(game::ObjectRef, ConfettiLeftObject, nullptr)          \
  F(game::ObjectRef, ConfettiRightObject, nullptr)         \
  F(game::ObjectRef, averageStarObjectAll, nullptr)        \
  F(game::Images3, averageStarObject, {})                  \
  F(game::ObjectRef, bestStarObjectAll, nullptr)           \
  F(game::Images3, bestStarObject, {})                     \
  F(game::ObjectRef, stageNumObject, nullptr)              \
  F(game::ObjectRef, unlockStageNumObjectAll, nullptr)     \
  F(game::ObjectRef, unlockStarNumObject, nullptr)         \
  F(game::ImageRef, yajirushiLeftWhite, nullptr)           \
  F(game::ImageRef, yajirushiRightWhite, nullptr)          \
  F(game::ObjectRef, ui_hard, nullptr)                     \
  F(game::ObjectRef, ui_crazy, nullptr)                    \
  F(game::ObjectRef, bestAverageScoreObject, nullptr)      \
  F(game::ObjectRef, bestHighScoreObject, nullptr)         \
  F(game::ObjectRef, totalStarNumObject, nullptr)          \
  F(game::ObjectRef, totalStarNumObjectScoreBord, nullptr) \
  F(game::Images3, averageStarObject_title, {})            \
  F(game::Images3, bestStarObject_title, {})               \
  F(game::ObjectRef, gpreviewAll, nullptr)                 \
  F(game::Previews, preview, {})                           \
  F(game::Music, bgm, {})                                  \
  F(game::SourceRef, seStageSelect, nullptr)               \
  F(game::SourceRef, seWindowOpen, nullptr)                \
  F(game::SourceRef, seWindowClose, nullptr)               \
  F(game::Clip, se_gong, nullptr)                          \
  F(game::Clip, se_gameclear, nullptr)                     \
  F(game::Clip, se_highscore1, nullptr)                    \
  F(game::Clip, se_highscore2, nullptr)                    \
  F(game::Clip, seStageRefused, nullptr)

// EnemyModelScript runs parallel to EnemyModel and particles: the same index means the same enemy
// in all three, so they must be filled in the same order. gameRestart relies on this after the
// first attempt, when StageCount is 1: it shows EnemyModel[1], takes particles[1] and calls
// PlayAttack on EnemyModelScript[0], the enemy just judged. All these references start null, and
// game_end.cpp tests audioSource and the script entry before using them; new uses need the same
// test.
#define GAMESCRIPT_PRIVATE_REFERENCES(F)  \
  F(game::RectRef, ringRect, nullptr)     \
  F(game::RectRef, targetRect, nullptr)   \
  F(game::Enemies5, EnemyModelScript, {}) \
  F(game::SourceRef, audioSource, nullptr)
