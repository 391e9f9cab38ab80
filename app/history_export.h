// The history of judged taps as the console reads it and as `--export-history` writes it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/json.h"
#include "platform/row_log.h"

namespace platform {
class SettingsStore;
}

namespace app {

// Every kept attempt, oldest first: a header row, then one attempt a line, the date in ISO 8601
// (UTC), numbers with a dot whatever the locale, errors and time scales in the fewest digits that
// read back as the same float.
std::string historyCsv(const platform::RowLog& history);
// Writes the CSV of the store's history to `file`: refuses a file that exists unless `force`
// (a forced write replaces it whole, never half). Answers an empty string or why it failed.
std::string exportHistory(platform::SettingsStore& store, const std::filesystem::path& file, bool force);
// The console's history paths: `history.count`, `history.last.FIELD`, `history.stage.N.count`,
// `history.stage.N.mean`, `history.stage.N.games`, `history.stage.N.share.GRADE`. Answers nothing
// for a path outside `history.`; sets `error` for a history path that does not read.
std::optional<platform::Json> readHistoryPath(platform::SettingsStore& store, const std::string& path,
                                              std::string& error);

}  // namespace app
