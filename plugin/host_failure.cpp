/*
 * Sorts the host's error codes into success, std::bad_alloc and a HostFailure carrying the code.
 */
#include "plugin/host_failure.h"

#include <new>

void ThrowOnHostError(const FMHostError& error) {
    if (error.code == kFMHostErrorNone) {
        return;
    }
    if (error.code == kFMHostErrorOutOfMemory) {
        throw std::bad_alloc();
    }
    throw HostFailure(error.code);
}
