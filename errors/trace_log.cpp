#include "errors/trace_log.h"

#include <ctime>
#include <string>

#include "platform/codepage.h"
#include "platform/files.h"

std::unique_ptr<CTraceLog> g_pTraceLog;

namespace {

// Local time as "%Y-%m-%d %H:%M:%S"; empty when the clock or the formatting fails.
std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return std::string();
    char buffer[128];
    size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(buffer, length);
}

// One tab more than the depth; a negative depth still gets one.
size_t TabCount(int32_t depth) {
    return depth < 0 ? 1 : static_cast<size_t>(depth) + 1;
}

}  // namespace

CTraceLog::CTraceLog(const CString& path) : filePath(std::make_unique<CString>(path)) {}

CTraceLog::~CTraceLog() {
    if (stream != nullptr) std::fclose(stream);
}

bool CTraceLog::Open() {
    if (!filePath) return false;
    // A stream left open by an earlier Open is closed, not lost.
    if (stream) std::fclose(stream);
    // Appending from each writer keeps the file shareable with other processes between lines.
    stream = _wfopen(filePath->GetString(), u"a+b");
    return stream != nullptr;
}

void CTraceLog::WriteLine(const CString& text) {
    if (!Open()) return;
    std::string line = TimeStamp();
    line.append(TabCount(depth), '\t');
    line += WideToAnsi(text);
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
    std::fclose(stream);
    stream = nullptr;
}

void CTraceLog::Close() {
    // WriteLine leaves no stream open.
    WriteLine(u"******** Session Ended ********");
    filePath.reset();
}

void CTraceLog::FunctionEnter(const CString& name) {
    if (!g_pTraceLog) return;
    CString line;
    line.Format(u"FUNCTION ENTER: %s", name.GetString());
    g_pTraceLog->WriteLine(line);
    ++g_pTraceLog->depth;
}

void CTraceLog::FunctionExit(const CString& name) {
    if (!g_pTraceLog) return;
    --g_pTraceLog->depth;
    CString line;
    line.Format(u"FUNCTION EXIT: %s", name.GetString());
    g_pTraceLog->WriteLine(line);
}

void CTraceLog::LogParam(const CString& name, const CString* value) {
    if (!g_pTraceLog) return;
    CString line;
    line.Format(u"PARAM:%s  VAL:%s", name.GetString(), value != nullptr ? value->GetString() : u"");
    --g_pTraceLog->depth;
    g_pTraceLog->WriteLine(line);
    ++g_pTraceLog->depth;
}
