// The language copies and the system language they follow.
#include "scenes/language_scripts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "content/language_copies.h"
#include "platform/device.h"
#include "platform/system_language.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace {

using platform::GameObject;
using platform::Image;
using platform::Scene;
using platform::Text;

// Checks how the system language is chosen and how the Japanese and English copies of texts and
// images follow it. The first tests resolve a language from explicit arguments and then from real
// locale variables, which LocaleVariables clears and restores. The later ones build scenes, run
// frames and look at which widgets are enabled; there the language comes from the engine's
// configuration, or is set on the device when it is to be unknown. Language scripts switch a
// widget and leave its object active, while the iOS text script hides a whole object.
TEST(SystemLanguage, OverrideThenPreferredLocalesThenEnvironment) {
  struct Case {
    // "override" has a special meaning only in certain places of a declaration, so it is a legal
    // member name.
    const char* override;
    std::vector<std::string> preferred;
    const char* environment;
    const char* expected;
  };
  const Case cases[] = {
      {"ja", {"en_US"}, "English", "Japanese"},      // the command line wins over everything
      {"fr", {"ja_JP"}, "Japanese", "French"},       //
      {"xx", {"ja_JP"}, "Japanese", "Unknown"},      // a named language nobody knows is unknown
      {"", {"ja_JP", "en"}, "English", "Japanese"},  // the most preferred locale
      {"", {"en_GB", "ja"}, "Japanese", "English"},  // only the first counts
      {"", {"C", "ja"}, "English", "Japanese"},      // "C" names no language
      {"", {}, "Japanese", "Japanese"},              // no desktop preference: the variables
      {"", {}, "", "Unknown"},                       // nothing at all
  };
  // All three sources are passed in, so this table does not depend on the locale of the machine
  // that runs it.
  for (const Case& c : cases)
    EXPECT_EQ(platform::resolveSystemLanguage(c.override, c.preferred, c.environment), c.expected)
        << "override '" << c.override << "', environment '" << c.environment << "'";
}

// Sets locale variables for one test and puts the old values back.
class LocaleVariables {
 public:
  // Clears every variable in the list, so a test starts from no locale at all, whatever the
  // desktop has set.
  LocaleVariables() {
    for (const char* v : kNames) {
      const char* old = getenv(v);
      // Copies the text, because the pointer from getenv may become invalid once the environment
      // changes. An unset variable is kept as nullopt, apart from one that is set but empty.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
  }
  // Restores unset variables by unsetting them; writing an empty string instead would leave later
  // tests with a variable that exists.
  ~LocaleVariables() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }

 private:
  // saved_ keeps these pointers rather than copies of the names, which works because string
  // literals live as long as the program.
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(SystemLanguage, ComesFromTheDesktopsLocaleWhenNotNamed) {
  // Must come before the first setenv, or it would save the test's own value as the old one.
  LocaleVariables guard;
  setenv("LANG", "ja_JP.UTF-8", 1);
  EXPECT_EQ(platform::systemLanguage(""), "Japanese");
  // A language named by the caller wins although LANG still says Japanese.
  EXPECT_EQ(platform::systemLanguage("en"), "English");
  // The variable is changed within one process, so the answer must be worked out afresh on each
  // call and not remembered from the first.
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(platform::systemLanguage(""), "German");
  unsetenv("LANG");
  EXPECT_EQ(platform::systemLanguage(""), "Unknown");
}

// The list of preferred languages comes before the locale, as GNU programs read it, except
// under the "C" locale, which turns it off.
TEST(SystemLanguage, FollowsTheDesktopsListOfPreferredLanguagesBeforeTheLocale) {
  struct Case {
    const char* language;  // LANGUAGE
    const char* lcAll;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {"ja:en", nullptr, "en_US.UTF-8", "Japanese"},
      {"en_GB:ja", nullptr, "ja_JP.UTF-8", "English"},
      {":ja", nullptr, "en_US.UTF-8", "Japanese"},  // empty entries are skipped
      {"", nullptr, "ja_JP.UTF-8", "Japanese"},     // an empty list says nothing
      {"ja", nullptr, "C", "Unknown"},              // the "C" locale ignores the list...
      {"ja", nullptr, nullptr, "Unknown"},          // ...as does no locale at all
      {"ja", "de_DE.UTF-8", "en_US.UTF-8", "Japanese"},
      {nullptr, "de_DE.UTF-8", "ja_JP.UTF-8", "German"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so a variable set by one row is gone before the next.
    LocaleVariables guard;
    // A null entry leaves the variable unset, while "" sets it to an empty list; the table tests
    // both.
    if (c.language) setenv("LANGUAGE", c.language, 1);
    if (c.lcAll) setenv("LC_ALL", c.lcAll, 1);
    if (c.lang) setenv("LANG", c.lang, 1);
    EXPECT_EQ(platform::systemLanguage(""), c.expected)
        << "LANGUAGE=" << (c.language ? c.language : "(unset)") << " LANG=" << (c.lang ? c.lang : "(unset)");
  }
}

// One scene holding every kind of copy, each with a child of its own and a second behaviour.
struct Copies {
  // Filled in by the builder while the scene loads and valid for as long as that scene exists.
  GameObject* jaText = nullptr;
  GameObject* enText = nullptr;
  GameObject* jaImage = nullptr;
  GameObject* enImage = nullptr;
};

void buildCopies(Scene& s, Copies& c) {
  // The flag chooses both the text and the script, so the object is a Japanese or an English copy
  // as a whole.
  auto makeText = [&s](const std::string& name, bool japanese) {
    GameObject* go = s.createObject(name);
    go->addComponent<platform::UIRect>();
    go->addComponent<Text>()->text = japanese ? "スタート" : "START";
    if (japanese)
      go->addComponent<scenes::JapaneseObjScript>();
    else
      go->addComponent<scenes::EnglishObjScript>();
    return go;
  };
  auto makeImage = [&s](const std::string& name, bool japanese) {
    GameObject* go = s.createObject(name);
    go->addComponent<platform::UIRect>();
    go->addComponent<Image>();
    if (japanese)
      go->addComponent<scenes::JapaneseImageObjScript>();
    else
      go->addComponent<scenes::EnglishImageObjScript>();
    return go;
  };
  c.jaText = makeText("jaText", true);
  c.enText = makeText("enText", false);
  c.jaImage = makeImage("jaImage", true);
  c.enImage = makeImage("enImage", false);
  for (GameObject* copy : {c.jaText, c.enText, c.jaImage, c.enImage}) {
    // The child's name is derived from the copy's, and the test looks it up by the same rule. Its
    // image must stay on even when the copy's own widget is switched off.
    GameObject* child = s.createObject(copy->name() + "Child", copy);
    child->addComponent<platform::UIRect>();
    child->addComponent<Image>();
    // The probe counts updates, which shows whether the copy's other behaviours still run.
    copy->addComponent<enginetest::Probe>();
  }
}

TEST(LanguageScripts, EachCopyDrawsOnlyForItsLanguageAndLeavesItsObjectAlone) {
  struct Case {
    const char* lang;  // as given on the command line; "" leaves the language unknown
    bool japanese;
  };
  // Only Japanese turns the Japanese copies on; French and an unknown language both fall to the
  // English ones.
  for (const Case& c :
       {Case{"ja", true}, Case{"ja_JP.UTF-8", true}, Case{"en", false}, Case{"fr", false}, Case{"", false}}) {
    SCOPED_TRACE(std::string("language '") + c.lang + "'");
    enginetest::TempFolder folder;
    auto cfg = enginetest::quietConfig(folder.path());
    cfg.language = c.lang;
    platform::Engine engine(cfg);
    // With an empty setting the language would come from the machine's own locale. Fixing it
    // before the scene loads gives the scripts the same answer everywhere.
    if (!*c.lang) engine.device().setSystemLanguage("Unknown");
    Copies copies;
    engine.scenes().add("Copies", [&copies](Scene& s) { buildCopies(s, copies); });
    ASSERT_TRUE(engine.loadScene("Copies"));
    // The single frame in which the scripts switch their widgets; the probes' update count of 1
    // below rests on there being just one.
    engine.frame(enginetest::kFrame);

    EXPECT_EQ(copies.jaText->getComponent<Text>()->enabled(), c.japanese);
    EXPECT_EQ(copies.enText->getComponent<Text>()->enabled(), !c.japanese);
    EXPECT_EQ(copies.jaImage->getComponent<Image>()->enabled(), c.japanese);
    EXPECT_EQ(copies.enImage->getComponent<Image>()->enabled(), !c.japanese);
    for (GameObject* copy : {copies.jaText, copies.enText, copies.jaImage, copies.enImage}) {
      // Only the copy's own widget is switched: the object, its child and its other behaviour
      // stay as they were.
      EXPECT_TRUE(copy->activeSelf()) << copy->name();
      GameObject* child = copy->findChild(copy->name() + "Child");
      ASSERT_NE(child, nullptr);
      EXPECT_TRUE(child->activeInHierarchy()) << child->name();
      EXPECT_TRUE(child->getComponent<Image>()->enabled()) << child->name();
      EXPECT_EQ(copy->getComponent<enginetest::Probe>()->updates, 1) << copy->name();
    }
  }
}

class PlatformTexts : public enginetest::EngineTest {};

TEST_F(PlatformTexts, TheIosTextIsHiddenWithItsChildrenAndTheAndroidTextIsLeftAlone) {
  scenes::AndroidTextScript* android = nullptr;
  GameObject *ios = nullptr, *iosChild = nullptr, *androidText = nullptr;
  loadNew("Platforms", [&](Scene& s) {
    ios = s.createObject("iOSTextObject");
    iosChild = s.createObject("line", ios);
    androidText = s.createObject("AndroidTextObject");
    // The scripts sit on an object of their own and find the texts by name, so hiding the iOS text
    // does not switch off the scripts.
    GameObject* holder = s.createObject("platformTexts");
    holder->addComponent<scenes::iOSTextScript>();
    android = holder->addComponent<scenes::AndroidTextScript>();
  });
  frames(1);
  EXPECT_FALSE(ios->activeSelf());
  // The child is not switched itself; it is inactive because its parent is.
  EXPECT_FALSE(iosChild->activeInHierarchy());
  EXPECT_TRUE(androidText->activeSelf());
  EXPECT_EQ(android->target(), androidText);
}

// Builds the holder without either text, so both scripts look for objects that do not exist.
TEST_F(PlatformTexts, MissingPlatformTextsCostNothingButALogLine) {
  scenes::AndroidTextScript* android = nullptr;
  loadNew("Bare", [&](Scene& s) {
    GameObject* holder = s.createObject("platformTexts");
    holder->addComponent<scenes::iOSTextScript>();
    android = holder->addComponent<scenes::AndroidTextScript>();
  });
  frames(2);
  EXPECT_EQ(android->target(), nullptr);
  // The log line names the object that was looked for, so a misnamed scene object can be traced.
  EXPECT_TRUE(logged("iOSTextObject"));
}

// The parameter is the language given to the engine, so one test body checks both directions of
// the switch.
class LanguageCopiesHelper : public ::testing::TestWithParam<const char*> {};

TEST_P(LanguageCopiesHelper, MakesBothCopiesAndTheChildCopyFollowsItsEnglishObject) {
  const bool japanese = std::string(GetParam()) == "ja";
  enginetest::TempFolder folder;
  auto cfg = enginetest::quietConfig(folder.path());
  cfg.language = GetParam();
  platform::Engine engine(cfg);
  // These are assigned inside the builder through references and hold nothing useful until
  // loadScene() has run it.
  content::LanguageCopies pair, pictures;
  GameObject *grade = nullptr, *gradeJa = nullptr, *sign = nullptr, *signJa = nullptr;
  engine.scenes().add("Helper", [&](Scene& s) {
    // Makes a pair under an object named "caption"; the lookup by path below relies on the
    // Japanese one being called "Japanese".
    pair = content::makeTextCopies(s, nullptr, "caption", {10, 20}, {300, 80}, "つぎへ", "NEXT", {});
    pictures =
        content::makeImageCopies(s, nullptr, "logo", {0, 0}, {200, 100}, nullptr, nullptr, {1, 1, 1, 1});
    grade = s.createObject("grade");
    grade->addComponent<platform::UIRect>()->size = {500, 120};
    grade->addComponent<Text>()->text = "GOOD";
    // This helper starts from an existing English object instead of making a pair. Size and text
    // are set first, and the copy is expected to have the same width of 500.
    gradeJa = content::addJapaneseCopy(grade, "グッド");
    sign = s.createObject("sign");
    sign->addComponent<platform::UIRect>();
    sign->addComponent<Image>();
    signJa = content::addJapaneseImageCopy(sign, nullptr);
  });
  ASSERT_TRUE(engine.loadScene("Helper"));
  engine.frame(enginetest::kFrame);

  EXPECT_EQ(engine.scene()->findPath("caption/Japanese")->getComponent<Text>()->text, "つぎへ");
  EXPECT_EQ(pair.japanese->getComponent<Text>()->enabled(), japanese);
  EXPECT_EQ(pair.english->getComponent<Text>()->enabled(), !japanese);
  EXPECT_EQ(pictures.japanese->getComponent<Image>()->enabled(), japanese);
  EXPECT_EQ(pictures.english->getComponent<Image>()->enabled(), !japanese);
  ASSERT_NE(gradeJa, nullptr);
  EXPECT_EQ(gradeJa->getComponent<platform::UIRect>()->size.x, 500);
  EXPECT_EQ(gradeJa->getComponent<Text>()->enabled(), japanese);
  // The English object must have become language dependent too, although it was created as a plain
  // text without any script.
  EXPECT_EQ(grade->getComponent<Text>()->enabled(), !japanese);
  EXPECT_EQ(signJa->getComponent<Image>()->enabled(), japanese);
  EXPECT_EQ(sign->getComponent<Image>()->enabled(), !japanese);
  // Hiding the English object hides its Japanese copy too.
  grade->setActive(false);
  // The copy lives below the English object, so code that shows or hides the English one need not
  // know about the copy.
  EXPECT_FALSE(gradeJa->activeInHierarchy());
  // No widget, no copy.
  EXPECT_EQ(content::addJapaneseCopy(sign, "x"), nullptr);
}

// Without this the parameterised test has no values to run with. "en" checks that the same scene
// switches the other way.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageCopiesHelper, ::testing::Values("ja", "en"));

}  // namespace
