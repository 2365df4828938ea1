// The process-wide last-error record: what the last operation that failed left for
// VELK_GetLastError.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/cstring.h"

struct PluginError {
    int32_t code = 0;
    int32_t extendedCode = 0;
    std::unique_ptr<CString> message;  // "Success" after a clear, the table text after a set
    std::unique_ptr<CString> detail;   // the caller's text after a set, none after a clear
};

extern std::unique_ptr<PluginError> g_pPluginError;

// code 0, message "Success", no detail.
void ClearPluginError(PluginError* record);

// Replaces the whole state of *g_pPluginError: the code, its table text and a copy of the detail.
void SetPluginError(int32_t code, const CString& detail);

constexpr int32_t kErrorInvalidParameterCount = -3;
constexpr int32_t kErrorInvalidParameterValue = -4;
constexpr int32_t kErrorUnknownException = -998;
constexpr int32_t kErrorCloudService = -17000;
