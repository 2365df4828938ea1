// The module's one exported symbol: the host sends every message through it.
#include <climits>
#include <cstdint>

#include "platform/strings.h"
#include "plugin/call_guard.h"
#include "plugin/call_record.h"
#include "plugin/fm_interface.h"
#include "plugin/lifecycle.h"
#include "plugin/string_ids.h"

ExternCallRecord* g_pExternCallRecord = nullptr;

namespace {

// Copies the requested string into the host's buffer, at most its capacity less one characters
// and a terminating zero; an id without a string leaves the empty text.
void AnswerString(const ExternCallRecord& record) {
    auto* buffer = reinterpret_cast<char16_t*>(static_cast<uintptr_t>(record.result));
    if (buffer == nullptr) {
        return;
    }
    const int capacity = record.bufferSize > static_cast<uint32_t>(INT_MAX)
                             ? INT_MAX
                             : static_cast<int>(record.bufferSize);
    LoadStringW(record.instance, StringIdFor(record.stringId), buffer, capacity);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void FMExternCallProc(ExternCallRecord* record) {
    GuardedCall([&] {
        g_pExternCallRecord = record;
        if (record == nullptr) {
            return;
        }
        switch (record->message) {
            case kMessageInit:
                record->result =
                    static_cast<uint64_t>(static_cast<int64_t>(InitializePlugin(HostVersion())));
                break;
            case kMessageShutdown:
                ShutdownPlugin();
                break;
            case kMessageGetString:
                AnswerString(*record);
                break;
            default:
                break;
        }
    });
}
