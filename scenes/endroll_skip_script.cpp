/*
 * The click loads the next scene directly, without waiting for endingScript's fade.
 */
#include "scenes/endroll_skip_script.h"

#include "platform/engine.h"

namespace scenes {

void endrollSkipScript::ButtonClicked() { engine().loadScene("LoadScene"); }

}  // namespace scenes
