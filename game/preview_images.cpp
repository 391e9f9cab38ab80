// Preview images shown while an arrow is held: one hundred pictures serve all 300 stages.
#include "game/game_script.h"
#include "game/safe_ui.h"
#include "stages/stage_previews.h"
#include "stages/stage_range.h"

namespace game {

// The current selection goes in with the number asked for, so a name belongs to the selection it
// was made under.
std::string GameScript::stageNumToPreviewNum(int stageNumber) const {
  return stages::previewName(selectedStage, stageNumber);
}

// No bounds check here: previewIndex must answer with a slot of preview.
platform::GameObject* GameScript::serchPreviewGameObject(const std::string& name) const {
  return preview[static_cast<std::size_t>(stages::previewIndex(name))];
}

// Expects selectedStage to have moved already: the picture of the stage now selected is shown and
// that of the stage just left is hidden. After a right step to 12, that hides the picture of
// stageBefore(12).
void GameScript::SetPreview(bool isRight) {
  const int s = selectedStage;
  if (isRight) {
    if (s >= finalStageNum) return;
    show(serchPreviewGameObject(stageNumToPreviewNum(s)));
    hide(serchPreviewGameObject(stageNumToPreviewNum(stages::stageBefore(s))));
  } else {
    if (s < stages::kFirstStage) return;
    show(serchPreviewGameObject(stageNumToPreviewNum(s)));
    hide(serchPreviewGameObject(stageNumToPreviewNum(stages::stageAfter(s))));
  }
}

void GameScript::previewOn() { show(gpreviewAll); }

void GameScript::previewOff() { hide(gpreviewAll); }

}  // namespace game
