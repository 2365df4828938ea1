// The frame every host function's callback runs in: under the host-call guard, the answer's host
// text first, the error text when there is no session, and the answer stored as the text result.
#pragma once

#include <cstdint>

#include "cloud/results.h"
#include "host_interface/fm_operations.h"
#include "platform/cstring.h"
#include "plugin/call_guard.h"
#include "plugin/host_sequences.h"
#include "plugin/host_text.h"
#include "plugin/plugin_session.h"

// `answer()` works out the answer text of a call that has a session.
template <class Answer>
int16_t RunCallback(FMData* result, Answer&& answer) {
    return GuardedCall([&] {
        HostText text;
        const CString answerText = SessionPresent() ? answer() : CString(kResultError);
        SetTextResult(result, text, answerText);
        text.Delete();
    });
}
