// The pictures of the player's timing: the result screen's strip of a game's taps.
#pragma once

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace game {
class GameScript;
class RecordsTimingPage;
class TimingCalibration;
}  // namespace game

namespace content {

// The strip under the best result, above the restart buttons, hidden until a game ends.
void buildTimingStrip(platform::Scene& s, platform::GameObject* canvas, game::GameScript& g);
// The records window's second page on its panel, and the control that turns to it beside the
// window's close button at `closeAt`. Everything already on the panel but its title and close
// button belongs to the first page.
game::RecordsTimingPage* buildRecordsTimingPage(platform::Scene& s, platform::GameObject* panel,
                                                game::GameScript& g, platform::GameObject* pageButton);

// The calibration over the whole screen, opened by `openButton` on the start screen.
game::TimingCalibration* buildTimingCalibration(platform::Scene& s, platform::GameObject* canvas,
                                                game::GameScript& g, platform::GameObject* openButton);

}  // namespace content
