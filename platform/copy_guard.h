// Whether another copy of the game already plays on this data folder where the folder's lock file
// cannot tell: the desktop's copies are processes, which the lock file keeps apart; the web page's
// copies are tabs of one browser, each with a data folder of its own in memory over the same
// stored one, which only the browser's own lock can keep apart.
#pragma once

namespace platform {

bool anotherCopyInThisBrowser();

}  // namespace platform
