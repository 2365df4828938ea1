// The fault proxy by itself, between a plain libcurl client and the local gateway: it relays
// keep-alive traffic unchanged and spoils exactly the requests its plan names.
#include "tests/support/fault_proxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/faults/signed_curl.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

// Repeatable text that starts "aho" (offsets 0, 7, 14). Its 26-letter cycle moves on by one every
// 251 bytes, so lost or shifted blocks show in a comparison: byte 251 is 'q' where the plain cycle
// would give 'p'.
std::string Pattern(size_t bytes) {
    std::string text(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return text;
}

// Creates the bucket and its object straight at the gateway, so neither the preparation nor the
// reference reads depend on the proxy being tested.
class FaultProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = &S3Server();
        direct_ = std::make_unique<SignedCurl>(*server_);
        bucket_ = FreshBucketName("proxy");
        ASSERT_EQ(direct_->Put(server_->endpoint + "/" + bucket_, "").status, 200);
        ASSERT_EQ(direct_->Put(Direct("object"), object_).status, 200);
    }

    void TearDown() override {
        // Objects go before the bucket, since S3 does not delete a bucket that still holds any.
        // Keys that a test never stored are requested too, and the replies are ignored.
        for (const char* key : {"object", "uploaded", "partial"}) direct_->Delete(Direct(key));
        direct_->Delete(server_->endpoint + "/" + bucket_);
    }

    std::string Direct(const std::string& key) const {
        return server_->endpoint + "/" + bucket_ + "/" + key;
    }
    // Differs from Direct only in the endpoint, so both name the same object.
    std::string Through(const FaultProxy& proxy, const std::string& key) const {
        return proxy.Endpoint() + "/" + bucket_ + "/" + key;
    }

    const S3ServerEnv* server_ = nullptr;
    std::unique_ptr<SignedCurl> direct_;
    std::string bucket_;
    // Far longer than the 1000 bytes at which the cutting plans strike.
    const std::string object_ = Pattern(64 * 1024);
};

TEST_F(FaultProxyTest, RelaysKeepAliveTrafficUnchanged) {
    FaultProxy proxy(server_->endpoint, FaultPlan{});
    SignedCurl client(*server_);

    CurlReply first = client.Get(Through(proxy, "object"));
    CurlReply second = client.Get(Through(proxy, "object"));
    ASSERT_EQ(first.code, CURLE_OK) << first.error;
    EXPECT_EQ(first.body, object_);
    EXPECT_EQ(second.body, object_);
    // connects counts the connections opened for this one transfer, so 0 proves reuse.
    EXPECT_EQ(second.connects, 0) << "the second request should reuse the connection";

    // Large enough for curl to ask "Expect: 100-continue" before the body.
    const std::string upload = Pattern(2 * 1024 * 1024 + 5);
    CurlReply put = client.Put(Through(proxy, "uploaded"), upload);
    ASSERT_EQ(put.code, CURLE_OK) << put.error;
    EXPECT_EQ(put.status, 200) << put.body;
    // Read past the proxy, so that damage on the way up cannot be hidden by the way down.
    EXPECT_EQ(direct_->Get(Direct("uploaded")).body, upload);

    CurlReply missing = client.Get(Through(proxy, "no-such-key"));
    EXPECT_EQ(missing.status, 404);
    EXPECT_NE(missing.body.find("<Code>NoSuchKey</Code>"), std::string::npos) << missing.body;

    // Two reads, the upload and the missing key make 4; the interim 100 answer must not be counted
    // as another request.
    EXPECT_EQ(proxy.Requests(), 4);
    EXPECT_EQ(proxy.Connections(), 1);
}

// One row per fault. For rows whose code is not CURLE_OK the test ignores status and bodyHolds,
// hence their 0 and "".
struct AnswerFault {
    const char* name;
    FaultPlan plan;
    CURLcode code;          // of the faulted transfer
    long status;            // its HTTP status when it completed
    const char* bodyHolds;  // text its body contains, when it completed
};

// Spoils one request only, so the next must pass. The slow settings go into every plan but are
// meant for kSlowSend: 64 KiB is 16 chunks of 4096 bytes, about 160 ms at one per 10 ms.
FaultPlan FirstOnly(Fault fault, size_t atByte = 0) {
    FaultPlan plan;
    plan.fault = fault;
    plan.firstRequests = 1;
    plan.atByte = atByte;
    plan.slowChunk = 4096;
    plan.slowIntervalMs = 10;
    return plan;
}

// Inherits the bucket and the object; SetUp runs for each row, so rows do not affect each other.
class FaultProxyAnswerTest : public FaultProxyTest,
                             public ::testing::WithParamInterface<AnswerFault> {};

TEST_P(FaultProxyAnswerTest, SpoilsTheFirstRequestThenPassesTheNext) {
    const AnswerFault& row = GetParam();
    FaultProxy proxy(server_->endpoint, row.plan);
    SignedCurl client(*server_);

    CurlReply faulted = client.Get(Through(proxy, "object"));
    EXPECT_EQ(faulted.code, row.code) << faulted.error;
    // A fault that still delivers a whole HTTP answer is a success to curl and shows only in
    // status or body.
    if (row.code == CURLE_OK) {
        EXPECT_EQ(faulted.status, row.status);
        EXPECT_NE(faulted.body.find(row.bodyHolds), std::string::npos) << faulted.body;
    } else {
        EXPECT_LT(faulted.body.size(), object_.size());
    }

    // The same client on purpose: its handle must recover from the spoiled exchange.
    CurlReply healed = client.Get(Through(proxy, "object"));
    ASSERT_EQ(healed.code, CURLE_OK) << healed.error;
    EXPECT_EQ(healed.status, 200);
    EXPECT_EQ(healed.body, object_);
    // Exactly two, so nobody repeated the faulted request unseen.
    EXPECT_EQ(proxy.Requests(), 2);
}

// "aho" is how Pattern begins, so the SlowSend row expects the real object, merely late. The row
// names become test names, which must consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultProxyAnswerTest,
    ::testing::Values(
        AnswerFault{"Reset", FirstOnly(Fault::kReset, 1000), CURLE_RECV_ERROR, 0, ""},
        AnswerFault{"ShortBody", FirstOnly(Fault::kShortBody, 1000), CURLE_PARTIAL_FILE, 0, ""},
        AnswerFault{"Stall", FirstOnly(Fault::kStall, 1000), CURLE_OPERATION_TIMEDOUT, 0, ""},
        AnswerFault{"SlowDown", FirstOnly(Fault::kSlowDown), CURLE_OK, 503,
                    "<Code>SlowDown</Code>"},
        AnswerFault{"InternalError", FirstOnly(Fault::kInternalError), CURLE_OK, 500,
                    "<Code>InternalError</Code>"},
        AnswerFault{"MalformedXml", FirstOnly(Fault::kMalformedXml), CURLE_OK, 200,
                    "<Name>unfinished"},
        AnswerFault{"SlowSend", FirstOnly(Fault::kSlowSend), CURLE_OK, 200, "aho"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both faults strike before any HTTP, so the proxy counts no connection. The client sees a refusal
// at once in the first case and waits for its timeout in the second.
TEST_F(FaultProxyTest, RefusesOrNeverCompletesConnections) {
    SignedCurl client(*server_);
    {
        FaultProxy proxy(server_->endpoint, FirstOnly(Fault::kRefuse));
        EXPECT_EQ(client.Get(Through(proxy, "object")).code, CURLE_COULDNT_CONNECT);
        EXPECT_EQ(proxy.Connections(), 0);
    }
    {
        FaultProxy proxy(server_->endpoint, FirstOnly(Fault::kNeverAccept));
        CurlReply reply = client.Get(Through(proxy, "object"));
        EXPECT_EQ(reply.code, CURLE_OPERATION_TIMEDOUT) << reply.error;
        EXPECT_EQ(proxy.Connections(), 0);
        EXPECT_EQ(proxy.Requests(), 0);
    }
}

TEST_F(FaultProxyTest, ResetInsideAnUploadStoresNothing) {
    FaultPlan plan = FirstOnly(Fault::kReset, 100 * 1000);
    // Moves the fault from the answer to the request, so the reset falls inside the 262144 bytes
    // being uploaded.
    plan.onRequest = true;
    FaultProxy proxy(server_->endpoint, plan);
    SignedCurl client(*server_);

    CurlReply put = client.Put(Through(proxy, "partial"), Pattern(256 * 1024));
    // No particular code is demanded, because curl may notice the reset while sending or while
    // waiting for the answer.
    EXPECT_NE(put.code, CURLE_OK);
    // A 404 shows that the gateway dropped the part it had received instead of storing a truncated
    // object.
    EXPECT_EQ(direct_->Get(Direct("partial")).status, 404);
    EXPECT_EQ(proxy.Requests(), 1);
}

}  // namespace
}  // namespace velkora::test
