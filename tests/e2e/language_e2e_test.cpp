// The game scene in both languages: the real program, its language from --lang or from the
// locale it runs under, read through the console.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "e2e/console_runner.h"

namespace {

using e2e::Console;

// Runs the program under chosen locale variables and puts the old ones back afterwards.
class Locale {
 public:
  explicit Locale(const char* lang) {
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = getenv(v);
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
    if (lang) setenv("LANG", lang, 1);
  }
  ~Locale() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(LanguageE2E, EveryCopyDrawsForItsLanguageOnlyAndKeepsItsChildren) {
  struct Case {
    const char* option;  // the command line's language, "" for none
    const char* locale;  // LANG of the process, nullptr for unset
    bool japanese;
  };
  const Case cases[] = {
      {"--lang ja", "en_US.UTF-8", true},  // the command line wins over the locale
      {"--lang en", "ja_JP.UTF-8", false},
      {"--lang fr", "ja_JP.UTF-8", false},  // any other language is shown in English
      {"", "ja_JP.UTF-8", true},            // no option: the locale says
      {"", "de_DE.UTF-8", false},
      {"", nullptr, false},  // nothing says: English
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("option '") + c.option + "', LANG " + (c.locale ? c.locale : "unset"));
    Locale locale(c.locale);
    Console console("language");
    // A returning player, so that the start screen with its records and arrows is built.
    auto r = console.run(
        {
            "store int FastPlayFlag 0",
            "store int SlectedStage 7",
            "store save",
            e2e::kUntilGameStarted,
            // 4: a caption over a panel: the words switch, the panel picture stays.
            "get readyTextObject.text.enabled",
            "get readyTextObjectJapanese.text.enabled",
            "get readyTextObject.image.enabled",
            "get readyTextObjectJapanese.activeInHierarchy",
            // 8: the stage title and its Japanese copy, which is written with it
            "get stageNumObject.text.enabled",
            "get stageNumObjectJapanese.text.enabled",
            "get stageNumObjectJapanese.text",
            // 11: a button's caption
            "get bestScoreButtonLabel.text.enabled",
            "get bestScoreButtonLabelJapanese.text.enabled",
            // 13: copies made hidden choose when they are first shown: the start tap's sign
            "tap gameStartHanteiPanel",
            "frames 1",
            "get startTextObject.text.enabled",
            "get startTextObjectJapanese.text.enabled",
            "get startTextObjectJapanese.activeInHierarchy",
        },
        c.option);
    ASSERT_EQ(r.exitCode, 0) << [&] {
      std::string all;
      for (auto& a : r.answers) all += a + "\n";
      return all;
    }();
    const std::string ja = c.japanese ? "true" : "false", en = c.japanese ? "false" : "true";
    EXPECT_EQ(r.value(4), en);
    EXPECT_EQ(r.value(5), ja);
    EXPECT_EQ(r.value(6), "true");
    EXPECT_EQ(r.value(7), "true");
    EXPECT_EQ(r.value(8), en);
    EXPECT_EQ(r.value(9), ja);
    EXPECT_EQ(r.value(10), "ステージ 7");
    EXPECT_EQ(r.value(11), en);
    EXPECT_EQ(r.value(12), ja);
    EXPECT_EQ(r.value(15), en);
    EXPECT_EQ(r.value(16), ja);
    // The English sign's object holds its Japanese copy: hiding the English words must not
    // hide the child.
    EXPECT_EQ(r.value(17), "true");
  }
}

}  // namespace
