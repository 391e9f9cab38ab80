// Preview images shown while an arrow is held: one hundred pictures serve all 300 stages.
#include "game/game_script.h"
#include "game/scene_refs.h"

namespace game {

std::string GameScript::stageNumToPreviewNum(int stageNumber) const {
  // The offset comes from the tier of the selected stage, not of the argument, so a neighbour
  // across a tier border gets 0 or 101; 0 is mapped here, 101 by serchPreviewGameObject.
  int k;
  if (selectedStage <= 100) k = stageNumber;
  else if (selectedStage <= 200) k = stageNumber - 100;
  else if (selectedStage <= 300) k = stageNumber - 200;
  else return "preview1";
  std::string name = "preview" + std::to_string(k);
  return name == "preview0" ? "preview100" : name;
}

platform::GameObject* GameScript::serchPreviewGameObject(const std::string& name) const {
  const std::string prefix = "preview";
  if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
    const std::string digits = name.substr(prefix.size());
    bool plain = digits.size() <= 3 && digits[0] != '0' &&
                 digits.find_first_not_of("0123456789") == std::string::npos;
    if (plain) {
      int k = std::stoi(digits);
      if (k >= 1 && k <= 100) return preview[static_cast<std::size_t>(k)];
    }
  }
  return preview[1];
}

void GameScript::SetPreview(bool isRight) {
  const int s = selectedStage;
  if (isRight) {
    if (s >= finalStageNum) return;
    show(serchPreviewGameObject(stageNumToPreviewNum(s)));
    hide(serchPreviewGameObject(stageNumToPreviewNum(s - 1)));
  } else {
    if (s < 1) return;
    show(serchPreviewGameObject(stageNumToPreviewNum(s)));
    hide(serchPreviewGameObject(stageNumToPreviewNum(s + 1)));
  }
}

void GameScript::previewOn() { show(gpreviewAll); }

void GameScript::previewOff() { hide(gpreviewAll); }

}  // namespace game
