#include "plugin/velkora_app.h"

BOOL COVN_VelkoraApp::InitInstance() {
    CWinApp::InitInstance();
    return TRUE;
}

const AFX_MSGMAP* COVN_VelkoraApp::GetMessageMap() const {
    return GetThisMessageMap();
}

// No entries of its own: every message goes to the base class's map.
const AFX_MSGMAP* COVN_VelkoraApp::GetThisMessageMap() {
    static const AFX_MSGMAP messageMap = {CWinApp::GetThisMessageMap(), 0};
    return &messageMap;
}

COVN_VelkoraApp theApp;

// Runs theApp's InitInstance once the module is loaded, as the class library's start-up does.
static AfxModuleStartup s_moduleStartup;
