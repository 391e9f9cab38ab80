#include "platform/window/share_handover.h"

namespace platform {

// On the desktop the saved picture is where the player finds it.
ShareOutcome handOverShare(const ShareOutcome& saved) { return saved; }

}  // namespace platform
