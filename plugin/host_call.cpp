/*
 * Turns a host error code into an exception, and returns normally when there is none.
 */
#include "plugin/host_call.h"

#include <new>

void ThrowOnHostError(const FMHostError& error) {
    if (error.code == kHostErrorNone) {
        return;
    }
    if (error.code == kHostErrorOutOfMemory) {
        throw std::bad_alloc();
    }
    throw HostFailure(error.code);
}
