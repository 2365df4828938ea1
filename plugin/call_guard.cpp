/*
 * Holds the process-wide lock, constructed on the first call.
 */
#include "plugin/call_guard.h"

std::recursive_mutex& HostCallLock() {
    static std::recursive_mutex lock;
    return lock;
}
