// The web page's face: the page takes the browser's lock on the saved progress before the game
// starts (web/page.js) and holds it while it lives; a tab that found it taken is a second copy.
#include "platform/copy_guard.h"

#include <emscripten.h>

namespace platform {

namespace {

EM_JS(int, pageFoundTheDataTaken, (), { return Module.brakkonOtherCopy ? 1 : 0; });

}  // namespace

bool anotherCopyInThisBrowser() { return pageFoundTheDataTaken() != 0; }

}  // namespace platform
