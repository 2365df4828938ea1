// The frame of every FM_* operation: the fault switch first, then the operation; whatever goes
// wrong becomes the host error record's code and never an exception in the module.
#pragma once

#include <new>

#include "plugin/fm_interface.h"

namespace fmhost::detail {

// Thrown inside an operation that refuses its arguments; reported as code 2.
struct HostRefusal {};

constexpr int32_t kHostOk = 0;
constexpr int32_t kHostOutOfMemory = 1;
constexpr int32_t kHostFailure = 2;

// Counts one call of the operation and answers the code of a fault armed for it, else 0.
int32_t TakeInjectedFault(const char* operation);

template <class Result, class Operation>
Result HostCall(const char* operation, FMHostError* error, Result onFailure,
                Operation&& run) noexcept {
    int32_t code = kHostOk;
    try {
        code = TakeInjectedFault(operation);
        if (code == kHostOk) {
            Result result = run();
            if (error != nullptr) error->code = kHostOk;
            return result;
        }
    } catch (const std::bad_alloc&) {
        code = kHostOutOfMemory;
    } catch (...) {
        code = kHostFailure;
    }
    if (error != nullptr) error->code = code;
    return onFailure;
}

}  // namespace fmhost::detail
