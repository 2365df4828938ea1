// The optional trace log: time-stamped lines, indented by call depth, appended to a text file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/cstring.h"

class CTraceLog {
public:
    explicit CTraceLog(const CString& path);
    ~CTraceLog();
    CTraceLog(const CTraceLog&) = delete;
    CTraceLog& operator=(const CTraceLog&) = delete;

    // Opens the file for appending; false when there is no path or the open fails.
    bool Open();
    // Opens, appends one line, closes. A file that cannot be opened drops the line silently.
    void WriteLine(const CString& text);
    // Writes the session-end line and releases the path.
    void Close();

    // These act on g_pTraceLog, which every call site tests first.
    static void FunctionEnter(const CString& name);
    static void FunctionExit(const CString& name);
    static void LogParam(const CString& name, const CString* value);

    int32_t depth = 0;
    std::unique_ptr<CString> filePath;
    FILE* stream = nullptr;
};

extern std::unique_ptr<CTraceLog> g_pTraceLog;
