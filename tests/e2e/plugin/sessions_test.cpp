// Sessions and regions through the module against the local gateway: a failed sign-in signs the
// session out, another account never reads the listing of the first, partition regions reach
// the account-wide requests, and a trickling sender cannot hold a call.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/plugin/call_steps.h"
#include "tests/support/fault_proxy.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

namespace fs = std::filesystem;

const std::u16string kNoSession = u"Undefined error. \rInvalid service module specified";

std::u16string Wide(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// The region in the signature's scope of a request head.
std::string SignedRegion(const std::string& head) {
    const std::string scopeEnd = "/s3/aws4_request";
    const size_t end = head.find(scopeEnd);
    if (end == std::string::npos || end == 0) return "(unsigned)";
    const size_t start = head.rfind('/', end - 1);
    return head.substr(start + 1, end - start - 1);
}

class Sessions : public CallStepsTest {
protected:
    void SetUp() override {
        server_ = &S3Server();
        ModuleTest::SetUp();
        char pattern[] = "/tmp/velkora-sessions-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        bucket_ = Wide(FreshBucketName("sessions"));
        StartSession();
    }

    void TearDown() override {
        setenv("AWS_ENDPOINT_URL", server_->endpoint.c_str(), 1);
        unsetenv("AWS_MAX_ATTEMPTS");
        proxy_.reset();
        RunS3Tool({"rm", Printable(bucket_), "kept"});
        RunS3Tool({"rb", Printable(bucket_)});
        fs::remove_all(folder_);
        ModuleTest::TearDown();
    }

    std::vector<std::u16string> SignIn(const std::string& user, const std::string& secret,
                                       const std::u16string& options) const {
        return {u"s3", Wide(user), Wide(secret), options};
    }
    std::vector<std::u16string> SignIn(const std::u16string& options) const {
        return SignIn(server_->accessKeyId, server_->secretKey, options);
    }
    // The parameters of a call.
    static fmhost::ParameterVector Parameters(const std::vector<std::u16string>& texts) {
        fmhost::ParameterVector parameters;
        for (const std::u16string& text : texts) parameters.AddText(text);
        return parameters;
    }
    std::u16string GatewayRegion() const { return u"region=" + Wide(server_->region); }

    // The next calls go through a recording (or faulting) proxy.
    void UseProxy(const velkora::test::FaultPlan& plan) {
        proxy_ = std::make_unique<velkora::test::FaultProxy>(server_->endpoint, plan);
        setenv("AWS_ENDPOINT_URL", proxy_->Endpoint().c_str(), 1);
    }

    const S3ServerEnv* server_ = nullptr;
    std::unique_ptr<velkora::test::FaultProxy> proxy_;
    std::string folder_;
    std::u16string bucket_;
};

TEST_F(Sessions, FailClosedAndKeepAccountsApart) {
    const std::string upload = folder_ + "/upload";
    std::ofstream(upload) << "kept";
    RunSteps({
        {"VELK_UseCredentials", SignIn(GatewayRegion()), std::nullopt, kStepOk, u"Success"},
        {"VELK_CreateFolder", {bucket_}, std::nullopt, kStepOk, u"Success"},
        {"VELK_PostObject", {bucket_, u"kept", Wide(upload)}, std::nullopt, kStepOk, u"Success"},
        {"VELK_FetchFolderContents", {bucket_}, std::nullopt, kStepOk, u"Success"},
        {"VELK_GetPropertyForFolderContent", {u"count"}, 0, u"1", u"Success"},
        // The same keys again keep the listing.
        {"VELK_UseCredentials", SignIn(u"region=eu-central-1"), std::nullopt, kStepOk, u"Success"},
        {"VELK_GetPropertyForFolderContent", {u"key"}, 0, u"kept", u"Success"},
        // Every kind of failed sign-in leaves no session behind.
        {"VELK_UseCredentials", SignIn(u"region=eu west 1"), std::nullopt, kStepError,
         u"Invalid Parameter value(s)\rRegion is invalid."},
        {"VELK_GetPropertyForFolderContent", {u"count"}, 0, kStepError, kNoSession},
        {"VELK_ListAllFolders", {}, std::nullopt, kStepError, kNoSession},
        {"VELK_UseCredentials", SignIn(GatewayRegion()), std::nullopt, kStepOk, u"Success"},
        {"VELK_UseCredentials", SignIn(server_->accessKeyId, "not-the-secret", GatewayRegion()),
         std::nullopt, kStepError, u"Undefined error. \rFailed to authenticate."},
        {"VELK_FetchFolderContents", {bucket_}, std::nullopt, kStepError, kNoSession},
        {"VELK_UseCredentials", SignIn(GatewayRegion()), std::nullopt, kStepOk, u"Success"},
        {"VELK_UseCredentials", {u"ftp", u"key", u"secret"}, std::nullopt, kStepError, kNoSession},
        {"VELK_DeleteObject", {bucket_, u"kept"}, std::nullopt, kStepError, kNoSession},
        // The second account starts without the first one's listing, and cannot read its folder.
        {"VELK_UseCredentials",
         SignIn(server_->otherAccessKeyId, server_->otherSecretKey, GatewayRegion()), std::nullopt,
         kStepOk, u"Success"},
        {"VELK_GetPropertyForFolderContent", {u"count"}, 0, u"0", u"Success"},
        {"VELK_GetPropertyForFolderContent",
         {u"key"},
         0,
         kStepError,
         u"Undefined error. \rNo folder contents to access."},
        {"VELK_FetchFolderContents", {bucket_}, std::nullopt, kStepError, std::nullopt},
        {"VELK_GetPropertyForFolderContent", {u"keys"}, 0, u"", u"Success"},
        // Nor does the first account get it back.
        {"VELK_UseCredentials", SignIn(GatewayRegion()), std::nullopt, kStepOk, u"Success"},
        {"VELK_GetPropertyForFolderContent", {u"count"}, 0, u"0", u"Success"},
        {"VELK_DeleteObject", {bucket_, u"kept"}, std::nullopt, kStepOk, u"Success"},
        {"VELK_DeleteFolder", {bucket_}, std::nullopt, kStepOk, u"Success"},
    });
}

// With a China or GovCloud region the key test and the bucket listing go to that region's
// endpoint (signed for it); with any other region they keep the default one.
TEST_F(Sessions, PartitionRegionsReachTheAccountRequests) {
    const struct {
        std::u16string options;
        std::string accountRegion;
    } rows[] = {
        {u"region=cn-north-1", "cn-north-1"},
        {u"region=cn-northwest-1", "cn-northwest-1"},
        {u"region=us-gov-west-1", "us-gov-west-1"},
        {u"region=us-gov-east-1", "us-gov-east-1"},
        {u"region=eu-west-1", "us-east-1"},
        {u"region=", "us-east-1"},
        {u"", "us-east-1"},
    };
    UseProxy(velkora::test::FaultPlan{});
    for (const auto& row : rows) {
        SCOPED_TRACE(Printable(row.options));
        const size_t before = proxy_->RequestHeads().size();
        ASSERT_EQ(Answer("VELK_UseCredentials", Parameters(SignIn(row.options))), kStepOk);
        EXPECT_NE(Answer("VELK_ListAllFolders"), kStepError);
        EXPECT_EQ(LastErrorText(), u"Success");
        const std::vector<std::string> heads = proxy_->RequestHeads();
        ASSERT_EQ(heads.size(), before + 2);
        EXPECT_EQ(SignedRegion(heads[before]), row.accountRegion);
        EXPECT_EQ(SignedRegion(heads[before + 1]), row.accountRegion);
    }
}

// A sender that trickles the body at 2 bytes a second passes the stall limit, but not the average
// one: the call fails as a time-out after about 30 s instead of holding the process (and every
// other call) for the half hour the 4 KiB object would take.
TEST_F(Sessions, ATricklingSenderTimesOut) {
    ASSERT_EQ(Answer("VELK_UseCredentials", Parameters(SignIn(GatewayRegion()))), kStepOk);
    ASSERT_EQ(Answer("VELK_CreateFolder", Texts({bucket_})), kStepOk);
    const std::string upload = folder_ + "/upload";
    std::ofstream(upload) << std::string(4096, 'k');
    ASSERT_EQ(Answer("VELK_PostObject", Parameters({bucket_, u"kept", Wide(upload)})), kStepOk);
    velkora::test::FaultPlan plan;
    plan.fault = velkora::test::Fault::kSlowSend;
    plan.slowChunk = 2;
    plan.slowIntervalMs = 1000;
    plan.slowBodyOnly = true;
    UseProxy(plan);
    setenv("AWS_MAX_ATTEMPTS", "1", 1);
    EXPECT_EQ(Answer("VELK_GetObject", Parameters({bucket_, u"kept", Wide(folder_ + "/download")})),
              kStepError);
    EXPECT_EQ(LastErrorText(), u"Undefined error. \rcurlCode: 28, Timeout was reached");
    EXPECT_EQ(proxy_->Requests(), 1);
    setenv("AWS_ENDPOINT_URL", server_->endpoint.c_str(), 1);
    EXPECT_EQ(Answer("VELK_DeleteObject", Parameters({bucket_, u"kept"})), kStepOk);
}

}  // namespace
}  // namespace velkora::test
