#pragma once
// Handles of child processes the layer starts. Any thread.

#include "platform/base/types.h"

#include <sys/types.h>

namespace vxk {

// A waitable handle of the started child `pid`, signalled when it ends
// (GetExitCodeProcess gives its exit code, 128 + the signal when a signal
// ended it). The handle waits for the child itself: nobody else may.
HANDLE WatchChild(pid_t pid);

}  // namespace vxk
