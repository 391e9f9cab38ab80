// Pointer routing on the canvases: the top-most widget under a screen point, and the object up
// its parent chain that handles an event.
#pragma once

#include "platform/math.h"

namespace platform {

class Scene;
class GameObject;

// The top-most pointer target under the point: an active, enabled image or text with its
// raycast flag set, on the highest-sorted canvas, drawn last. nullptr if none.
GameObject* hitTest(const Scene& scene, const Vec2& screenPoint);
// The object or nearest ancestor with pointer hooks, or with a button.
GameObject* hookTarget(GameObject* hit);
GameObject* buttonTarget(GameObject* hit);

}  // namespace platform
