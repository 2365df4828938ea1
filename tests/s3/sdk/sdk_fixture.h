// What the S3 layer's tests against the local gateway share: clients made as the cloud
// session makes them (a fresh one per call), a scratch bucket, and environment overrides.
#pragma once

#include <aws/core/Aws.h>
#include <aws/s3/S3Client.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/s3_server_env.h"

namespace velkora::test {

// Sets (or unsets, for nullopt) one environment variable for the scope, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

// A copy source as the cloud session writes it: the bucket, "/", and the key percent-encoded
// with the unreserved characters and "/" kept.
std::string EncodedCopySource(const std::string& bucket, const std::string& key);

Aws::Client::ClientConfiguration GatewayConfiguration();
Aws::S3::S3Client GatewayClient(const std::string& secretKey = S3Server().secretKey);

std::string ReadAll(std::istream& stream);

// Each test gets its own bucket, removed with whatever it holds at the end.
class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Put(const std::string& key, const std::string& content);
    std::string Get(const std::string& key);

    std::string bucket_;
};

}  // namespace velkora::test
