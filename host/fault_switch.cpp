/*
 * Counts the calls of each host operation and makes a chosen one fail on request. FailNthCall arms
 * a countdown for one operation or, under "*", for all of them together; TakeInjectedFault counts
 * a call, advances the countdowns and returns the code to report, if one is due. CallCount reads
 * the counters and ResetFaults clears counters and armed faults alike. One mutex guards this
 * shared state.
 */
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "host/host_control.h"
#include "host/operation_guard.h"

namespace fmhost {
namespace {

constexpr const char* kAnyOperation = "*";

// FailNthCall and CallCount refuse a name that is not in this list, so a mistyped operation is an
// error and not a fault that never fires.
const char* const kOperations[] = {
    "FM_QuadChar_Constructor2",
    "FM_QuadChar_Delete",
    "FM_Text_Constructor1",
    "FM_Text_Delete",
    "FM_Text_Assign",
    "FM_Text_AssignUnicode",
    "FM_Text_GetSize",
    "FM_Text_GetUnicode",
    "FM_Text_Find",
    "FM_Text_DeleteText",
    "FM_FixPt_AsLong",
    "FM_Data_GetLocale",
    "FM_Data_SetAsText",
    "FM_DataVect_Size",
    "FM_DataVect_AtAsText",
    "FM_DataVect_AtAsNumber",
    "FM_ExprEnv_RegisterExternalFunction",
    "FM_ExprEnv_RegisterExternalFunctionEx",
    "FM_ExprEnv_RegisterScriptStep",
    "FM_ExprEnv_UnRegisterExternalFunction",
    "FM_ExprEnv_UnRegisterScriptStep",
};

struct ArmedFault {
    int remaining;
    int32_t code;
};

// Host threads that call side by side share the switch.
struct FaultState {
    std::mutex lock;
    std::map<std::string, ArmedFault> armed;
    std::map<std::string, int> calls;
};

// A local static is built on first use, whatever the order in which other static objects are
// initialised.
FaultState& Faults() {
    static FaultState state;
    return state;
}

void RequireOperation(const std::string& operation) {
    if (operation == kAnyOperation) return;
    for (const char* known : kOperations) {
        if (operation == known) return;
    }
    throw std::invalid_argument("not a host operation: " + operation);
}

// Counts the call against an armed fault; answers its code when this call is the one.
int32_t Fires(const std::string& key) {
    // The caller must hold the lock. Armed with 3, the first two calls leave 2 and 1, and the
    // third reaches 0, returns the code and removes the entry, so a fault fires once.
    auto found = Faults().armed.find(key);
    if (found == Faults().armed.end() || --found->second.remaining > 0) return kFMHostErrorNone;
    const int32_t code = found->second.code;
    Faults().armed.erase(found);
    return code;
}

}  // namespace

void FailNthCall(const std::string& operation, int n, int code) {
    RequireOperation(operation);
    if (n < 1) throw std::invalid_argument("the failing call is counted from 1");
    if (code != kFMHostErrorOutOfMemory && code != kFMHostErrorOther) {
        throw std::invalid_argument("a host error code is 1 or 2");
    }
    std::lock_guard<std::mutex> hold(Faults().lock);
    // Arming again replaces a pending fault. The count starts from now and not from the calls
    // already counted.
    Faults().armed[operation] = ArmedFault{n, code};
}

void ResetFaults() {
    std::lock_guard<std::mutex> hold(Faults().lock);
    Faults().armed.clear();
    Faults().calls.clear();
}

int CallCount(const std::string& operation) {
    RequireOperation(operation);
    std::lock_guard<std::mutex> hold(Faults().lock);
    const auto found = Faults().calls.find(operation);
    return found == Faults().calls.end() ? 0 : found->second;
}

namespace detail {

int32_t TakeInjectedFault(const char* operation) {
    std::lock_guard<std::mutex> hold(Faults().lock);
    ++Faults().calls[operation];
    ++Faults().calls[kAnyOperation];
    // Both countdowns advance before the choice, so a call that fails by its own fault still
    // counts for "*". When both are due, both are used up and the operation's own code wins.
    const int32_t own = Fires(operation);
    const int32_t any = Fires(kAnyOperation);
    return own != kFMHostErrorNone ? own : any;
}

}  // namespace detail
}  // namespace fmhost
