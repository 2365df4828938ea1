/*
 * Checks the frame around the cloud operations: creating a session, refusing work until
 * credentials are accepted, and recording failures. Outcomes are read from two places, the
 * returned value and the global g_pPluginError, which must exist before a session is created.
 * CreateVKFuncsSession also publishes the session in g_pVKFuncs. No test here gets as far as
 * accepted credentials, so none sends a request.
 */
#include "cloud/operation_frame.h"

#include <aws/core/testing/InitFault.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "cloud/results.h"
#include "cloud/vk_funcs.h"
#include "errors/plugin_error.h"

namespace {

// Gives a readable text when no detail was recorded, so a missing detail shows up as a mismatch
// and not as a null dereference.
std::u16string Detail() {
    return g_pPluginError->detail ? g_pPluginError->detail->GetString() : u"(none)";
}

class UnauthenticatedSession : public ::testing::Test {
protected:
    void SetUp() override {
        // A new error object for each test, so no code or detail carries over from the one before.
        g_pPluginError = std::make_unique<PluginError>();
        session_ = CreateVKFuncsSession();
        ASSERT_EQ(g_pPluginError->code, 0);
    }
    VKFuncs* session_ = nullptr;
    const CString folder_{u"bucket"};
    const CString object_{u"key"};
    const CString path_{u"/tmp/file"};
};

TEST_F(UnauthenticatedSession, CreatesTheSessionInTheGlobalPointer) {
    EXPECT_EQ(g_pVKFuncs, session_);
    // A second call does not reuse the first session: it makes another one and moves the global
    // pointer to it.
    VKFuncs* second = CreateVKFuncsSession();
    EXPECT_NE(second, session_);
    EXPECT_EQ(g_pVKFuncs, second);
}

TEST_F(UnauthenticatedSession, EveryOperationRefusesBeforeAnyArgumentCheck) {
    // Calls with null arguments and calls with usable ones must fail alike, which shows that the
    // session's state is checked before the arguments are looked at.
    const std::function<bool()> actions[] = {
        [&] { return session_->CreateFolder(nullptr, nullptr); },
        [&] { return session_->DeleteFolder(nullptr); },
        [&] { return session_->FetchFolderContents(nullptr, nullptr, nullptr, nullptr, nullptr); },
        [&] { return session_->GetObject(nullptr, nullptr, nullptr); },
        [&] { return session_->GetObject(&folder_, &object_, &path_); },
        [&] { return session_->PostObject(nullptr, nullptr, nullptr, true); },
        [&] { return session_->CopyObject(nullptr, nullptr, nullptr, nullptr); },
        [&] { return session_->DeleteObject(&folder_, &object_); },
    };
    for (const auto& action : actions) {
        // Plants a different code and detail first, so the checks below pass only if the operation
        // itself replaced both.
        SetPluginError(kErrorInvalidParameterCount, u"stale");
        EXPECT_FALSE(action());
        EXPECT_EQ(g_pPluginError->code, kErrorCloudService);
        EXPECT_EQ(Detail(), u"Invalid service module specified");
    }
    // These return text, not a bool, so failure is told by the kResultError value together with
    // the recorded error.
    const std::function<CString()> queries[] = {
        [&] { return session_->ListAllFolders(); },
        [&] { return session_->GetPropertyForFolderContent(nullptr, 0); },
        [&] {
            const CString name(u"count");
            return session_->GetPropertyForFolderContent(&name, 0);
        },
    };
    for (const auto& query : queries) {
        EXPECT_EQ(query(), kResultError);
        EXPECT_EQ(g_pPluginError->code, kErrorCloudService);
        EXPECT_EQ(Detail(), u"Invalid service module specified");
    }
}

TEST_F(UnauthenticatedSession, CredentialChecksBeforeAnyRequest) {
    const CString s3(u"s3"), user(u"user"), secret(u"secret"), empty(u"");
    // Null and empty count the same for service, user and password, and one of them missing is
    // enough. The region is passed as null throughout, and the message does not mention it.
    const struct {
        const CString* service;
        const CString* user;
        const CString* password;
        int32_t code;
        std::u16string detail;
    } rows[] = {
        {nullptr, &user, &secret, kErrorInvalidParameterValue,
         u"Service, username, or password cannot be empty."},
        {&s3, nullptr, &secret, kErrorInvalidParameterValue,
         u"Service, username, or password cannot be empty."},
        {&s3, &user, nullptr, kErrorInvalidParameterValue,
         u"Service, username, or password cannot be empty."},
        {&empty, &user, &secret, kErrorInvalidParameterValue,
         u"Service, username, or password cannot be empty."},
        {&s3, &empty, &secret, kErrorInvalidParameterValue,
         u"Service, username, or password cannot be empty."},
        {nullptr, nullptr, nullptr, kErrorInvalidParameterValue,
         u"Service, username, or password cannot be empty."},
    };
    for (const auto& row : rows) {
        // Clears the error left by the row before, which would otherwise satisfy the same checks.
        ClearPluginError(g_pPluginError.get());
        EXPECT_FALSE(session_->UseCredentials(row.service, row.user, row.password, nullptr));
        EXPECT_EQ(g_pPluginError->code, row.code);
        EXPECT_EQ(Detail(), row.detail);
    }
    // Near misses of "s3" are refused, blanks included, so the service name is not trimmed. With
    // user and password present, the error is now the service one and not the empty-value one.
    for (const char16_t* word : {u"gcs", u" s3", u"s3 ", u"S 3", u"aws3", u"azure"}) {
        ClearPluginError(g_pPluginError.get());
        const CString service(word);
        EXPECT_FALSE(session_->UseCredentials(&service, &user, &secret, nullptr));
        EXPECT_EQ(g_pPluginError->code, kErrorCloudService);
        EXPECT_EQ(Detail(), u"Invalid service module specified");
    }
    // Nothing was accepted, so the session still refuses to work.
    EXPECT_FALSE(session_->DeleteObject(&folder_, &object_));
    EXPECT_EQ(Detail(), u"Invalid service module specified");
}

TEST(SessionStart, FailedSdkStartRecordsUnknownExceptionAndKeepsTheObject) {
    g_pPluginError = std::make_unique<PluginError>();
    // Has to come before the session is created, as the fault hits the next SDK start. It is used
    // up by that start, which is why the later one succeeds.
    Aws::Testing::FailNextInitAPI();
    VKFuncs* session = CreateVKFuncsSession();
    // A failed start still yields a published object, so callers get an error they can read and
    // not a null session.
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(g_pVKFuncs, session);
    EXPECT_EQ(g_pPluginError->code, kErrorUnknownException);
    EXPECT_EQ(Detail(), u"Exception encountered when initializing the plug-in.");
    // The object works like any other: unauthenticated.
    EXPECT_EQ(session->ListAllFolders(), kResultError);
    EXPECT_EQ(Detail(), u"Invalid service module specified");
    // The next start succeeds again.
    g_pPluginError = std::make_unique<PluginError>();
    // The error object was just replaced, so a code of 0 means this start recorded nothing.
    CreateVKFuncsSession();
    EXPECT_EQ(g_pPluginError->code, 0);
}

TEST(SessionConfiguration, AppliesTheRegionAsStored) {
    // The region is neither trimmed nor folded to lower case: "EU-WEST-1" and "eu-west-1 " come
    // out exactly as given. Only a null or empty region is replaced, by "us-east-1".
    const CString capitals(u"EU-WEST-1"), empty(u""), blank(u"eu-west-1 ");
    EXPECT_EQ(SessionConfiguration(nullptr).region, "us-east-1");
    EXPECT_EQ(SessionConfiguration(&empty).region, "us-east-1");
    EXPECT_EQ(SessionConfiguration(&capitals).region, "EU-WEST-1");
    EXPECT_EQ(SessionConfiguration(&blank).region, "eu-west-1 ");
    // Takes a configuration with a region given, so the remaining settings are seen not to depend
    // on the region being left out.
    const auto defaults = SessionConfiguration(&capitals);
    EXPECT_EQ(defaults.scheme, Aws::Http::Scheme::HTTPS);
    EXPECT_EQ(defaults.maxConnections, 25u);
    EXPECT_EQ(defaults.requestTimeoutMs, 3000);
    EXPECT_EQ(defaults.connectTimeoutMs, 1000);
}

}  // namespace
