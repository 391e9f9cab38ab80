// The figures of the first ending's tour: a test figure standing on the opening set that a
// click knocks down as a ragdoll, and two walkers that the tour's second and third cameras
// keep beside as they cross their sets.
#pragma once

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace content {

// A figure standing on the set, held by its sway until a click's ray meets a body.
platform::GameObject* addTestFigure(platform::Scene& s, platform::GameObject* set);

// A walker crossing the set from left to right, and `cam` made to keep beside it from above
// and to its right; the camera's own drift is replaced by the following. `zombie` picks the
// shambling walker and its follow behaviour, otherwise a dancer.
platform::GameObject* addFollowShot(platform::Scene& s, platform::GameObject* set, platform::GameObject* cam,
                                    bool zombie);

}  // namespace content
