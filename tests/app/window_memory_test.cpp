// What the game remembers of its window between launches, and where: the desktop's configuration
// folder, never the saved progress's folder; a person's play only, not a script's.
#include "app/window_memory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/engine_fixture.h"

namespace {

using enginetest::TempFolder;

// Points the configuration and data folders at a temporary folder for one test.
class DesktopFolders : public ::testing::Test {
 protected:
  DesktopFolders() {
    keep("XDG_CONFIG_HOME", config_);
    keep("XDG_DATA_HOME", data_);
    setenv("XDG_CONFIG_HOME", (home_.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home_.path() / "data").c_str(), 1);
  }
  ~DesktopFolders() override {
    restore("XDG_CONFIG_HOME", config_);
    restore("XDG_DATA_HOME", data_);
  }
  const std::filesystem::path& home() const { return home_.path(); }

 private:
  static void keep(const char* name, std::optional<std::string>& into) {
    if (const char* v = std::getenv(name)) into = v;
  }
  static void restore(const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  }
  TempFolder home_;
  std::optional<std::string> config_, data_;
};

TEST_F(DesktopFolders, ThePlacementGoesToTheConfigurationFolderAndComesBack) {
  app::Options person;
  EXPECT_EQ(app::windowPlacementFile(), home() / "config" / "brakkon" / "window.conf");
  EXPECT_FALSE(app::rememberedPlacement(person)) << "nothing remembered before the first close";

  const platform::WindowPlacement closed{200, 100, 600, 1000, true, {}};
  app::rememberPlacement(person, closed);
  EXPECT_TRUE(std::filesystem::is_regular_file(home() / "config" / "brakkon" / "window.conf"));
  EXPECT_FALSE(std::filesystem::exists(home() / "data")) << "the saved progress's folder is not touched";
  EXPECT_EQ(app::rememberedPlacement(person), closed);

  // --screen asks for a size: it wins over the remembered one, the place is kept.
  app::Options sized;
  sized.screenGiven = true;
  sized.screenWidth = 360;
  sized.screenHeight = 640;
  EXPECT_EQ(app::rememberedPlacement(sized), (platform::WindowPlacement{200, 100, 360, 640, true, {}}));
}

TEST_F(DesktopFolders, AScriptNeitherReadsNorWritesTheRememberedWindow) {
  app::Options person, scripted;
  scripted.script = (home() / "play.txt").string();
  app::rememberPlacement(scripted, {1, 2, 300, 500, false, {}});
  EXPECT_FALSE(std::filesystem::exists(app::windowPlacementFile()));

  app::rememberPlacement(person, {1, 2, 300, 500, false, {}});
  EXPECT_FALSE(app::rememberedPlacement(scripted));
  EXPECT_TRUE(app::rememberedPlacement(person));
}

}  // namespace
