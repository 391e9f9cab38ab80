// The one place that owns the names of the stored settings. Per-stage keys are a prefix and the
// stage number in decimal; a number outside 1..300 has no key, so such reads answer the
// default and such writes are dropped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class SettingsStore;
}

namespace progress {

namespace keys {
inline constexpr const char* kSelectedStage = "SlectedStage";
inline constexpr const char* kFastPlayFlag = "FastPlayFlag";
inline constexpr const char* kVidraAdsCount = "VidraAdsCount";
inline constexpr const char* kEndroll = "isEndroll";
inline constexpr const char* kFastTutorialFlag = "FastTutorialFlag";
inline constexpr const char* kFastReviewFlag = "FastReviewFlag";
inline constexpr const char* kStageName = "StageName";
inline constexpr const char* kEnemyName = "EnemyName";
inline constexpr const char* kBestAverageScore = "BestAverageScore";
inline constexpr const char* kBestHighScore = "BestHighScore";
inline constexpr const char* kStageAverageStar = "StageAverageStar";
inline constexpr const char* kStageBestStar = "StageBestStar";
}  // namespace keys

// The stored value that stands for "no record yet".
inline constexpr float kNoRecord = 9.99999f;
// The per-stage key, or nothing for a number outside 1..300.
std::optional<std::string> stageKey(const char* prefix, int stage);

// Stored settings as the game reads and writes them.
class SavedProgress {
 public:
  explicit SavedProgress(platform::SettingsStore& store) : store_(store) {}

  std::int32_t readInt(const char* key, std::int32_t def) const;
  void writeInt(const char* key, std::int32_t v);
  void writeString(const char* key, const std::string& v);
  void save();

  // Per-stage values; out-of-range stages read the default and write nothing.
  float readStageFloat(const char* prefix, int stage, float def) const;
  std::int32_t readStageInt(const char* prefix, int stage, std::int32_t def) const;
  void writeStageFloat(const char* prefix, int stage, float v);
  void writeStageInt(const char* prefix, int stage, std::int32_t v);
  // One value per stage, stage 1 first.
  std::vector<float> readEveryStageFloat(const char* prefix, float def) const;

 private:
  platform::SettingsStore& store_;
};

}  // namespace progress
