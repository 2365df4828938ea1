/*
 * Checks that a CWinApp object becomes the one AfxGetApp answers for as long as it lives, and that
 * AfxModuleStartup runs its InitInstance.
 */
#include "platform/winapp.h"

#include <gtest/gtest.h>

namespace {

class CountingApp : public CWinApp {
public:
    BOOL InitInstance() override {
        ++initCount;
        return CWinApp::InitInstance();
    }
    const AFX_MSGMAP* GetMessageMap() const override { return &map; }

    int initCount = 0;
    const AFX_MSGMAP map = {CWinApp::GetThisMessageMap(), 0};
};

TEST(CWinApp, StartupRunsInitInstanceOfTheApplication) {
    CountingApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    AfxModuleStartup startup;
    EXPECT_EQ(app.initCount, 1);
    EXPECT_EQ(app.GetMessageMap()->pBaseMap, CWinApp::GetThisMessageMap());
}

TEST(CWinApp, BaseAnswersTrueAndAnEmptyMap) {
    {
        // The inner scope destroys the application before AfxGetApp is asked again, so the null
        // below shows that the destructor takes back the registration.
        CWinApp app;
        EXPECT_EQ(app.InitInstance(), TRUE);
        EXPECT_EQ(app.GetMessageMap(), CWinApp::GetThisMessageMap());
        EXPECT_EQ(CWinApp::GetThisMessageMap()->pBaseMap, nullptr);
        EXPECT_EQ(CWinApp::GetThisMessageMap()->entryCount, 0);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    AfxModuleStartup withoutApp;  // nothing to run, and no fault
}

}  // namespace
