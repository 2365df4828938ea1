// The shaped relay between a plain libcurl client and the local gateway, over HTTP and HTTPS:
// bytes pass unchanged both ways, connections are kept alive, and it stops with one still open.
#include "tests/support/shaped_relay.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "tests/e2e/faults/signed_curl.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

std::string Pattern(size_t bytes) {
    std::string text(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i) text[i] = static_cast<char>(i * 131 + i / 4093);
    return text;
}

// Fast enough for a test, slow enough that the relay's queue limit and pacing take part.
const LinkShape kShape{200e6, 2};

class ShapedRelayTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        server_ = &S3Server();
        direct_ = std::make_unique<SignedCurl>(*server_);
        bucket_ = FreshBucketName("relay");
        ASSERT_EQ(direct_->Put(server_->endpoint + "/" + bucket_, "").status, 200);
    }
    void TearDown() override {
        direct_->Delete(server_->endpoint + "/" + bucket_ + "/object");
        direct_->Delete(server_->endpoint + "/" + bucket_);
    }
    std::string Upstream() const { return GetParam() ? server_->httpsEndpoint : server_->endpoint; }

    const S3ServerEnv* server_ = nullptr;
    std::unique_ptr<SignedCurl> direct_;
    std::string bucket_;
};

TEST_P(ShapedRelayTest, RelaysBothWaysUnchangedOnAKeptConnection) {
    // Declared first so that the relay stops while this client still holds its connection.
    SignedCurl client(*server_);
    ShapedRelay relay(Upstream(), kShape);
    ASSERT_EQ(relay.Endpoint().substr(0, Upstream().find(':')),
              Upstream().substr(0, Upstream().find(':')));
    const std::string url = relay.Endpoint() + "/" + bucket_ + "/object";
    const std::string body = Pattern(6 * 1024 * 1024 + 7);

    CurlReply put = client.Put(url, body);
    ASSERT_EQ(put.code, CURLE_OK) << put.error;
    EXPECT_EQ(put.status, 200) << put.body;
    CurlReply get = client.Get(url);
    ASSERT_EQ(get.code, CURLE_OK) << get.error;
    EXPECT_EQ(get.body, body);
    EXPECT_EQ(get.connects, 0) << "the second request should reuse the connection";
    EXPECT_EQ(direct_->Get(server_->endpoint + "/" + bucket_ + "/object").body, body);

    CurlReply missing = client.Get(relay.Endpoint() + "/" + bucket_ + "/no-such-key");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(relay.Connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(Transports, ShapedRelayTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

TEST(ShapedRelayArgumentsTest, RefusesAnotherEndpointFormOrNoRate) {
    EXPECT_THROW(ShapedRelay("ftp://127.0.0.1:21", kShape), std::invalid_argument);
    EXPECT_THROW(ShapedRelay("http://localhost:80", kShape), std::invalid_argument);
    EXPECT_THROW(ShapedRelay("http://127.0.0.1:80", LinkShape{0, 10}), std::invalid_argument);
}

}  // namespace
}  // namespace velkora::test
