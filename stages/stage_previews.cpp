/*
 * previewName turns a stage into a picture name, and previewIndex turns such a name back into a
 * number that is always within 1..100.
 */
#include "stages/stage_previews.h"

#include "stages/stage_range.h"

namespace stages {

std::string previewName(int selectedStage, int stageNumber) {
  if (selectedStage > kLastStage) return "preview1";
  const int offset = static_cast<int>(tierOf(selectedStage)) * kStagesPerTier;
  // With stage 101 selected the offset is 100: stage 102 gives "preview2" and stage 100 gives 0,
  // hence "preview100".
  const int k = stageNumber - offset;
  return "preview" + std::to_string(k == 0 ? kPreviewCount : k);
}

int previewIndex(const std::string& name) {
  const std::string prefix = "preview";
  if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
    const std::string digits = name.substr(prefix.size());
    // The three-digit limit keeps std::stoi from overflowing, and the size test above ensures that
    // digits[0] exists.
    bool plain =
        digits.size() <= 3 && digits[0] != '0' && digits.find_first_not_of("0123456789") == std::string::npos;
    if (plain) {
      int k = std::stoi(digits);
      if (k >= 1 && k <= kPreviewCount) return k;
    }
  }
  return 1;
}

}  // namespace stages
