// CWinApp: the class library's application object and the module start-up that runs it.
#pragma once

#include "platform/wintypes.h"

struct AFX_MSGMAP {
    const AFX_MSGMAP* pBaseMap;
    int entryCount;
};

class CWinApp {
public:
    // The newest application object becomes the one AfxGetApp answers.
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_MSGMAP* GetThisMessageMap();
};

// The module's application object, or null when there is none.
CWinApp* AfxGetApp();

// Defined right after the application object in the same file, its construction runs
// AfxGetApp()->InitInstance() at module load, as the class library's start-up does.
class AfxModuleStartup {
public:
    AfxModuleStartup();
};
