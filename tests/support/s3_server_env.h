// The local S3 gateway of the tests: where it listens, its test accounts, fresh bucket names and
// the independent client that seeds and checks data.
#pragma once

#include <string>
#include <vector>

namespace velkora::test {

// The local S3 gateway that the CTest fixture starts for tests labelled s3.
struct S3ServerEnv {
    std::string endpoint;  // http://127.0.0.1:PORT
    std::string accessKeyId;
    std::string secretKey;
    std::string region;         // the gateway's api_name: the only bucket location it accepts
    std::string httpsEndpoint;  // https://127.0.0.1:PORT, certificate signed by caBundle
    std::string caBundle;       // file of the test CA
    // A second account with buckets of its own.
    std::string otherAccessKeyId;
    std::string otherSecretKey;
};

// Reads the env file named by $VELKORA_S3_ENV once and points the sdk layer at the gateway
// (AWS_ENDPOINT_URL, plus the test keys for child clients). Throws std::runtime_error when the
// file is missing or incomplete, which fails the calling test with the reason.
const S3ServerEnv& S3Server();

// A bucket name no other test uses, even in parallel processes: the prefix made a valid DNS label
// part, a dash and random hex; at most 63 characters.
std::string FreshBucketName(const std::string& prefix);

// Runs tests/support/s3tool.py (the independent boto3 client) with the arguments, against the
// gateway of $VELKORA_S3_ENV; never through a shell, so any argument text is passed as it is.
struct S3ToolRun {
    int exitCode = -1;  // the tool's exit status; -1 when it could not run or was killed
    std::string out;
    std::string err;
};
S3ToolRun RunS3Tool(const std::vector<std::string>& arguments);

}  // namespace velkora::test
