// The interface of a scene as it is drawn: enabled canvases from the lowest sort order up (the
// later of two equals on top), each canvas's objects in hierarchy order, parents before their
// children; only enabled widgets on objects active in the hierarchy.
#pragma once

namespace platform {

class Scene;
class UiPen;

void paintCanvases(const Scene& scene, UiPen& pen);

}  // namespace platform
