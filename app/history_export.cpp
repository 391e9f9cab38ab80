/*
 * Turns the stored timing rows into text in two ways: as one CSV table written to a file, and as
 * single values looked up by a dotted path. Both start from the log that progress::timingHistory
 * gives for the store and decode rows with progress::attemptOf. They share the date and grade
 * helpers, so a tap's date and grade read the same in either. The export builds its whole text in
 * memory before it touches the disk, then writes, closes and renames in that order.
 */
#include "app/history_export.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "game/game_script.h"
#include "platform/compat.h"
#include "platform/settings_store.h"
#include "progress/timing_history.h"

namespace app {

namespace {

std::string shortest(float v) {
  char text[32];
  // The string is cut at r.ptr, so nothing here relies on a terminating zero in the buffer.
  const auto r = compat::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

// Splits the count into a day and the time within it. Rounding down, not towards zero, keeps the
// time of day from going negative before 1970: -1 falls in day -1 with 86399 seconds left, giving
// 1969-12-31T23:59:59Z.
std::string isoDate(std::int64_t seconds) {
  using namespace std::chrono;
  const sys_seconds at{std::chrono::seconds{seconds}};
  const auto day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{at - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

const char* gradeWord(int grade) {
  // The number comes from a stored row, so its range is checked before it becomes an enum value.
  if (grade < 0 || grade >= progress::kGradeCount) return "unknown";
  return game::gradeName(static_cast<game::Grade>(grade));
}

// The whole text must be the number: "12" gives 12, while "12x" stops at the x and is refused, as
// is an empty text.
bool parseStage(const std::string& text, int& stage) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), stage);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

std::string historyCsv(const platform::RowLog& history) {
  std::string out = "stage,game,attempt,error,grade,time_scale,date\n";
  for (const auto& row : history.rows()) {
    const progress::Attempt a = progress::attemptOf(row);
    // The order of the fields must match the header row above.
    out += std::to_string(a.stage) + ',' + std::to_string(a.game) + ',' + std::to_string(a.attempt) + ',' +
           shortest(a.error) + ',' + gradeWord(a.grade) + ',' + shortest(a.timeScale) + ',' +
           isoDate(a.date) + '\n';
  }
  return out;
}

std::string exportHistory(platform::SettingsStore& store, const std::filesystem::path& file, bool force) {
  const std::string text = historyCsv(progress::timingHistory(store));
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing.
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
  if (exists && !force) return file.string() + " exists (add --force to replace it)";
  // Written beside the target and renamed over it, so a forced export never leaves half a file;
  // "x" refuses a name that appeared in the meantime.
  std::filesystem::path part = file;
  part += ".part";
  std::FILE* f = std::fopen(part.c_str(), "wx");
  if (!f) return "cannot write " + part.string() + ": " + std::generic_category().message(errno);
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Closed even after a short write, and its result counts too: buffered bytes may reach the disk
  // only here, so a full disk can show up this late.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::filesystem::remove(part, ec);
    return "cannot write " + part.string();
  }
  // Looked at again because rename replaces an existing target without asking, and one may have
  // appeared during the writing.
  if (!force && std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
    std::filesystem::remove(part, ec);
    return file.string() + " exists (add --force to replace it)";
  }
  std::filesystem::rename(part, file, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    return "cannot write " + file.string() + ": " + ec.message();
  }
  return {};
}

std::optional<platform::Json> readHistoryPath(platform::SettingsStore& store, const std::string& path,
                                              std::string& error) {
  const std::string prefix = "history.";
  // From here on, a path that matches nothing falls through to the error at the end.
  if (path.rfind(prefix, 0) != 0) return std::nullopt;
  const platform::RowLog& history = progress::timingHistory(store);
  const std::string rest = path.substr(prefix.size());
  if (rest == "count") return platform::Json(static_cast<int>(history.size()));
  if (rest.rfind("last.", 0) == 0) {
    if (history.rows().empty()) return platform::Json("?");
    const progress::Attempt a = progress::attemptOf(history.rows().back());
    const std::string field = rest.substr(5);
    if (field == "stage") return platform::Json(a.stage);
    if (field == "game") return platform::Json(a.game);
    if (field == "attempt") return platform::Json(a.attempt);
    if (field == "error") return platform::Json(a.error);
    if (field == "grade") return platform::Json(std::string(gradeWord(a.grade)));
    if (field == "time_scale") return platform::Json(a.timeScale);
    if (field == "date") return platform::Json(isoDate(a.date));
  } else if (rest.rfind("stage.", 0) == 0) {
    const std::string tail = rest.substr(6);
    // The first dot ends the stage number: "history.stage.3.share.GRADE" leaves the tail
    // "3.share.GRADE", so stage is 3 and what is "share.GRADE".
    const auto dot = tail.find('.');
    int stage = 0;
    if (dot != std::string::npos && parseStage(tail.substr(0, dot), stage)) {
      const progress::StageTiming t = progress::stageTiming(history, stage);
      const std::string what = tail.substr(dot + 1);
      if (what == "count") return platform::Json(t.attempts);
      // A mean of no attempts has no value, hence "?", while a share of none is given as 0.
      if (what == "mean")
        return t.attempts ? platform::Json(static_cast<float>(t.meanError)) : platform::Json("?");
      if (what == "games") return platform::Json(static_cast<int>(t.trend.size()));
      if (what.rfind("share.", 0) == 0) {
        // The grade is found by comparing its word with each grade's own; 3 such taps among 12
        // attempts give 0.25. An unmatched word ends in the error below.
        for (int g = 0; g < progress::kGradeCount; ++g)
          if (what.substr(6) == gradeWord(g))
            return platform::Json(t.attempts
                                      ? static_cast<float>(t.gradeCounts[static_cast<std::size_t>(g)]) /
                                            static_cast<float>(t.attempts)
                                      : 0.f);
      }
    }
  }
  error = "no such path " + path;
  return std::optional<platform::Json>();
}

}  // namespace app
