#include "cloud/vk_funcs.h"

#include <memory>
#include <vector>

#include "errors/plugin_error.h"
#include "errors/trace_log.h"

VKFuncs* g_pVKFuncs = nullptr;

VKFuncs::VKFuncs() {
    // Starting the SDK is the only step here that can fail; a failure leaves a usable object.
    try {
        Aws::InitAPI(m_sdkOptions);
    } catch (...) {
        if (g_pTraceLog) {
            g_pTraceLog->WriteLine(u"Unknown exception while initializing the VKFuncs");
        }
        SetPluginError(kErrorUnknownException,
                       u"Exception encountered when initializing the plug-in.");
    }
}

namespace {

// Sessions are never freed while the process runs, yet owned so that nothing leaks at exit.
std::vector<std::unique_ptr<VKFuncs>>& AllSessions() {
    static std::vector<std::unique_ptr<VKFuncs>> sessions;
    return sessions;
}

}  // namespace

VKFuncs* CreateVKFuncsSession() {
    auto& sessions = AllSessions();
    sessions.push_back(std::make_unique<VKFuncs>());
    g_pVKFuncs = sessions.back().get();
    return g_pVKFuncs;
}
