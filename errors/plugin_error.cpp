#include "errors/plugin_error.h"

#include "errors/error_table.h"
#include "platform/codepage.h"

std::unique_ptr<PluginError> g_pPluginError;

void ClearPluginError(PluginError* record) {
    if (record == nullptr) return;
    record->detail.reset();
    record->code = 0;
    record->extendedCode = 0;
    record->message = std::make_unique<CString>(u"Success");
}

void SetPluginError(int32_t code, const CString& detail) {
    PluginError* record = g_pPluginError.get();
    if (record == nullptr) return;
    // The caller may pass the record's own detail or message; copy it before the clear frees it.
    auto detailCopy = std::make_unique<CString>(detail);
    ClearPluginError(record);
    record->code = code;
    record->detail = std::move(detailCopy);
    record->message = std::make_unique<CString>(AnsiToWide(PluginErrorTable(code)));
}
