// The module's application object: it lives from load to unload and does nothing of the
// plug-in's own.
#pragma once

#include "platform/winapp.h"

class COVN_VelkoraApp : public CWinApp {
public:
    BOOL InitInstance() override;
    const AFX_MSGMAP* GetMessageMap() const override;
    static const AFX_MSGMAP* GetThisMessageMap();
};

extern COVN_VelkoraApp theApp;
