/*
 * Keeps a warning object shown while the settings store reports failing saves, and hidden
 * otherwise.
 */
#include "progress/save_warning.h"

#include "game/scene_refs.h"
#include "platform/engine.h"
#include "platform/fields.h"

namespace progress {

void SaveWarning::start() { update(); }

void SaveWarning::update() {
  const bool failing = engine().store().savesFailing();
  // Comparing with the current state limits the call to frames where it changes.
  if (warningObject && warningObject->activeSelf() != failing) game::show(warningObject, failing);
}

void SaveWarning::inspect(platform::Fields& f) const { f.add("warningObject", warningObject); }

}  // namespace progress
