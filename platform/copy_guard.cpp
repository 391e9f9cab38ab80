#include "platform/copy_guard.h"

namespace platform {

// Processes are kept apart by the folder's lock file alone.
bool anotherCopyInThisBrowser() { return false; }

}  // namespace platform
