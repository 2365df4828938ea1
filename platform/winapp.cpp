#include "platform/winapp.h"

namespace {

CWinApp* g_currentApp = nullptr;

}  // namespace

CWinApp::CWinApp() {
    g_currentApp = this;
}

CWinApp::~CWinApp() {
    if (g_currentApp == this) g_currentApp = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

const AFX_MSGMAP* CWinApp::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP* CWinApp::GetThisMessageMap() {
    static const AFX_MSGMAP map = {nullptr, 0};
    return &map;
}

CWinApp* AfxGetApp() {
    return g_currentApp;
}

AfxModuleStartup::AfxModuleStartup() {
    // A failed InitInstance cannot refuse the load here: nothing of ours runs there anyway.
    if (CWinApp* app = AfxGetApp()) app->InitInstance();
}
