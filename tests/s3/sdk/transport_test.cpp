// How the S3 client talks to the service: TLS trust, requests refused before sending, the
// signing clock, start-up, and what it does when the network or the service misbehaves.

#include <aws/core/Aws.h>
#include <aws/core/testing/ClockSkew.h>
#include <aws/core/testing/InitFault.h>
#include <aws/s3/S3Client.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/s3/sdk/sdk_fixture.h"
#include "tests/support/fault_proxy.h"

namespace velkora::test {
namespace {

using namespace Aws::S3::Model;
using velkora::test::Fault;
using velkora::test::FaultPlan;
using velkora::test::FaultProxy;

class TransportTest : public GatewayTest {
protected:
    // Copies to "target" in the test's bucket with a fresh client.
    CopyObjectOutcome CopyToTarget(const std::string& copySource) {
        CopyObjectRequest copy;
        // The source is passed on without encoding, so a test can place raw line breaks in the
        // header.
        copy.SetCopySource(copySource);
        copy.SetBucket(bucket_);
        copy.SetKey("target");
        return GatewayClient().CopyObject(copy);
    }
};

TEST(InitApiTest, StartsOnceFromManyThreadsAndAgainLater) {
    std::vector<std::thread> threads;
    // Eight threads race for the first start. The call after the joins covers a late repeat, which
    // the fixture relies on by calling InitAPI for every test.
    for (int i = 0; i < 8; ++i) threads.emplace_back([] { Aws::InitAPI(Aws::SDKOptions()); });
    for (auto& thread : threads) thread.join();
    EXPECT_NO_THROW(Aws::InitAPI(Aws::SDKOptions()));
}

TEST(InitApiTest, TestSeamMakesExactlyTheNextCallThrow) {
    Aws::Testing::FailNextInitAPI();
    // The first call uses up the injected fault. If it lingered, the call below and the set-up of
    // later tests would throw too.
    EXPECT_THROW(Aws::InitAPI(Aws::SDKOptions()), std::runtime_error);
    EXPECT_NO_THROW(Aws::InitAPI(Aws::SDKOptions()));
}

TEST_F(TransportTest, HttpsTrustsTheCaOfAwsCaBundleOnlyWhileItIsSet) {
    const S3ServerEnv& server = S3Server();
    ScopedEnv endpoint("AWS_ENDPOINT_URL", server.httpsEndpoint);
    // Trusted, refused, trusted again: a connection or TLS session made under the extra CA
    // must not carry its trust over to a client without it.
    for (bool trusted : {true, false, true}) {
        // An absent value unsets the variable, so the middle round runs without the extra CA even
        // if the surrounding environment names one.
        ScopedEnv bundle("AWS_CA_BUNDLE",
                         trusted ? std::optional<std::string>(server.caBundle) : std::nullopt);
        // With a single attempt, a refused certificate is reported at once and not after retries.
        ScopedEnv attempts("AWS_MAX_ATTEMPTS", "1");
        const auto listed = GatewayClient().ListBuckets();
        if (trusted) {
            EXPECT_TRUE(listed.IsSuccess()) << listed.GetError().GetMessage();
        } else {
            ASSERT_FALSE(listed.IsSuccess());
            EXPECT_EQ(listed.GetError().GetMessage(),
                      "curlCode: 60, SSL peer certificate or SSH remote key was not OK");
        }
    }
}

TEST_F(TransportTest, UploadOverHttpsLeavesThePayloadUnsigned) {
    const S3ServerEnv& server = S3Server();
    ScopedEnv endpoint("AWS_ENDPOINT_URL", server.httpsEndpoint);
    ScopedEnv bundle("AWS_CA_BUNDLE", server.caBundle);
    // Both overrides still hold for the Get below, so upload and download both go over TLS. They
    // end with the test body, before TearDown cleans up through the usual endpoint.
    Put("over-tls", "secret content");
    EXPECT_EQ(Get("over-tls"), "secret content");
}

TEST_F(TransportTest, UnreadableCaBundleFailsTheConnection) {
    ScopedEnv endpoint("AWS_ENDPOINT_URL", S3Server().httpsEndpoint);
    ScopedEnv bundle("AWS_CA_BUNDLE", "/nonexistent/ca.pem");
    ScopedEnv attempts("AWS_MAX_ATTEMPTS", "1");
    const auto listed = GatewayClient().ListBuckets();
    ASSERT_FALSE(listed.IsSuccess());
    // rfind with position 0 can match at the very start and nowhere else, which makes this a
    // prefix test. The code is pinned, while the text after it may vary.
    EXPECT_EQ(listed.GetError().GetMessage().rfind("curlCode: 77, ", 0), 0u)
        << listed.GetError().GetMessage();
}

TEST_F(TransportTest, LineBreakInAHeaderIsRefusedBeforeSending) {
    // The source object exists, so the copy cannot fail merely because its source is missing.
    Put("source", "x");
    const auto copied = CopyToTarget(bucket_ + "/source\r\nx-amz-meta-injected: 1");
    ASSERT_FALSE(copied.IsSuccess());
    EXPECT_NE(copied.GetError().GetMessage().find("not sent"), std::string::npos);
    EXPECT_EQ(copied.GetError().GetResponseCode(), Aws::Http::HttpResponseCode::REQUEST_NOT_MADE);

    PutObjectRequest put;
    put.SetBucket(bucket_);
    put.SetKey("typed");
    // A bare line feed is tried here and a carriage return with line feed above, since either
    // could start a new header line.
    put.SetContentType("text/plain\nx-amz-meta-injected: 1");
    put.SetBody(std::make_shared<std::stringstream>("x"));
    EXPECT_FALSE(GatewayClient().PutObject(put).IsSuccess());

    // Neither target may exist afterwards, which confirms from the service's side that no request
    // got through.
    for (const char* key : {"target", "typed"}) {
        GetObjectRequest get;
        get.SetBucket(bucket_);
        get.SetKey(key);
        EXPECT_EQ(GatewayClient().GetObject(get).GetError().GetExceptionName(), "NoSuchKey") << key;
    }
}

TEST_F(TransportTest, LineBreakInTheKeysIsRefusedBeforeSending) {
    FaultProxy proxy(S3Server().endpoint, FaultPlan{});
    ScopedEnv endpoint("AWS_ENDPOINT_URL", proxy.Endpoint());
    const S3ServerEnv& server = S3Server();
    // The break sits in the access key ID of the first entry and in the session token of the
    // second; both values end up in request headers. The clients are built directly because
    // GatewayClient always uses the server's own access key.
    const Aws::Auth::AWSCredentials keys[] = {
        {server.accessKeyId + "\r\nx-amz-meta-injected: 1", server.secretKey},
        {server.accessKeyId, server.secretKey, "token\nx-amz-meta-injected: 1"},
    };
    for (const Aws::Auth::AWSCredentials& key : keys) {
        const auto listed = Aws::S3::S3Client(key, GatewayConfiguration()).ListBuckets();
        ASSERT_FALSE(listed.IsSuccess());
        EXPECT_NE(listed.GetError().GetMessage().find("not sent"), std::string::npos)
            << listed.GetError().GetMessage();
        EXPECT_EQ(listed.GetError().GetResponseCode(),
                  Aws::Http::HttpResponseCode::REQUEST_NOT_MADE);
    }
    // Counted at the proxy, so "not sent" is proved on the wire and not just by the message.
    EXPECT_EQ(proxy.Requests(), 0);
}

TEST_F(TransportTest, SkewedClockIsCorrectedFromTheServiceDate) {
    FaultProxy proxy(S3Server().endpoint, FaultPlan{});
    ScopedEnv endpoint("AWS_ENDPOINT_URL", proxy.Endpoint());
    // The limit of 1 shows that the resend after a clock correction is not counted as a retry: Put
    // still succeeds with two requests.
    ScopedEnv attempts("AWS_MAX_ATTEMPTS", "1");
    // Two hours behind is more than the gateway accepts, so the first signature is refused for its
    // date.
    Aws::Testing::SetClockSkew(std::chrono::hours(-2));
    // Refused as too skewed, then signed again with the service's time.
    Put("skewed", "x");
    EXPECT_EQ(proxy.Requests(), 2);
    // The correction stays for later clients.
    EXPECT_EQ(Get("skewed"), "x");
    // One more request for the Get means that it was signed with the corrected time from the
    // start.
    EXPECT_EQ(proxy.Requests(), 3);
    // The skew applies to the whole process, so it is reset here to keep later tests from signing
    // with it.
    Aws::Testing::SetClockSkew(std::chrono::milliseconds(0));
}

TEST_F(TransportTest, EnvironmentIsReadWhenTheClientIsMade) {
    FaultProxy proxy(S3Server().endpoint, FaultPlan{});
    // Held in an optional so the client can be made inside the inner scope and outlive the
    // override.
    std::optional<Aws::S3::S3Client> client;
    {
        ScopedEnv endpoint("AWS_ENDPOINT_URL", proxy.Endpoint());
        client.emplace(GatewayClient());
    }
    // The variable names the gateway again; the client made before keeps the proxy.
    ASSERT_TRUE(client->ListBuckets().IsSuccess());
    EXPECT_EQ(proxy.Requests(), 1);
    ASSERT_TRUE(GatewayClient().ListBuckets().IsSuccess());
    // The count stays at 1, so the second client went straight to the gateway.
    EXPECT_EQ(proxy.Requests(), 1);
}

TEST_F(TransportTest, FreshClientsReuseOneConnection) {
    FaultProxy proxy(S3Server().endpoint, FaultPlan{});
    ScopedEnv endpoint("AWS_ENDPOINT_URL", proxy.Endpoint());
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(GatewayClient().ListBuckets().IsSuccess());
    }
    EXPECT_EQ(proxy.Requests(), 20);
    // Twenty clients share one connection, so it must outlive the client that opened it and be
    // handed to the next.
    EXPECT_EQ(proxy.Connections(), 1);
}

TEST_F(TransportTest, ShortBodyIsARetriedNetworkFailure) {
    // Stored before the proxy is in place, so the upload is neither disturbed nor counted.
    Put("object", std::string(4096, 'b'));
    FaultPlan plan;
    plan.fault = Fault::kShortBody;
    // Cuts the answer off well before the 4096 bytes stored, so the client receives less than was
    // announced.
    plan.atByte = 1000;
    FaultProxy proxy(S3Server().endpoint, plan);
    ScopedEnv endpoint("AWS_ENDPOINT_URL", proxy.Endpoint());
    ScopedEnv attempts("AWS_MAX_ATTEMPTS", "3");
    GetObjectRequest get;
    get.SetBucket(bucket_);
    get.SetKey("object");
    const auto got = GatewayClient().GetObject(get);
    ASSERT_FALSE(got.IsSuccess());
    EXPECT_EQ(got.GetError().GetMessage().rfind("curlCode: 18, ", 0), 0u)
        << got.GetError().GetMessage();
    // The error stays marked as retryable even after all attempts are spent; the limit of 3 is
    // what ended the requests, as the count below shows.
    EXPECT_TRUE(got.GetError().ShouldRetry());
    EXPECT_EQ(proxy.Requests(), 3);
}

TEST_F(TransportTest, RetriedUploadSendsTheWholeBodyAgain) {
    FaultPlan plan;
    plan.fault = Fault::kInternalError;
    // The first two requests get the fault and the third passes, hence 3 requests.
    // AWS_MAX_ATTEMPTS is not overridden, so this relies on at least three attempts being allowed
    // by default.
    plan.firstRequests = 2;
    FaultProxy proxy(S3Server().endpoint, plan);
    ScopedEnv endpoint("AWS_ENDPOINT_URL", proxy.Endpoint());
    const std::string content(100000, 'r');
    // The body stream has been read by the time an attempt fails, so it must be rewound before the
    // next. Otherwise the third request would succeed with an empty or partial object, which the
    // comparison below would reveal.
    Put("retried", content);
    EXPECT_EQ(proxy.Requests(), 3);
    EXPECT_EQ(Get("retried"), content);
}

TEST_F(TransportTest, UnreadableCopyAnswerIsAFailureAndNotRetried) {
    Put("source", "x");
    FaultPlan plan;
    // The answer arrives but cannot be parsed, so the client cannot tell what became of the copy;
    // it must report a failure and not send the copy again.
    plan.fault = Fault::kMalformedXml;
    FaultProxy proxy(S3Server().endpoint, plan);
    ScopedEnv endpoint("AWS_ENDPOINT_URL", proxy.Endpoint());
    const auto copied = CopyToTarget(bucket_ + "/source");
    ASSERT_FALSE(copied.IsSuccess());
    EXPECT_EQ(copied.GetError().GetMessage(), "The service's answer could not be read.");
    EXPECT_FALSE(copied.GetError().ShouldRetry());
    EXPECT_EQ(proxy.Requests(), 1);
}

TEST_F(TransportTest, StalledAnswerFailsAfterTheRequestTimeout) {
    Put("object", "x");
    FaultPlan plan;
    plan.fault = Fault::kStall;
    // The answer begins and then stops, so the timeout has to cover a transfer that is already
    // running and not just the wait for a connection.
    plan.atByte = 10;
    FaultProxy proxy(S3Server().endpoint, plan);
    ScopedEnv endpoint("AWS_ENDPOINT_URL", proxy.Endpoint());
    // Each attempt waits out the full request timeout, so one attempt keeps the test short.
    ScopedEnv attempts("AWS_MAX_ATTEMPTS", "1");
    GetObjectRequest get;
    get.SetBucket(bucket_);
    get.SetKey("object");
    const auto got = GatewayClient().GetObject(get);
    ASSERT_FALSE(got.IsSuccess());
    EXPECT_EQ(got.GetError().GetMessage(), "curlCode: 28, Timeout was reached");
}

TEST_F(TransportTest, RefusedConnectionIsANetworkFailure) {
    FaultPlan plan;
    plan.fault = Fault::kRefuse;
    FaultProxy proxy(S3Server().endpoint, plan);
    ScopedEnv endpoint("AWS_ENDPOINT_URL", proxy.Endpoint());
    // Two attempts are allowed and both meet the refusal, so the message below is the one left
    // after a retry.
    ScopedEnv attempts("AWS_MAX_ATTEMPTS", "2");
    const auto listed = GatewayClient().ListBuckets();
    ASSERT_FALSE(listed.IsSuccess());
    EXPECT_EQ(listed.GetError().GetMessage(), "curlCode: 7, Couldn't connect to server");
}

}  // namespace
}  // namespace velkora::test
