// The two functions answered by the bridge itself: the version and the last error.
#include "cloud/results.h"
#include "errors/plugin_error.h"
#include "errors/trace_log.h"
#include "platform/wide_runtime.h"
#include "plugin/callback_frame.h"
#include "plugin/callbacks.h"
#include "plugin/host_sequences.h"
#include "resources/version.h"

namespace {

void TraceEnter(const char16_t* name) {
    if (g_pTraceLog) {
        CTraceLog::FunctionEnter(CString(name));
    }
}

void TraceReturn(const char16_t* name, const CString& answer) {
    if (g_pTraceLog) {
        CString line;
        line.Format(u"Returning %s", answer.GetString());
        g_pTraceLog->WriteLine(line);
    }
    if (g_pTraceLog) {
        CTraceLog::FunctionExit(CString(name));
    }
}

// A missing or empty type arrives as null and means the long version. An unknown word sets the
// last error and answers the error text, so the reason can be asked for with Do_VELK_GetLastError.
CString VersionAnswer(const CString* type) {
    if (type == nullptr || _wcsicmp(type->GetString(), u"Long") == 0) {
        return CString(kVersionLong);
    }
    if (_wcsicmp(type->GetString(), u"Short") == 0) {
        return CString(kVersionShort);
    }
    SetPluginError(kErrorInvalidParameterValue, CString());
    return CString(kResultError);
}

// Anything else, such as "2" or "number", asks for the numeric code.
bool WantsTextForm(const CString* type) {
    return type == nullptr || _wcsicmp(type->GetString(), u"text") == 0 ||
           _wcsicmp(type->GetString(), u"1") == 0;
}

// The text form is the message, then the extended code if it is nonzero, then the detail if it is
// not empty, parted by carriage returns. Message "M", extended code 1234 and detail "d" give the
// three lines "M", "Error: 000004D2" and "d".
CString LastErrorAnswer(const PluginError& record, const CString* type) {
    if (!WantsTextForm(type)) {
        CString number;
        number.Format(u"%d", static_cast<int>(record.code));
        return number;
    }
    // Either pointer in the record may be null; an empty string stands in, so the formatting below
    // has a text to work on.
    const CString message = record.message ? *record.message : CString();
    const CString detail = record.detail ? *record.detail : CString();
    CString answer;
    if (record.extendedCode == 0) {
        answer.Format(u"%s", message.GetString());
    } else {
        answer.Format(u"%s\rError: %0.8X", message.GetString(),
                      static_cast<unsigned>(record.extendedCode));
    }
    if (!detail.IsEmpty()) {
        answer += u'\r';
        answer += detail;
    }
    return answer;
}

}  // namespace

int16_t Do_VELK_Version(int16_t, const FMExprEnv*, const FMDataVect* params, FMData* result) {
    return RunCallback(result, [&] {
        // Cleared before the type is judged, so an error set by VersionAnswer stays in the record
        // for a later Do_VELK_GetLastError.
        ClearPluginError(g_pPluginError.get());
        const std::unique_ptr<CString> type = ReadTextParameter(params, 0);
        TraceEnter(u"Do_VELK_Version");
        const CString answer = VersionAnswer(type.get());
        TraceReturn(u"Do_VELK_Version", answer);
        return answer;
    });
}

int16_t Do_VELK_GetLastError(int16_t, const FMExprEnv*, const FMDataVect* params, FMData* result) {
    // The record is not cleared first, unlike in Do_VELK_Version, because it is the very thing to
    // report. Too many parameters overwrite it with the count error.
    return RunCallback(result, [&] {
        if (ParameterCount(params) > 1) {
            SetPluginError(kErrorInvalidParameterCount, CString());
            return CString(kResultError);
        }
        const std::unique_ptr<CString> type = ReadTextParameter(params, 0);
        TraceEnter(u"Do_VELK_GetLastError");
        if (type && g_pTraceLog) {
            CTraceLog::LogParam(CString(u"stra"), type.get());
        }
        const CString answer = LastErrorAnswer(*g_pPluginError, type.get());
        TraceReturn(u"Do_VELK_GetLastError", answer);
        return answer;
    });
}
