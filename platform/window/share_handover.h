// What the face does with a share once its picture and text are saved: the desktop leaves them
// where they were saved; a web page hands the picture and the text to the browser's share sheet
// where the browser has one, and otherwise downloads the picture. The outcome says which.
#pragma once

#include "platform/services.h"

namespace platform {

ShareOutcome handOverShare(const ShareOutcome& saved);

}  // namespace platform
