// The frame every cloud function's callback runs in: the answer's host text first, the count
// check against the function table, the clear of the last error, the call, the text result.
#pragma once

#include <cstdint>

#include "cloud/results.h"
#include "errors/plugin_error.h"
#include "host_interface/fm_operations.h"
#include "platform/cstring.h"
#include "plugin/callback_frame.h"
#include "plugin/function_table.h"
#include "plugin/host_sequences.h"

inline CString BooleanAnswer(bool success) {
    return CString(success ? kResultSuccess : kResultError);
}

// `call(params)` reads the parameters, calls the cloud session and answers the result text; the
// parameter copies it makes are gone before the answer reaches the host.
template <class Call>
int16_t RunCloudCallback(int16_t functionId, const FMDataVect* params, FMData* result,
                         Call&& call) {
    return RunCallback(result, [&] {
        const FunctionRow& row = FunctionRowFor(functionId);
        const uint32_t count = ParameterCount(params);
        if (count < static_cast<uint32_t>(row.minArgs) ||
            count > static_cast<uint32_t>(row.maxArgs)) {
            SetPluginError(kErrorInvalidParameterCount, CString());
            return CString(kResultError);
        }
        ClearPluginError(g_pPluginError.get());
        return CString(call(params));
    });
}
