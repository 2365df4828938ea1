#include "plugin/lifecycle.h"

#include "errors/trace_log.h"
#include "plugin/call_record.h"
#include "plugin/function_registration.h"
#include "plugin/function_table.h"
#include "plugin/host_failure.h"
#include "plugin/plugin_session.h"

namespace {

constexpr uint16_t kLowestHostVersion = 50;
constexpr uint16_t kHostVersionRange = 205;  // 50..255
constexpr int32_t kInitRefused = -1;
constexpr int32_t kInitAccepted = 59;
constexpr int16_t kFirstRegisteredId = 150;
constexpr int16_t kLastRegisteredId = 220;

// A row the host could not take (its objects are already released) is skipped like a row the
// host refused; the other rows are still offered.
void RegisterRow(const FunctionRow& row) {
    try {
        RegisterPluginFunction(row.id, row.minArgs, row.maxArgs, row.callback);
    } catch (...) {
    }
}

template <class Unregister>
void UnregisterRange(const PluginId& pluginId, Unregister unregister) {
    for (int16_t id = kFirstRegisteredId; id <= kLastRegisteredId; ++id) {
        try {
            CallHost([&](FMHostError& e) { return unregister(pluginId.get(), id, e); });
        } catch (...) {
            // The rest of the range and the teardown still run.
        }
    }
}

}  // namespace

int32_t InitializePlugin(uint16_t version) {
    if (static_cast<uint16_t>(version - kLowestHostVersion) > kHostVersionRange) {
        return kInitRefused;
    }
    if (g_pTraceLog) {
        g_pTraceLog->WriteLine(CString(u"Registering functions with FileMaker"));
    }
    for (const FunctionRow& row : kFunctionTable) {
        RegisterRow(row);
    }
    InitPluginSession();
    return kInitAccepted;
}

void ShutdownPlugin() {
    try {
        PluginId pluginId;
        UnregisterRange(pluginId, FM_ExprEnv_UnRegisterExternalFunction);
        if (HostVersion() >= kFMFirstVersionWithScriptSteps) {
            UnregisterRange(pluginId, FM_ExprEnv_UnRegisterScriptStep);
        }
    } catch (...) {
        // Without a plug-in id nothing can be unregistered; the session still ends.
    }
    EndPluginSession();
}
