// The house video's film and the banner in the player's language, and the film's end card.
#include "content/house_video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/content.h"
#include "platform/engine.h"
#include "support/temp_folder.h"

namespace {

// Plays a reel into a recorder instead of a screen, so its wording and its cover can be checked at
// chosen moments without pixels. paintAt makes a fresh recorder for each moment and hands back
// what it gathered, and the tests compare that between the Japanese and English reels.
struct Painted {
  std::vector<std::string> texts;
  float coverAlpha = 0;  // of the last rect over the whole picture
};

class RecordingPainter : public platform::ReelPainter {
 public:
  Painted painted;
  void rect(const platform::Rect& r, const platform::Color& c) override {
    // Size alone makes a rect a cover; its position is not looked at. A later cover overwrites the
    // alpha of an earlier one, and even a translucent one empties the list, so texts holds just
    // what was painted after the last cover.
    if (r.w >= 1080 && r.h >= 1920) {
      painted.coverAlpha = c.a;
      painted.texts.clear();  // what lay under a cover is judged by the cover's alpha
    }
  }
  void image(const platform::Rect&, const platform::SpriteRef&, const platform::Color&) override {}
  void text(const std::string& t, const platform::Rect&, float, platform::TextAlign, const platform::Color&,
            bool) override {
    painted.texts.push_back(t);
  }
};

Painted paintAt(const platform::HouseVideoReel& reel, double t) {
  RecordingPainter p;
  reel.paint(p, t);
  return p.painted;
}

// Looks for ASCII letters only: digits, punctuation and the UTF-8 bytes of Japanese characters do
// not count.
bool hasLatinLetter(const std::string& s) {
  for (char c : s)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

TEST(HouseVideo, EveryWordOfTheFilmTheOverlayAndTheBannerHasItsJapaneseCopy) {
  const platform::HouseVideoReel ja = content::houseVideoReel(true), en = content::houseVideoReel(false);
  std::set<std::string> jaTexts, enTexts;
  for (double t = 0; t < 5; t += 0.05) {
    for (const std::string& s : paintAt(ja, t).texts) jaTexts.insert(s);
    for (const std::string& s : paintAt(en, t).texts) enTexts.insert(s);
  }
  for (const std::string& s : jaTexts)
    if (s != "BRAKKON") {  // the game's name stays as it is
      EXPECT_FALSE(hasLatinLetter(s)) << s;
    }
  // Keeps the loop above from passing on an empty or nearly empty set.
  EXPECT_GE(jaTexts.size(), 5u);
  for (const char* s : {"FANTASTIC!!", "300 STAGES", "ONE PERFECT PUNCH", "PLAY NOW"}) {
    EXPECT_TRUE(enTexts.count(s)) << s;
    EXPECT_FALSE(jaTexts.count(s)) << s;
  }
  for (const std::string& s : {ja.adBadge, ja.skip, ja.skipIn(2), ja.secondsLeft(5)})
    EXPECT_FALSE(hasLatinLetter(s)) << s;
  EXPECT_NE(ja.skipIn(2).find('2'), std::string::npos);
  EXPECT_EQ(en.skipIn(2), "skip in 2");
  EXPECT_EQ(en.skip, "SKIP");
}

TEST(HouseVideo, TheGameInJapaneseShowsTheJapaneseBannerAndFilm) {
  for (const char* lang : {"ja", "en"}) {
    support::TempFolder folder("house-video");
    platform::EngineConfig cfg;
    cfg.dataFolder = folder.path();
    cfg.language = lang;
    cfg.echoLog = false;
    platform::Engine engine(cfg);
    content::registerAll(engine);
    const bool ja = std::string(lang) == "ja";
    std::string line = engine.banner().line;
    // rfind with position 0 can match only at the start, so 0 means the line begins with the name.
    EXPECT_EQ(line.rfind("BRAKKON", 0), 0u) << lang;
    // Skips the seven letters of the name, which are Latin in both languages.
    EXPECT_EQ(hasLatinLetter(line.substr(7)), !ja) << line;
    EXPECT_EQ(hasLatinLetter(engine.banner().mark), !ja) << engine.banner().mark;
    EXPECT_EQ(hasLatinLetter(engine.video().reel.skip), !ja) << engine.video().reel.skip;
  }
}

TEST(HouseVideo, TheEndCardHidesThePunchBehindIt) {
  for (bool japanese : {false, true}) {
    const platform::HouseVideoReel reel = content::houseVideoReel(japanese);
    // Before the card the gain text is there exactly once, which gives its absence below a
    // meaning.
    const Painted punch = paintAt(reel, 2.8);
    EXPECT_EQ(punch.coverAlpha, 0.f);
    EXPECT_EQ(std::count(punch.texts.begin(), punch.texts.end(), "+0.00012"), 1);
    for (double t : {3.95, 4.5, 4.99}) {
      const Painted card = paintAt(reel, t);
      EXPECT_EQ(card.coverAlpha, 1.f) << t;
      EXPECT_EQ(std::count(card.texts.begin(), card.texts.end(), "+0.00012"), 0) << t;
    }
  }
}

}  // namespace
