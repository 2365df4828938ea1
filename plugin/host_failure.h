// Calling the host's plug-in operations: every operation reports through a trailing error record,
// which is turned into an exception here so that callers can hold their host objects in RAII.
#pragma once

#include <cstdint>
#include <exception>
#include <type_traits>

#include "host_interface/fm_contract.h"

// A host operation failed for a reason other than running out of memory.
class HostFailure : public std::exception {
public:
    explicit HostFailure(int32_t code) : code_(code) {}
    int32_t code() const { return code_; }
    const char* what() const noexcept override { return "host operation failed"; }

private:
    int32_t code_;
};

// Out of memory becomes std::bad_alloc, every other failure a HostFailure with the host's code.
void ThrowOnHostError(const FMHostError& error);

// A constructor that reports success but hands back nothing gives the caller nothing to work on.
template <class T>
T* RequireHostObject(T* object) {
    if (object == nullptr) {
        throw HostFailure(kFMHostErrorOther);
    }
    return object;
}

// Runs one host operation with a fresh error record: operation(FMHostError&) -> answer.
template <class Operation>
auto CallHost(Operation&& operation) {
    FMHostError error{kFMHostErrorKind, kFMHostErrorNone};
    if constexpr (std::is_void_v<decltype(operation(error))>) {
        operation(error);
        ThrowOnHostError(error);
    } else {
        auto answer = operation(error);
        ThrowOnHostError(error);
        return answer;
    }
}
