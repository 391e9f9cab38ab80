// How the process's heap gives freed memory back to the system.
#pragma once

namespace platform {

// Fixes the allocator's thresholds, once, at the start of the program. Left to itself the C
// library raises them with every large block freed (an atlas page, a scene's music), until each
// thread's heap keeps tens of megabytes of freed memory at its top, which no trim reaches: a
// scene left and never seen again would stay in the resident size for the rest of the run.
// With fixed ones a block of 1 MB or more is the system's own and goes back when freed, and a
// heap keeps at most 2 MB free at its top. Nothing changes where the allocator is another one
// (the web build's, a sanitizer's), which keeps its own ways.
void fixHeapThresholds();

}  // namespace platform
