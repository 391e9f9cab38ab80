// RecordsTimingPage: the records window's second page, the timing of the selected stage read
// from the history: a histogram of its last 100 taps over the strip's range with the grade bands,
// the share of each grade, the mean signed error, and the averages of its last 20 cleared games
// as a small line plot. A stage never played says so instead. A control turns between the pages.
#pragma once

#include <array>
#include <vector>

#include "platform/behaviour.h"
#include "progress/timing_history.h"

namespace game {

class GameScript;

class RecordsTimingPage : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(RecordsTimingPage)

  static constexpr int kTrendDots = 6;  // between two games' points, drawing the line

  GameScript* game = nullptr;                    // whose selected stage is shown
  std::vector<platform::GameObject*> firstPage;  // what only the first page shows
  platform::GameObject* pageObject = nullptr;    // the second page
  // The page control's words in each language copy: what the other page is.
  platform::GameObject* buttonEnglish = nullptr;
  platform::GameObject* buttonJapanese = nullptr;
  platform::GameObject* headingEnglish = nullptr;
  platform::GameObject* headingJapanese = nullptr;
  platform::GameObject* emptyObject = nullptr;  // shown for a stage never played
  platform::GameObject* emptyEnglish = nullptr;
  platform::GameObject* emptyJapanese = nullptr;
  platform::GameObject* chartObject = nullptr;  // everything drawn from the taps
  std::array<platform::GameObject*, progress::kHistogramBins> bars{};
  float barsHeight = 220;                                             // reference units of the tallest bar
  std::array<platform::GameObject*, progress::kGradeCount> shares{};  // the percentage texts
  platform::GameObject* meanEnglish = nullptr;
  platform::GameObject* meanJapanese = nullptr;
  platform::GameObject* trendObject = nullptr;  // the plot, hidden with no cleared game
  platform::GameObject* trendNoneObject = nullptr;
  platform::GameObject* trendTopText = nullptr;
  platform::Vec2 trendSize{720, 170};  // the plot's area, centred on trendObject
  std::array<platform::GameObject*, progress::kTrendGames> trendPoints{};
  std::vector<platform::GameObject*> trendDots;  // kTrendDots per gap between points

  int page() const { return page_; }
  // Shows page 1 or 2; page 2 reads the history of the selected stage each time it is shown.
  void showPage(int page);
  void turnPage() { showPage(page_ == 1 ? 2 : 1); }
  // Fills the second page for a stage from the store's history.
  void fill(int stage);

  void inspect(platform::Fields& f) const override;

 private:
  int page_ = 1;
  int shownStage_ = 0;
  std::vector<platform::GameObject*> hiddenFirstPage_;
  void fillTrend(const std::vector<float>& trend);
};

}  // namespace game
