/*
 * Builds three pieces of timing interface out of scene objects: the strip of the latest hits, the
 * second page of the records window, and the calibration sheet. Each builder creates its
 * controlling component on an object of its own, hangs the visible objects under the canvas or
 * panel it was given, and stores pointers to them in the component. The builders only lay things
 * out and wire up the buttons; changing texts, bars and marks are left empty, at zero or on a
 * starting value for the component to fill. The finished views start hidden, and the small helpers
 * at the top give them one look.
 */
#include "content/timing_views.h"

#include <algorithm>
#include <functional>
#include <string>

#include "content/game_scene.h"
#include "content/language_copies.h"
#include "content/sprites.h"
#include "content/text_rim.h"
#include "game/game_script.h"
#include "game/records_timing_page.h"
#include "game/timing_calibration.h"
#include "game/timing_strip.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace content {

using platform::Color;
using platform::GameObject;
using platform::Vec2;

namespace {

// Near white, with a luminance of about 0.92, so giveRim() puts a dark rim on everything written
// in it.
constexpr Color kWords{0.92f, 0.92f, 0.97f, 1};

// The position is relative to the parent, so whatever is built under a rect moves and hides with
// it.
GameObject* rect(platform::Scene& s, GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
  GameObject* go = s.createObject(name, parent);
  go->transform().setLocalPosition({at.x, at.y, 0});
  go->addComponent<platform::UIRect>()->size = size;
  return go;
}

// Presses are off by default, so that decoration does not catch those meant for what lies beneath.
// The few pictures that must take a press turn raycastTarget back on through the returned pointer.
platform::Image* fill(GameObject* go, Color c, platform::SpriteRef sprite = nullptr) {
  auto* img = go->addComponent<platform::Image>();
  img->sprite = std::move(sprite);
  img->color = c;
  img->raycastTarget = false;
  return img;
}

// The colour has to be set before giveRim(), which reads it to decide on the outline. The rim is
// chosen once: a later change of colour does not revisit it. The button captions, at a luminance
// of about 0.10, stay under its 0.35 limit and get none.
platform::Text* words(GameObject* go, const std::string& text, float size, Color c) {
  auto* t = go->addComponent<platform::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  t->bold = true;
  giveRim(*t);
  return t;
}

Color dimmed(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// The grade bands over a width, widest first so that each narrower one lies on the wider.
void gradeBands(platform::Scene& s, GameObject* parent, const std::string& prefix, float half, float height,
                float alpha) {
  // The reaches are offsets to either side of zero, written out here, so a change to the
  // judgement's limits must be repeated in this table. A band's width is its share of the widest
  // reach, 0.5: with a half width of 430, Good spans 860, Great 172, Amazing 86 and Fantastic
  // 17.2.
  const struct {
    const char* name;
    game::Grade grade;
    float reach;
  } bands[] = {{"Good", game::Grade::Good, 0.5f},
               {"Great", game::Grade::Great, 0.1f},
               {"Amazing", game::Grade::Amazing, 0.05f},
               {"Fantastic", game::Grade::Fantastic, 0.01f}};
  for (const auto& b : bands)
    fill(rect(s, parent, prefix + b.name, {0, 0}, {half * 2 * b.reach / 0.5f, height}),
         dimmed(game::gradeColor(b.grade), alpha));
  // Made last so that it lies over the bands; the extra 20 lets it stand out 10 above and 10 below
  // them.
  fill(rect(s, parent, prefix + "Zero", {0, 0}, {3, height + 20}), {1, 1, 1, 0.9f});
}

// Early on the left, late on the right, under a picture of the strip's range.
void endWords(platform::Scene& s, GameObject* parent, const std::string& prefix, float x, float y) {
  GameObject* early = rect(s, parent, prefix + "Early", {-x, y}, {220, 44});
  words(early, "EARLY", 34, kWords);
  addJapaneseCopy(early, "はやい");
  GameObject* late = rect(s, parent, prefix + "Late", {x, y}, {220, 44});
  words(late, "LATE", 34, kWords);
  addJapaneseCopy(late, "おそい");
}

// A raised button with its caption in both languages, bound to `onClick`.
GameObject* button(platform::Scene& s, GameObject* parent, const std::string& name, Vec2 at, Vec2 size,
                   const std::string& english, const std::string& japanese, Color c,
                   std::function<void()> onClick) {
  GameObject* go = rect(s, parent, name, at, size);
  // The picture is drawn at a quarter of the layout size, so a 340 by 120 button uses one of 85 by
  // 30. Buttons of equal size share the same cached picture.
  auto* img = fill(go, c, sprites::button(static_cast<int>(size.x / 4), static_cast<int>(size.y / 4)));
  img->raycastTarget = true;
  go->addComponent<platform::Button>()->onClick = std::move(onClick);
  // Raised by 4 because the picture's bright face sits a little above its centre, over the
  // shadowed lower lip.
  GameObject* label = rect(s, go, name + "Label", {0, 4}, size);
  // The height sets the font size until a long caption would overrun the width. On a 340 by 120
  // button, DISCARD could be 340 * 1.35 / 8, about 57, so the height's limit of 48 wins.
  words(label, english, std::min(size.y * 0.4f, size.x * 1.35f / static_cast<float>(english.size() + 1)),
        {0.1f, 0.1f, 0.14f, 1});
  // The length is in bytes and kana take three each in UTF-8, hence the division: つかう is 9 bytes,
  // so 3 characters. A caption with ASCII letters would be counted too short and come out too
  // large.
  addJapaneseCopy(label, japanese,
                  std::min(size.y * 0.4f, size.x * 0.8f / static_cast<float>(japanese.size() / 3)));
  return go;
}

}  // namespace

// The component lives outside the canvas, so hiding the strip's objects leaves it active. Its
// halfWidth sets the scale of the bands, and the marks must be placed by the same scale to fall on
// the right grade.
void buildTimingStrip(platform::Scene& s, GameObject* canvas, game::GameScript& g) {
  auto* strip = s.createObject("TimingStrip")->addComponent<game::TimingStrip>();
  const float half = strip->halfWidth;
  GameObject* root = rect(s, canvas, "timingStripObject", {0, -190}, {half * 2 + 40, 150});
  // The picture's size is fixed while the rect follows halfWidth, so a much different halfWidth
  // would stretch the rounded corners.
  fill(root, {0, 0, 0, 0.65f}, sprites::panel(230, 38));
  // Good ±0.5, great ±0.1, amazing ±0.05, fantastic ±0.01, as the judgement has them.
  gradeBands(s, root, "timingBand", half, 84, 0.7f);
  endWords(s, root, "timingStrip", half - 70, -84);
  for (int k = 0; k < 5; ++k) {
    const std::string name = "timingMark" + std::to_string(k + 1);
    GameObject* mark = rect(s, root, name, {0, 0}, {10, 104});
    fill(mark, {1, 1, 1, 1});
    // The number hangs from its mark, so moving the mark alone carries the disc and digit along.
    GameObject* number = rect(s, mark, name + "Number", {0, 80}, {44, 50});
    fill(number, {0.08f, 0.08f, 0.12f, 0.85f}, sprites::disc());
    words(rect(s, number, name + "Digit", {0, 2}, {44, 50}), std::to_string(k + 1), 38, {1, 1, 1, 1});
    strip->marks[static_cast<std::size_t>(k)] = mark;
  }
  const TextLook meanLook{44, kWords, true};
  LanguageCopies mean = makeTextCopies(s, canvas, "timingMeanText", {0, -330}, {900, 60}, "", "", meanLook);
  strip->meanObject = mean.holder;
  strip->meanEnglish = mean.english;
  strip->meanJapanese = mean.japanese;
  const TextLook offsetLook{30, {0.8f, 0.8f, 0.88f, 1}, false};
  LanguageCopies offset =
      makeTextCopies(s, canvas, "timingOffsetText", {0, -390}, {600, 44}, "", "", offsetLook);
  strip->offsetObject = offset.holder;
  strip->offsetEnglish = offset.english;
  strip->offsetJapanese = offset.japanese;
  strip->stripObject = root;
  // The two texts are children of the canvas, not of the strip's root, so each needs hiding by
  // itself.
  for (GameObject* hidden : {root, mean.holder, offset.holder}) hidden->setActive(false);
  g.timingStrip = strip;
}

// Adds a second page to an already built records window. The panel's existing children must be in
// place before this call, since those present now become the first page.
game::RecordsTimingPage* buildRecordsTimingPage(platform::Scene& s, GameObject* panel, game::GameScript& g,
                                                GameObject* pageButton) {
  auto* page = s.createObject("RecordsTimingPage")->addComponent<game::RecordsTimingPage>();
  page->game = &g;
  // This has to run before the timing page is created under the same panel, or that page would be
  // listed as part of the first one. The title, the close button and the page button are left out
  // because they serve both pages.
  for (const auto& child : panel->children())
    if (child->name() != "bestScoreWindowTitle" && child->name() != "bestScoreCloseButton" &&
        child.get() != pageButton)
      page->firstPage.push_back(child.get());
  // The captions are found by name, so renaming the button's label elsewhere would leave both
  // pointers unset without any error.
  if (GameObject* label = pageButton->findChild("bestScorePageButtonLabel")) {
    page->buttonEnglish = label;
    page->buttonJapanese = label->findChild("bestScorePageButtonLabelJapanese");
    // Sized for the longer of the two captions it shows.
    label->getComponent<platform::Text>()->fontSize = 38;
  }
  // Replaces whatever the button did before. The handler holds a plain pointer, so the page
  // component must live as long as the button.
  pageButton->getComponent<platform::Button>()->onClick = [page] { page->turnPage(); };

  GameObject* root = rect(s, panel, "bestScoreTimingPage", {0, 0}, {960, 1260});
  page->pageObject = root;
  LanguageCopies heading =
      makeTextCopies(s, root, "timingPageHeading", {0, 425}, {880, 70}, "", "", {44, kWords});
  page->headingEnglish = heading.english;
  page->headingJapanese = heading.japanese;
  LanguageCopies empty =
      makeTextCopies(s, root, "timingPageEmpty", {0, 120}, {800, 260}, "", "", {46, kWords});
  page->emptyObject = empty.holder;
  page->emptyEnglish = empty.english;
  page->emptyJapanese = empty.japanese;

  GameObject* chart = rect(s, root, "timingPageChart", {0, 0}, {960, 1000});
  page->chartObject = chart;
  // kBase is the height the bars stand on. The bands are 240 tall and centred 120 above it, so
  // their lower edge meets the bars' feet.
  constexpr float kHalf = 430, kBase = 140;
  GameObject* bands = rect(s, chart, "timingHistogramBands", {0, kBase + 120}, {kHalf * 2, 240});
  gradeBands(s, bands, "timingHistogramBand", kHalf, 240, 0.22f);
  GameObject* bars = rect(s, chart, "timingHistogram", {0, kBase}, {kHalf * 2, 0});
  const float binWidth = kHalf * 2 / progress::kHistogramBins;
  for (int b = 0; b < progress::kHistogramBins; ++b) {
    // Offsets run from positive on the left to negative on the right, so early is positive here,
    // in line with the words under the chart. If there were 20 bins over a range of 0.5, bin 0
    // would be centred on 0.475 and bin 19 on -0.475. The bar takes the colour of the grade at
    // that centre.
    const float centre = progress::kStripRange - (static_cast<float>(b) + 0.5f) * 2 * progress::kStripRange /
                                                     progress::kHistogramBins;
    // Bars start with no height, and are 3 narrower than their bin to leave a gap between
    // neighbours.
    GameObject* bar = rect(s, bars, "timingBar" + std::to_string(b), {-kHalf + binWidth * (b + 0.5f), 0},
                           {binWidth - 3, 0});
    fill(bar, game::gradeColor(game::gradeOf(centre)));
    page->bars[static_cast<std::size_t>(b)] = bar;
  }
  // Leaves 20 of the bands' 240 clear above a bar of this height.
  page->barsHeight = 220;
  endWords(s, chart, "timingHistogram", kHalf - 70, kBase - 30);

  const struct {
    game::Grade grade;
    const char* english;
    const char* japanese;
    Vec2 at;
  } cells[] = {{game::Grade::Fantastic, "FANTASTIC", "ファンタスティック", {-300, 35}},
               {game::Grade::Amazing, "AMAZING", "アメージング", {0, 35}},
               {game::Grade::Great, "GREAT", "グレート", {300, 35}},
               {game::Grade::Good, "GOOD", "グッド", {-300, -60}},
               {game::Grade::TooEarly, "TOO EARLY", "はやすぎ", {0, -60}},
               {game::Grade::TooLate, "TOO LATE", "おそすぎ", {300, -60}}};
  for (const auto& c : cells) {
    // The grade's own value picks the slot in shares, so the order of the cells above affects only
    // the layout. The array needs a slot for each grade listed.
    const int index = static_cast<int>(c.grade);
    const std::string name = "timingShare" + std::to_string(index);
    GameObject* label = rect(s, chart, name + "Label", {c.at.x, c.at.y + 22}, {290, 40});
    words(label, c.english, 30, game::gradeColor(c.grade));
    addJapaneseCopy(label, c.japanese, 28);
    GameObject* value = rect(s, chart, name, {c.at.x, c.at.y - 18}, {290, 46});
    words(value, "0%", 40, {1, 1, 1, 1});
    page->shares[static_cast<std::size_t>(index)] = value;
  }
  LanguageCopies mean =
      makeTextCopies(s, chart, "timingPageMean", {0, -135}, {880, 56}, "", "", {40, kWords});
  page->meanEnglish = mean.english;
  page->meanJapanese = mean.japanese;

  GameObject* trendTitle = rect(s, chart, "timingTrendTitle", {0, -200}, {880, 44});
  // The 20 is spelled out in both captions, while the points below are counted by kTrendGames;
  // change them together.
  words(trendTitle, "AVERAGES OF THE LAST 20 GAMES", 32, kWords);
  addJapaneseCopy(trendTitle, "さいきん20ゲームの平均");
  GameObject* trend = rect(s, chart, "timingTrend", {0, -330}, page->trendSize);
  fill(trend, {0, 0, 0, 0.35f}, sprites::panel(190, 45));
  page->trendObject = trend;
  // The label is 90 wide and centred 50 outside the chart's left edge, so it ends 5 short of it.
  // The page keeps a pointer to this upper label but not to the 0 at the foot, which stays as
  // written.
  GameObject* top =
      rect(s, trend, "timingTrendTop", {-page->trendSize.x / 2 - 50, page->trendSize.y / 2}, {90, 36});
  words(top, "0.05", 26, kWords);
  page->trendTopText = top;
  words(rect(s, trend, "timingTrendZero", {-page->trendSize.x / 2 - 50, -page->trendSize.y / 2}, {90, 36}),
        "0", 26, kWords);
  // Dots fill the gaps between neighbouring points, so there is one gap fewer than there are
  // games. They go into one flat list: dot d of gap i is at i * kTrendDots + d. Being made before
  // the points, they lie beneath them.
  for (int i = 0; i < progress::kTrendGames - 1; ++i)
    for (int d = 0; d < game::RecordsTimingPage::kTrendDots; ++d) {
      GameObject* dot =
          rect(s, trend, "timingTrendDot" + std::to_string(i * game::RecordsTimingPage::kTrendDots + d),
               {0, 0}, {7, 7});
      fill(dot, {0.85f, 0.85f, 0.95f, 1}, sprites::disc());
      page->trendDots.push_back(dot);
    }
  for (int i = 0; i < progress::kTrendGames; ++i) {
    GameObject* point = rect(s, trend, "timingTrendPoint" + std::to_string(i), {0, 0}, {20, 20});
    fill(point, {1, 0.82f, 0.2f, 1}, sprites::disc());
    page->trendPoints[static_cast<std::size_t>(i)] = point;
  }
  LanguageCopies none = makeTextCopies(s, chart, "timingTrendNone", {0, -330}, {800, 60},
                                       "このステージでクリアしたゲームはまだありません",
                                       "No cleared game on this stage yet", {34, kWords});
  page->trendNoneObject = none.holder;
  // Hidden last, so the window opens on its first page until the button turns it.
  root->setActive(false);
  return page;
}

}  // namespace content

namespace content {

// The component sits on an object apart from the sheet, so that hiding the sheet does not switch
// off the component that has to open it again.
game::TimingCalibration* buildTimingCalibration(platform::Scene& s, GameObject* canvas, game::GameScript& g,
                                                GameObject* openButton) {
  auto* c = s.createObject("TimingCalibration")->addComponent<game::TimingCalibration>();
  c->game = &g;
  // A sheet over the whole screen, its bars too: every press on it is a tap of the calibration,
  // and nothing beneath can be reached while it is open.
  GameObject* sheet = rect(s, canvas, "timingCalibrationObject", {0, 0}, {4320, 7680});
  fill(sheet, {0.02f, 0.02f, 0.06f, 0.96f})->raycastTarget = true;
  // Listens for the press going down, not a completed click, so the time a finger rests on the
  // screen does not count as lateness.
  sheet->addComponent<platform::PointerHooks>()->add(platform::PointerEventType::Down, [c] { c->tap(); });
  c->windowObject = sheet;
  GameObject* title = rect(s, sheet, "timingCalibrationTitle", {0, 780}, {900, 110});
  words(title, "TIMING", 90, kWords);
  addJapaneseCopy(title, "タイミング");
  GameObject* hint = rect(s, sheet, "timingCalibrationHint", {0, 650}, {960, 80});
  words(hint, "Tap anywhere as the count hits 0, eight times", 44, kWords);
  addJapaneseCopy(hint, "カウントが0になったらタップ（8回）");
  c->progressText = rect(s, sheet, "timingCalibrationProgress", {0, 500}, {400, 90});
  // The total of eight is also written in both hints above, so these texts and the component's own
  // count have to agree.
  words(c->progressText, "1 / 8", 64, kWords);

  // Target and ring are both enlarged by 1.6, which keeps their proportions to each other the same
  // as their base sizes.
  GameObject* target =
      rect(s, sheet, "timingCalibrationTarget", {0, 80}, {kTargetSize * 1.6f, kTargetSize * 1.6f});
  fill(target, {1, 1, 1, 1}, sprites::target());
  // A dark disc over the bullseye's white centre, so that the light numerals stand out.
  fill(rect(s, target, "timingCalibrationBacking", {0, 0}, {180, 180}), {0.06f, 0.06f, 0.09f, 1},
       sprites::disc());
  // The index is the digit itself, whatever the order of creation. All four numerals and the miss
  // cross share one spot, so they must be shown one at a time. Their pictures are 138 by 178, and
  // 125 by 162 keeps that shape.
  for (int k = 3; k >= 0; --k)
    c->numerals[static_cast<std::size_t>(k)] =
        fill(rect(s, target, "timingCalibrationCount" + std::to_string(k), {0, 0}, {125, 162}),
             k == 0 ? Color{1, 0.9f, 0.2f, 1} : Color{1, 1, 1, 1}, sprites::numeral(k));
  c->miss = fill(rect(s, target, "timingCalibrationMiss", {0, 0}, {125, 162}), {1, 0.35f, 0.3f, 1},
                 sprites::missMark());
  c->ring = fill(rect(s, target, "timingCalibrationRing", {0, 0}, {kRingSize * 1.6f, kRingSize * 1.6f}),
                 {1, 1, 1, 0.9f}, sprites::ring());
  c->tapText = rect(s, sheet, "timingCalibrationTap", {0, -220}, {600, 90});
  words(c->tapText, "", 72, kWords);

  // The offer, and the refusal: each a panel of words and its buttons over the lower half.
  auto panel = [&](const std::string& name, GameObject*& english, GameObject*& japanese) {
    GameObject* p = rect(s, sheet, name, {0, -450}, {940, 380});
    fill(p, {0.1f, 0.1f, 0.2f, 1}, sprites::panel(235, 95))->raycastTarget = true;
    LanguageCopies text = makeTextCopies(s, p, name + "Text", {0, 80}, {860, 180}, "", "", {42, kWords});
    // The parameters are references to the component's own pointers, so these assignments fill the
    // fields named in each call.
    english = text.english;
    japanese = text.japanese;
    p->setActive(false);
    return p;
  };
  c->offerObject = panel("timingOfferObject", c->offerEnglish, c->offerJapanese);
  // Buttons are added under a panel that is already hidden, and appear with it. At 340 wide and
  // 210 either side of the centre, the two leave a gap of 80.
  button(s, c->offerObject, "timingKeepButton", {-210, -110}, {340, 120}, "KEEP", "つかう",
         {0.45f, 0.9f, 0.45f, 1}, [c] { c->keep(); });
  button(s, c->offerObject, "timingDiscardButton", {210, -110}, {340, 120}, "DISCARD", "すてる",
         {0.8f, 0.8f, 0.85f, 1}, [c] { c->discard(); });
  c->refusalObject = panel("timingRefusalObject", c->refusalEnglish, c->refusalJapanese);
  // Closing the refusal runs the same leave() as the LEAVE button below, so it gives up the
  // calibration.
  button(s, c->refusalObject, "timingRefusalCloseButton", {0, -110}, {340, 120}, "CLOSE", "とじる",
         {0.8f, 0.8f, 0.85f, 1}, [c] { c->leave(); });
  // Belongs to the sheet, not to a panel, so it stays within reach in every state. Its top edge at
  // -700 clears the panels' lower edge at -640.
  button(s, sheet, "timingLeaveButton", {0, -760}, {320, 120}, "LEAVE", "やめる", {0.8f, 0.8f, 0.85f, 1},
         [c] { c->leave(); });
  sheet->setActive(false);
  // Replaces the opening button's handler; the sheet stays hidden until this runs.
  openButton->getComponent<platform::Button>()->onClick = [c] { c->open(); };
  return c;
}

}  // namespace content
