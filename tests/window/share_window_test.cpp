// Sharing from the window: the program drawn off-screen plays a game, the share button is
// pressed, and the drawn result screen lands in the desktop's pictures folder with its text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/window/window_face.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so the bytes compare exactly. A file that cannot be opened gives an empty string
// rather than an error.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShareWindow, TheDrawnResultScreenIsSavedInThePicturesFolderUnderADatedName) {
  const support::TempFolder temp("share-window");
  const fs::path& root = temp.path();
  std::vector<std::string> cmds = {"store int FastPlayFlag 0",
                                   "store int FastTutorialFlag 1",
                                   "store int FastReviewFlag 1",
                                   "store save",
                                   "until GameManeger.GameScript.finalStageNum == 300 max 300",
                                   "tap gameStartHanteiPanel",
                                   "until GameManeger.GameScript.gameReadyFlag == true max 300"};
  for (int k = 0; k < 5; ++k) {
    cmds.push_back("until GameManeger.GameScript.totalTime <= 0.05 max 600");
    cmds.push_back("tap targetObject");
    cmds.push_back(k < 4 ? "until GameManeger.GameScript.rendaBoushi == 0 max 1200"
                         : "until GameManeger.GameScript.gameClearFlag == true max 1200");
  }
  cmds.insert(cmds.end(), {"frames 60", "tap shareButtonObject", "frames 2", "quit"});
  {
    std::ofstream script(root / "script.txt");
    for (auto& c : cmds) script << c << "\n";
  }
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_PICTURES_DIR='" +
                          (root / "pictures").string() + "' " + BRAKKON_EXE + " --data-dir '" +
                          (root / "data").string() + "' --screen 270x480 --script '" +
                          (root / "script.txt").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  std::vector<fs::path> pictures, notes;
  for (const auto& e : fs::directory_iterator(root / "pictures" / "Brakkon"))
    (e.path().extension() == ".png" ? pictures : notes).push_back(e.path());
  ASSERT_EQ(pictures.size(), 1u);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(pictures[0].stem(), notes[0].stem());
  EXPECT_EQ(pictures[0].filename().string().rfind("brakkon-2", 0), 0u) << pictures[0];
  EXPECT_EQ(readAll(notes[0]), "#Brakkon\n");
  // The copy is the capture the game wrote into its data folder: a drawn frame, not a blank.
  const std::string capture = readAll(root / "data" / "image.png");
  EXPECT_EQ(readAll(pictures[0]), capture);
  EXPECT_GT(capture.size(), 5000u);
}

// The word on a share stays with the screen it was given on: it outlasts frames of that screen
// but not a change of scene (the next screen may hold a window it would cover).
class ShareNoticeWindow : public windowtest::WindowTest {};

TEST_F(ShareNoticeWindow, ASceneChangeClearsTheNotice) {
  open(270, 480);
  show([](platform::Scene&) {});
  frames(1);
  auto* share = dynamic_cast<platform::DesktopShare*>(&engine().share());
  ASSERT_NE(share, nullptr);
  share->setFolder(dataFolder() / "Pictures" / "Brakkon");
  share->openSaved = false;
  const fs::path image = dataFolder() / "image.png";
  std::ofstream(image) << "picture";
  share->share("#Brakkon", "", image);
  frames(3);
  ASSERT_TRUE(face().shareNotice().active());
  EXPECT_EQ(face().shareNotice().detail().find('/'), std::string::npos) << face().shareNotice().detail();
  engine().scenes().add("Next", [](platform::Scene&) {});
  ASSERT_TRUE(engine().loadScene("Next"));
  frames(1);
  EXPECT_FALSE(face().shareNotice().active());
}

}  // namespace
