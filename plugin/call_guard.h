// Every entry from the host runs here: one process-wide lock keeps calls that the host makes side
// by side (a server evaluates on several threads) from mixing the shared session state, and no
// exception ever goes back into the host.
#pragma once

#include <cstdint>
#include <mutex>
#include <new>

#include "plugin/host_failure.h"

// Recursive, so that a host which calls back into the module on the thread that is already
// inside it does not wait for itself.
std::recursive_mutex& HostCallLock();

// Runs `body` under the lock; answers 0, or the host error code of the failure that stopped it.
template <class Body>
int16_t GuardedCall(Body&& body) noexcept {
    try {
        std::lock_guard<std::recursive_mutex> hold(HostCallLock());
        body();
        return kFMHostErrorNone;
    } catch (const HostFailure& failure) {
        return static_cast<int16_t>(failure.code());
    } catch (const std::bad_alloc&) {
        return kFMHostErrorOutOfMemory;
    } catch (...) {
        return kFMHostErrorOther;
    }
}
