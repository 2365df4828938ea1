// The frame of every FM_* operation: the fault switch first, then the operation; whatever goes
// wrong becomes the host error record's code and never an exception in the module.
#pragma once

#include <new>

#include "host_interface/fm_contract.h"

namespace fmhost::detail {

// Thrown inside an operation that refuses its arguments; reported as code 2.
struct HostRefusal {};

// Counts one call of the operation and answers the code of a fault armed for it, else 0.
int32_t TakeInjectedFault(const char* operation);

template <class Result, class Operation>
Result GuardedOperation(const char* operation, FMHostError& error, Result onFailure,
                        Operation&& run) noexcept {
    int32_t code = kFMHostErrorNone;
    try {
        code = TakeInjectedFault(operation);
        if (code == kFMHostErrorNone) {
            Result result = run();
            error.code = kFMHostErrorNone;
            return result;
        }
    } catch (const std::bad_alloc&) {
        code = kFMHostErrorOutOfMemory;
    } catch (...) {
        code = kFMHostErrorOther;
    }
    error.code = code;
    return onFailure;
}

}  // namespace fmhost::detail
