/*
 * Builds the per-stage setting names and passes reads and writes on to the settings store. The
 * stage methods all go through stageKey, so the range check lives in one place. No write method
 * here calls save; that step is left to the caller.
 */
#include "progress/saved_keys.h"

#include "platform/settings_store.h"
#include "stages/stage_range.h"

namespace progress {

std::optional<std::string> stageKey(const char* prefix, int stage) {
  if (!stages::isStage(stage)) return std::nullopt;
  // The number is appended without padding or separator: "BestHighScore" and 12 give
  // "BestHighScore12".
  return std::string(prefix) + std::to_string(stage);
}

std::int32_t SavedProgress::readInt(const char* key, std::int32_t def) const {
  return store_.getInt(key, def);
}

void SavedProgress::writeInt(const char* key, std::int32_t v) { store_.setInt(key, v); }

void SavedProgress::writeString(const char* key, const std::string& v) { store_.setString(key, v); }

void SavedProgress::save() { store_.save(); }

float SavedProgress::readStageFloat(const char* prefix, int stage, float def) const {
  auto key = stageKey(prefix, stage);
  return key ? store_.getFloat(*key, def) : def;
}

std::int32_t SavedProgress::readStageInt(const char* prefix, int stage, std::int32_t def) const {
  auto key = stageKey(prefix, stage);
  return key ? store_.getInt(*key, def) : def;
}

void SavedProgress::writeStageFloat(const char* prefix, int stage, float v) {
  if (auto key = stageKey(prefix, stage)) store_.setFloat(*key, v);
}

void SavedProgress::writeStageInt(const char* prefix, int stage, std::int32_t v) {
  if (auto key = stageKey(prefix, stage)) store_.setInt(*key, v);
}

std::vector<float> SavedProgress::readEveryStageFloat(const char* prefix, float def) const {
  std::vector<float> values;
  values.reserve(stages::kStageCount);
  for (int n = stages::kFirstStage; n <= stages::kLastStage; ++n)
    values.push_back(readStageFloat(prefix, n, def));
  return values;
}

}  // namespace progress
