// The start screen's two one-time windows (the long-tap tip and the review request) and the
// result screen's share button.
#include "game/game_script.h"
#include "game/review_page.h"
#include "game/safe_ui.h"
#include "platform/app_settings.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/services.h"

namespace game {

namespace {

void play(platform::AudioSource* s) {
  if (s) s->play();
}

}  // namespace

void GameScript::registerStartWindows() {
  registerRoutine("LongTapTutorial", [this] { return LongTapTutorial(); });
  registerRoutine("RequestReviewStart", [this] { return RequestReviewStart(); });
}

// The game's page in the desktop's software centre, where its reviews are written (GNOME
// Software and KDE Discover both answer an appstream: address); on the web page, the page where
// the game is published, opened in a new tab.
std::string GameScript::reviewPageUrl() const {
  return reviewPage(engine().settings(), engine().device().webAddressesOnly).url;
}

// The request is made only where RATE can open its page: a window that cannot do what it asks
// must not spend the one-time flag.
bool GameScript::reviewPageOpens() const {
  const ReviewPage page = reviewPage(engine().settings(), engine().device().webAddressesOnly);
  if (page.url.empty()) engine().log("review request: not made, " + page.refusal);
  return !page.url.empty();
}

void GameScript::pushYesButton() { answer = 1; }

void GameScript::pushNoButton() { answer = 2; }

// Either answer closes the tip; while it is open the start panel is hidden, so no game starts.
platform::Routine GameScript::LongTapTutorial() {
  answer = 0;
  play(seWindowOpen);
  hide(gameStartHanteiPanel);
  show(tutorialWindowObject);
  while (answer == 0) co_await platform::nextFrame();
  hide(tutorialWindowObject);
  show(gameStartHanteiPanel);
  play(seWindowClose);
}

// Only the yes answer opens the store page; both close the window.
platform::Routine GameScript::RequestReviewStart() {
  answer = 0;
  hide(gameStartHanteiPanel);
  show(reviewWindowObject);
  play(seWindowOpen);
  while (answer == 0) co_await platform::nextFrame();
  if (answer == 1) engine().device().openUrl(reviewPageUrl());
  hide(reviewWindowObject);
  show(gameStartHanteiPanel);
  play(seWindowClose);
}

void GameScript::onClickShare() { startRoutine(_Share()); }

// The old capture is deleted first, so the file can only be found once this frame's capture is
// written, at the end of the frame; the share opens on a later frame.
platform::Routine GameScript::_Share() {
  platform::Device& device = engine().device();
  const std::filesystem::path imgPath = device.persistentDataPath() / "image.png";
  device.deleteFile(imgPath);
  device.captureScreenshot("image.png");
  while (!device.fileExists(imgPath)) co_await platform::nextFrame();
  engine().share().share("#Brakkon", "", imgPath);
}

}  // namespace game
