// The module's one exported symbol: the host sends every message through it.
#include <climits>
#include <cstdint>

#include "host_interface/extern_call.h"
#include "platform/load_string.h"
#include "plugin/call_guard.h"
#include "plugin/call_record.h"
#include "plugin/lifecycle.h"
#include "plugin/string_ids.h"

FMExternCallRecord* g_pExternCallRecord = nullptr;

namespace {

// Copies the requested string into the host's buffer, at most its capacity less one characters
// and a terminating zero; an id without a string leaves the empty text.
void AnswerString(const FMExternCallRecord& record) {
    auto* buffer = reinterpret_cast<char16_t*>(static_cast<uintptr_t>(record.result));
    if (buffer == nullptr) {
        return;
    }
    const uint64_t units = record.parameter3;
    const int capacity = units > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(units);
    LoadStringW(HostInstance(), StringIdFor(record.parameter1), buffer, capacity);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void FMExternCallProc(
    FMExternCallRecord* record) {
    GuardedCall([&] {
        g_pExternCallRecord = record;
        if (record == nullptr) {
            return;
        }
        switch (record->message) {
            case kFMMessageInit:
                record->result =
                    static_cast<uint64_t>(static_cast<int64_t>(InitializePlugin(HostVersion())));
                break;
            case kFMMessageShutdown:
                ShutdownPlugin();
                break;
            case kFMMessageGetString:
                AnswerString(*record);
                break;
            default:
                break;
        }
    });
}
