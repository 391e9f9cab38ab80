// The way on from a finished game: the restart control plays the ending that has just been
// reached, or counts the game and reloads, showing the rewarded video every third counted game
// and reloading once it has closed. Every stored value is saved as soon as it is written.

#include "game/game_script.h"
#include "platform/app_settings.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "progress/after_game.h"
#include "progress/saved_keys.h"

namespace game {

using progress::SavedProgress;
namespace keys = progress::keys;

namespace {
constexpr const char* kDefaultPlacement = "rewardedVideo";

bool isSevenDigits(const std::string& s) {
  if (s.size() != 7) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

void GameScript::initVideoService() {
  const std::string gameId = engine().settings().get("ads.video.gameId");
  if (!isSevenDigits(gameId))
    engine().log("settings: ads.video.gameId \"" + gameId +
                 "\" is not the seven-digit game identifier of the video service; it is passed on as it is");
  engine().video().initialize(gameId, false);
}

std::string GameScript::videoPlacement() const {
  const std::string placement = engine().settings().get("ads.video.placement");
  return placement.empty() ? kDefaultPlacement : placement;
}

void GameScript::checkStoredVideoCounter() const {
  const platform::SettingsStore& store = engine().store();
  // A key of another type was read as absent.
  const platform::SettingsStore::Type type = store.typeOf(keys::kVidraAdsCount);
  const bool notAnInt =
      type != platform::SettingsStore::Type::None && type != platform::SettingsStore::Type::Int;
  if (notAnInt)
    engine().log("stored VidraAdsCount is not a whole number; the video counter starts at " +
                 std::to_string(VidraAdsCount) + " and the next game stores it as one");
}

void GameScript::onClickgameRestart() {
  // Once the scene is on its way out (a reload, an ending or a video asked for), further
  // presses, from another finger or while the video plays, count nothing more.
  if (!gameOver() || leavingScene) return;
  VidraAdsPlayback();
}

void GameScript::VidraAdsPlayback() {
  SavedProgress saved(engine().store());
  if (std::optional<int> ending = progress::endingDue(isEndrollEnd, selectedStage)) {
    // A game that ends in an ending roll is not counted towards the video.
    saved.writeInt(keys::kEndroll, *ending);
    saved.save();
    leavingScene = true;
    if (*ending == 1) LoadEnding();
    if (*ending == 2) LoadEnding2();
    if (*ending == 3) LoadEnding3();
    return;
  }
  if (!progress::isVideoCounter(VidraAdsCount))
    engine().log("stored VidraAdsCount " + std::to_string(VidraAdsCount) + " is outside 0.." +
                 std::to_string(progress::kGamesPerVideo - 1) + "; this game is counted from " +
                 std::to_string(VidraAdsCount < 0 ? 0 : progress::kGamesPerVideo));
  const progress::CountedGame counted = progress::countGame(VidraAdsCount);
  VidraAdsCount = counted.counter;
  saved.writeInt(keys::kVidraAdsCount, VidraAdsCount);
  saved.save();
  if (!counted.videoDue) {
    leavingScene = true;
    engine().loadScene(0);
    return;
  }
  VidraAdsCount = 0;
  saved.writeInt(keys::kVidraAdsCount, VidraAdsCount);
  saved.save();
  StopBGMAll();
  ShowRewardedAd();
}

void GameScript::ShowRewardedAd() {
  platform::RewardedVideoService& video = engine().video();
  const std::string placement = videoPlacement();
  if (!video.isReady(placement)) {
    // The result screen stays, silent; the next press counts a game and reloads.
    engine().log("advert: no video ready for \"" + placement + "\"; the game stays on its result screen");
    return;
  }
  leavingScene = true;
  // The service answers at the start of a frame, and never once this scene is gone.
  video.show(placement, [this](platform::ShowResult result) { HandleShowResult(result); });
}

void GameScript::HandleShowResult(platform::ShowResult) {
  // Finished, skipped or failed: the video grants nothing, the game simply goes on.
  engine().loadScene(0);
}

}  // namespace game
