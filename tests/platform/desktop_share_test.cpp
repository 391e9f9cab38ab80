// The desktop share: where its copies go, what it tells the window, and the window's notice.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include "platform/event_log.h"
#include "platform/png_writer.h"
#include "platform/services.h"
#include "platform/window/share_notice.h"
#include "support/engine_fixture.h"
#include "support/environment.h"

namespace {

namespace fs = std::filesystem;
using enginetest::TempFolder;
using platform::DesktopShare;
using platform::ShareOutcome;

using support::Environment;

// The same picture is shared twice under the same title, so the two calls may well fall within one
// second. The date and time in the name cannot tell the copies apart then, and the number at its
// end has to.
TEST(DesktopShareOutcome, TellsWhereEachPictureWentUnderADatedName) {
  TempFolder f;
  const fs::path picture = f.path() / "image.png";
  ASSERT_TRUE(platform::writeBlankPng(picture, 8, 4));
  platform::EventLog log;
  // Neither Pictures nor the folder below it is made here, so the share has to create both levels
  // itself.
  DesktopShare share(log, f.path() / "Pictures" / "Brakkon");
  std::vector<ShareOutcome> told;
  // Each outcome is copied into the list. The size is checked right after the second call with no
  // engine or loop run in between, so the callback has to come before share returns.
  share.onShared = [&](const ShareOutcome& o) { told.push_back(o); };
  share.share("#Brakkon", "", picture);
  share.share("#Brakkon", "", picture);
  ASSERT_EQ(told.size(), 2u);
  // regex_match must cover the whole file name, so anything before or after the pattern fails. A
  // name that fits is brakkon-20260101-120000-1.png.
  const std::regex dated(R"(brakkon-\d{8}-\d{6}-\d+\.png)");
  for (const ShareOutcome& o : told) {
    EXPECT_TRUE(o.ok) << o.error;
    EXPECT_TRUE(o.error.empty());
    EXPECT_EQ(o.savedAs.parent_path(), share.folder());
    EXPECT_TRUE(std::regex_match(o.savedAs.filename().string(), dated)) << o.savedAs;
    EXPECT_EQ(enginetest::readFile(o.savedAs), enginetest::readFile(picture));
    // replace_extension changes the path it is called on, hence the copy. The note lies beside the
    // picture under the same stem, and with an empty second argument it holds just the first one
    // and a line end.
    fs::path note = o.savedAs;
    EXPECT_EQ(enginetest::readFile(note.replace_extension(".txt")), "#Brakkon\n");
  }
  EXPECT_NE(told[0].savedAs, told[1].savedAs);
}

TEST(DesktopShareOutcome, AShareThatCannotBeSavedIsToldAndLoggedAndNothingThrows) {
  struct Case {
    const char* name;
    bool pictureExists;
    bool folderBlocked;  // a file stands where the folder should be made
    const char* reason;
  };
  // Each case breaks one thing only: the folder is free when the picture is absent, and the
  // picture is real when the folder is blocked. The reason found in the error can then come from
  // no other cause.
  const Case cases[] = {{"no picture", false, false, "there is no picture"},
                        {"folder blocked", true, true, "the folder cannot be made"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder f;
    const fs::path picture = f.path() / "image.png";
    if (c.pictureExists) {
      ASSERT_TRUE(platform::writeBlankPng(picture, 8, 4));
    }
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the share tries to make a folder of that name.
    if (c.folderBlocked) std::ofstream(f.path() / "Pictures") << "a file, not a folder";
    platform::EventLog log;
    std::vector<std::string> echoed;
    log.echo = [&](const std::string& line) { echoed.push_back(line); };
    DesktopShare share(log, f.path() / "Pictures" / "Brakkon");
    // Empty until the callback runs, which tells a share that reported nothing from one that
    // reported a failure.
    std::optional<ShareOutcome> told;
    share.onShared = [&](const ShareOutcome& o) { told = o; };
    EXPECT_NO_THROW(share.share("#Brakkon", "", picture));
    ASSERT_TRUE(told);
    EXPECT_FALSE(told->ok);
    EXPECT_NE(told->error.find(c.reason), std::string::npos) << told->error;
    // Holds for an empty path as well as for an intended target, as long as no file was left
    // there.
    EXPECT_FALSE(fs::exists(told->savedAs));
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_NE(echoed[0].find(c.reason), std::string::npos) << echoed[0];
  }
}

// First the parser alone, on text and a home folder, then the whole lookup through the
// environment. The lookup takes XDG_PICTURES_DIR first, then the user-dirs.dirs file, then
// Pictures under HOME, and the temporary folder last.
TEST(DesktopShareFolder, ThePicturesFolderOfTheDesktop) {
  struct Case {
    const char* text;
    const char* home;
    const char* expected;  // "" for none
  };
  // $HOME is replaced by the given home and an absolute path is kept as it is. Spaces before the
  // name are allowed, while a line that starts with # does not count.
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ana", "/home/ana/Bilder"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  "
       "XDG_PICTURES_DIR=\"/srv/photos\"\n",
       "/home/ana", "/srv/photos"},
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "", ""},     // no home to put it in
      {"XDG_PICTURES_DIR=\"Pictures\"\n", "/home/ana", ""},  // not a place
      {"#XDG_PICTURES_DIR=\"/srv/photos\"\n", "/home/ana", ""},
      {"", "/home/ana", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DesktopShare::picturesFromUserDirs(c.text, c.home), fs::path(c.expected)) << c.text;

  TempFolder f;
  fs::create_directories(f.path() / "config");
  std::ofstream(f.path() / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
  Environment env;
  env.set("HOME", f.path().string());
  env.set("XDG_CONFIG_HOME", (f.path() / "config").string());
  // A value inherited from the desktop that runs the tests would win over the file written above,
  // as the check after the next set shows.
  env.set("XDG_PICTURES_DIR", std::nullopt);
  EXPECT_EQ(DesktopShare::defaultFolder(), f.path() / "Fotos" / "Brakkon");
  // The file still names Fotos, so this result shows that the variable goes before it.
  env.set("XDG_PICTURES_DIR", "/srv/shots");
  EXPECT_EQ(DesktopShare::defaultFolder(), fs::path("/srv/shots/Brakkon"));
  env.set("XDG_PICTURES_DIR", std::nullopt);
  // No user-dirs.dirs can be read there, and with the variable unset only HOME is left to build
  // on.
  env.set("XDG_CONFIG_HOME", (f.path() / "nowhere").string());
  EXPECT_EQ(DesktopShare::defaultFolder(), f.path() / "Pictures" / "Brakkon");
  // Relative folders are ignored, as if unset: they would follow the current folder about.
  env.set("XDG_PICTURES_DIR", "shots");
  env.set("XDG_CONFIG_HOME", "config");
  EXPECT_EQ(DesktopShare::defaultFolder(), f.path() / "Pictures" / "Brakkon");
  // Now all three are relative and there is no home to fall back on, which leaves the temporary
  // folder.
  env.set("HOME", "home");
  EXPECT_EQ(DesktopShare::defaultFolder(), fs::temp_directory_path() / "Brakkon");
}

// One notice is used throughout: each show replaces the text of the one before, and its second
// argument chooses Japanese.
TEST(ShareNotice, SaysWhereThePictureWentOrThatItDidNotInTheSystemLanguage) {
  ShareOutcome good{true, "/home/ana/Pictures/Brakkon/brakkon-20260101-120000-1.png", ""};
  ShareOutcome bad{false, "/srv/x.png", "could not save /srv/x.png: the folder cannot be made"};
  platform::ShareNotice n;
  EXPECT_FALSE(n.active());
  n.show(good, false);
  EXPECT_TRUE(n.active());
  EXPECT_EQ(n.headline(), "Picture saved");
  // Where it went in words: the folders' names, no path.
  EXPECT_EQ(n.detail(), "in \"Brakkon\", in your \"Pictures\" folder");
  n.show(good, true);
  EXPECT_EQ(n.headline(), "画像を保存しました");
  EXPECT_EQ(n.detail(), "「Pictures」の「Brakkon」フォルダの中");
  // The folder above this one is the root, which has no name to show, so the part about a parent
  // folder is left out.
  n.show({true, "/Brakkon/a.png", ""}, false);
  EXPECT_EQ(n.detail(), "in the folder \"Brakkon\"");
  n.show(bad, false);
  EXPECT_EQ(n.headline(), "The picture could not be saved");
  EXPECT_EQ(n.detail(), bad.error);
  n.show(bad, true);
  EXPECT_EQ(n.headline(), "画像を保存できませんでした");
  // No time has passed since the last show, so this stops 0.1 short of the end and the next step
  // goes 0.1 beyond it.
  n.advance(platform::ShareNotice::kLength - 0.1);
  EXPECT_TRUE(n.active());
  n.advance(0.2);
  EXPECT_FALSE(n.active());
  // A web page's share: handed to the browser's share sheet, or downloaded under its name.
  ShareOutcome sheet = good, downloaded = good;
  // Both copies keep the path and success of the good outcome, so the changed wording comes from
  // the way alone.
  sheet.way = ShareOutcome::Way::Shared;
  downloaded.way = ShareOutcome::Way::Downloaded;
  n.show(sheet, false);
  EXPECT_EQ(n.headline(), "Sharing the picture");
  n.show(sheet, true);
  EXPECT_EQ(n.headline(), "画像を共有します");
  n.show(downloaded, false);
  EXPECT_EQ(n.headline(), "Picture downloaded");
  EXPECT_EQ(n.detail(), "brakkon-20260101-120000-1.png");
  n.show(downloaded, true);
  EXPECT_EQ(n.headline(), "画像をダウンロードしました");
}

}  // namespace
