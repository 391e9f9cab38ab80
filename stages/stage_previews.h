// Preview images shown while an arrow is held: one hundred pictures, "preview1".."preview100",
// serve all 300 stages.
#pragma once

#include <string>

namespace stages {

inline constexpr int kPreviewCount = 100;

// The preview name of a stage next to the selected one. The offset comes from the tier of the
// selected stage, not of the argument, so a neighbour across a tier border gets 0 or 101; 0 is
// mapped to "preview100" here, 101 by previewIndex. A selection above 300 answers "preview1".
std::string previewName(int selectedStage, int stageNumber);

// The picture index 1..100 a preview name stands for: plain decimal digits after "preview";
// every other name (101, "preview01", "previewX") answers 1.
int previewIndex(const std::string& name);

}  // namespace stages
