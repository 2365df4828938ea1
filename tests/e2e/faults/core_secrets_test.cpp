// With a trace log in place (reachable only with the core linked in), a session's secret key
// reaches neither the trace file nor the last-error record, on success or failure.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cloud/vk_funcs.h"
#include "errors/plugin_error.h"
#include "errors/trace_log.h"
#include "platform/codepage.h"
#include "tests/support/fault_proxy.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

namespace fs = std::filesystem;

// Distinctive enough that finding it in a trace or record can only mean the secret was written
// there.
const std::string kWrongSecret = "KnownWrongSecret/For+Velkora0123456789xyz";

// A file that cannot be opened reads as "", so a caller must first make sure that the content is
// there.
std::string FileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CoreSecrets : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = &S3Server();
        // A writable array, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/velkora-trace-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        g_pPluginError = std::make_unique<PluginError>();
        // In place before the session exists, so that nothing the session does goes untraced.
        g_pTraceLog = std::make_unique<CTraceLog>(AnsiToWide(folder_ + "/trace.log"));
        session_ = CreateVKFuncsSession();
    }

    void TearDown() override {
        // The test leaves this variable naming a proxy that no longer exists; later tests in the
        // process need the gateway again.
        setenv("AWS_ENDPOINT_URL", server_->endpoint.c_str(), 1);
        unsetenv("AWS_MAX_ATTEMPTS");
        // Released before the folder is removed, since the trace file lies inside it.
        g_pTraceLog.reset();
        g_pPluginError.reset();
        fs::remove_all(folder_);
    }

    // Keeps what the last call left in the last-error record.
    void Keep() {
        // Copies the texts, because a later call may replace the record. A null message or detail
        // is skipped.
        for (const std::unique_ptr<CString>* text :
             {&g_pPluginError->message, &g_pPluginError->detail}) {
            if (*text) records_.push_back(WideToAnsi(**text));
        }
    }

    const S3ServerEnv* server_ = nullptr;
    std::string folder_;
    VKFuncs* session_ = nullptr;
    // Gathered over all the calls and searched together at the end.
    std::vector<std::string> records_;
};

TEST_F(CoreSecrets, NeitherTheTraceNorTheLastErrorHoldsTheSecretKey) {
    const CString service(u"s3");
    const CString accessKey = AnsiToWide(server_->accessKeyId);
    const CString wrong = AnsiToWide(kWrongSecret);
    const CString secret = AnsiToWide(server_->secretKey);
    const CString options = AnsiToWide("region=" + server_->region);
    const CString bucket = AnsiToWide(FreshBucketName("trace"));
    const CString missing(u"no-such-key");
    const CString target = AnsiToWide(folder_ + "/download");

    // The refused secret comes first, then the accepted one, so both the failure and the success
    // path handle a real key.
    EXPECT_FALSE(session_->UseCredentials(&service, &accessKey, &wrong, nullptr));
    Keep();
    ASSERT_TRUE(session_->UseCredentials(&service, &accessKey, &secret, &options));
    Keep();
    EXPECT_FALSE(session_->GetObject(&bucket, &missing, &target));
    Keep();
    EXPECT_FALSE(session_->PostObject(&bucket, &missing, &target, true));
    Keep();
    {
        FaultPlan reset;
        // A connection reset makes the listing fail in the network, a different error path from
        // the service's refusals above.
        reset.fault = Fault::kReset;
        reset.atByte = 1;
        FaultProxy proxy(server_->endpoint, reset);
        setenv("AWS_ENDPOINT_URL", proxy.Endpoint().c_str(), 1);
        // A single attempt, so the first reset already ends the call.
        setenv("AWS_MAX_ATTEMPTS", "1", 1);
        EXPECT_FALSE(session_->FetchFolderContents(&bucket, nullptr, nullptr, nullptr, nullptr));
        Keep();
    }
    // Closed before it is read, so that the file is complete, with the closing text sought below.
    g_pTraceLog->Close();

    // Four calls are expected to fail, and each should leave a message and a detail: 4 * 2 = 8.
    // With fewer, the searches below would pass for lack of text.
    ASSERT_GE(records_.size(), 8u);
    for (const std::string& text : records_) {
        EXPECT_EQ(text.find(server_->secretKey), std::string::npos) << text;
        EXPECT_EQ(text.find(kWrongSecret), std::string::npos) << text;
    }
    const std::string trace = FileContent(folder_ + "/trace.log");
    // Gives the two searches after it their meaning: an empty or missing trace would hold no
    // secret either.
    EXPECT_NE(trace.find("Session Ended"), std::string::npos) << "the trace log was not written";
    EXPECT_EQ(trace.find(server_->secretKey), std::string::npos);
    EXPECT_EQ(trace.find(kWrongSecret), std::string::npos);
}

}  // namespace
}  // namespace velkora::test
