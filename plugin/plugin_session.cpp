#include "plugin/plugin_session.h"

#include <memory>

#include "cloud/vk_funcs.h"
#include "errors/plugin_error.h"
#include "errors/trace_log.h"

void InitPluginSession() {
    try {
        g_pPluginError = std::make_unique<PluginError>();
        CreateVKFuncsSession();
    } catch (...) {
        // Without both objects there is no session, and every function answers the error text.
        g_pPluginError.reset();
        g_pVKFuncs = nullptr;
    }
    g_pTraceLog.reset();
}

void EndPluginSession() {
    g_pPluginError.reset();
    if (g_pTraceLog) {
        g_pTraceLog->Close();
    }
    g_pTraceLog.reset();
}

bool SessionPresent() {
    return g_pPluginError != nullptr && g_pVKFuncs != nullptr;
}
