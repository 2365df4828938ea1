// Uploads in parts through the module, against a gateway whose single PutObject is limited to
// 16 MiB: a 40 MiB file is refused whole and goes as five parts of 8 MiB. A part that fails is
// retried on its own; an upload that fails leaves no multipart upload open.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/e2e/faults/faulted_session.h"
#include "tests/support/call_deadline.h"

namespace velkora::test {
namespace {

using namespace std::chrono_literals;

constexpr size_t kFileSize = 40 * 1024 * 1024;
// The refused PutObject, CreateMultipartUpload, five parts and CompleteMultipartUpload.
constexpr int kRequestsOfAWholeUpload = 8;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class MultipartUpload : public FaultedSession {
protected:
    void SetUp() override {
        FaultedSession::SetUp();
        content_ = Pattern(kFileSize, 5);
        std::ofstream(path_ = files_ + "/large", std::ios::binary) << content_;
    }

    CallOutcome PostLarge() {
        CallDeadline deadline("VELK_PostObject of 40 MiB", 120s);
        return Outcome(
            Answer("VELK_PostObject", Texts({Wide(bucket_), u"large", Wide(path_), u""})));
    }

    std::string OpenUploads() {
        const S3ToolRun run = RunS3Tool({"uploads", bucket_});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }

    std::string content_;
    std::string path_;
};

FaultPlan ResetInPartBodies(int firstRequests) {
    FaultPlan plan;
    plan.fault = Fault::kReset;
    plan.onRequest = true;
    plan.atByte = 1024 * 1024;
    plan.firstRequests = firstRequests;
    return plan;
}

TEST_F(MultipartUpload, RefusedWholeGoesInPartsAndReadsBackByteForByte) {
    UseProxy(FaultPlan{}, 1);
    const CallOutcome outcome = PostLarge();
    ASSERT_EQ(outcome.answer, u"0") << Printable(outcome.errorText);
    EXPECT_EQ(proxy_->Requests(), kRequestsOfAWholeUpload);
    UseGateway();
    const S3ToolRun head = RunS3Tool({"head", bucket_, "large"});
    EXPECT_NE(head.out.find("-5\\\""), std::string::npos) << "an ETag of five parts: " << head.out;
    EXPECT_TRUE(StoredObject(bucket_, "large") == content_);
    EXPECT_EQ(OpenUploads(), "");
}

TEST_F(MultipartUpload, PartsGoUnsignedInsideTls) {
    setenv("AWS_ENDPOINT_URL", server_->httpsEndpoint.c_str(), 1);
    setenv("AWS_CA_BUNDLE", server_->caBundle.c_str(), 1);
    const CallOutcome outcome = PostLarge();
    unsetenv("AWS_CA_BUNDLE");
    UseGateway();
    ASSERT_EQ(outcome.answer, u"0") << Printable(outcome.errorText);
    EXPECT_TRUE(StoredObject(bucket_, "large") == content_);
    EXPECT_EQ(OpenUploads(), "");
}

TEST_F(MultipartUpload, PartResetHealsByItsOwnRetry) {
    // Requests 1 and 2 (the refused PutObject, the creation) stay below the byte of the reset;
    // the third is a part.
    UseProxy(ResetInPartBodies(3), std::nullopt);
    const CallOutcome outcome = PostLarge();
    ASSERT_EQ(outcome.answer, u"0") << Printable(outcome.errorText);
    EXPECT_EQ(proxy_->Requests(), kRequestsOfAWholeUpload + 1) << "only the reset part again";
    UseGateway();
    EXPECT_TRUE(StoredObject(bucket_, "large") == content_);
}

TEST_F(MultipartUpload, FailedPartAbortsTheUpload) {
    UseProxy(ResetInPartBodies(-1), 2);
    const CallOutcome outcome = PostLarge();
    EXPECT_EQ(outcome.answer, u"!!ERROR!!");
    EXPECT_EQ(outcome.errorNumber, u"-17000");
    EXPECT_NE(outcome.errorText.find(u"curlCode: "), std::u16string::npos)
        << Printable(outcome.errorText);
    int aborts = 0;
    for (const std::string& head : proxy_->RequestHeads()) {
        aborts += head.rfind("DELETE ", 0) == 0 && head.find("uploadId=") != std::string::npos;
    }
    EXPECT_EQ(aborts, 1) << "the upload is aborted once";
    UseGateway();
    EXPECT_EQ(OpenUploads(), "") << "no multipart upload may stay open";
    EXPECT_FALSE(StoredObject(bucket_, "large").has_value());
}

}  // namespace
}  // namespace velkora::test
