// Hard requests (odd keys, tokens, header values, ports) signed by our code and by botocore's
// S3 signer for the same inputs: the encoded path, canonical request and signature must agree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "sdk/src/endpoint.h"
#include "sdk/src/hashing.h"
#include "sdk/src/signing.h"

namespace {

using Aws::Internal::BuildRequestTarget;
using Aws::Internal::EndpointRules;
using Aws::Internal::QueryParameters;
using Aws::Internal::Sha256Hex;
using Aws::Internal::SignV4;

constexpr char kAccessKey[] = "AKIAIOSFODNN7EXAMPLE";
constexpr char kSecretKey[] = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
constexpr char kAmzDate[] = "20130524T000000Z";
constexpr char kLocalGateway[] = "http://127.0.0.1:7480";

struct HardCase {
    const char* name;
    std::string method;
    std::string scheme;
    std::string region;
    std::string endpointOverride;
    std::string bucket;
    std::string key;
    QueryParameters query;
    QueryParameters extraHeaders;
    std::string body;
    std::string sessionToken;
    std::string expectedHost;
};

const std::vector<HardCase>& HardCases() {
    static const std::vector<HardCase> cases = {
        {"KeyWithBlank",
         "GET",
         "https",
         "us-east-1",
         "",
         "examplebucket",
         "my file.txt",
         {},
         {},
         "",
         "",
         "examplebucket.s3.amazonaws.com"},
        {"KeyWithPlus",
         "GET",
         "https",
         "us-east-1",
         "",
         "examplebucket",
         "a+b.txt",
         {},
         {},
         "",
         "",
         "examplebucket.s3.amazonaws.com"},
        {"KeyWithPercent",
         "GET",
         "https",
         "eu-west-1",
         "",
         "examplebucket",
         "100%.txt",
         {},
         {},
         "",
         "",
         "examplebucket.s3.eu-west-1.amazonaws.com"},
        {"KeyThatLooksEncoded",
         "DELETE",
         "https",
         "eu-west-1",
         "",
         "examplebucket",
         "x%2By",
         {},
         {},
         "",
         "",
         "examplebucket.s3.eu-west-1.amazonaws.com"},
        {"KeyWithDollarAndPunctuation",
         "GET",
         "https",
         "us-west-2",
         "",
         "examplebucket",
         "test$file (1)*'!~.text",
         {},
         {},
         "",
         "",
         "examplebucket.s3.us-west-2.amazonaws.com"},
        {"NonAsciiKey",
         "GET",
         "https",
         "ap-northeast-1",
         "",
         "examplebucket",
         "photos/\xC3\xA9t\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC.jpg",
         {},
         {},
         "",
         "",
         "examplebucket.s3.ap-northeast-1.amazonaws.com"},
        {"DoubleSlash",
         "GET",
         "https",
         "us-east-1",
         "",
         "examplebucket",
         "a//b",
         {},
         {},
         "",
         "",
         "examplebucket.s3.amazonaws.com"},
        {"DotSegment",
         "GET",
         "https",
         "us-east-1",
         "",
         "examplebucket",
         "./x",
         {},
         {},
         "",
         "",
         "examplebucket.s3.amazonaws.com"},
        {"DotDotInside",
         "GET",
         "https",
         "us-east-1",
         "",
         "examplebucket",
         "a/../b",
         {},
         {},
         "",
         "",
         "examplebucket.s3.amazonaws.com"},
        {"LeadingDotDot",
         "PUT",
         "https",
         "us-east-1",
         "",
         "examplebucket",
         "../up",
         {},
         {},
         "data",
         "",
         "examplebucket.s3.amazonaws.com"},
        {"LeadingSlash",
         "GET",
         "https",
         "us-east-1",
         "",
         "examplebucket",
         "/rooted",
         {},
         {},
         "",
         "",
         "examplebucket.s3.amazonaws.com"},
        {"ContinuationToken",
         "GET",
         "https",
         "us-east-1",
         "",
         "examplebucket",
         "",
         {{"list-type", "2"},
          {"continuation-token", "1ueGcxLPRx1Tr/XYExHnhbYLgveDs2J/wm36Hy4vbOwM+a=="},
          {"prefix", "my folder/"},
          {"delimiter", "/"},
          {"max-keys", "1000"}},
         {},
         "",
         "",
         "examplebucket.s3.amazonaws.com"},
        {"HeaderValuesWithBlanks",
         "PUT",
         "https",
         "us-east-1",
         "",
         "examplebucket",
         "note.txt",
         {},
         {{"X-Amz-Meta-Note", "  several   inner    blanks  "}, {"Content-Type", "text/plain"}},
         "hello",
         "",
         "examplebucket.s3.amazonaws.com"},
        {"CopySource",
         "PUT",
         "https",
         "us-east-1",
         "",
         "examplebucket",
         "copy of a+b.txt",
         {},
         {{"x-amz-copy-source", "/source-bucket/a%2Bb%20c.txt"}},
         "",
         "",
         "examplebucket.s3.amazonaws.com"},
        {"SessionToken",
         "GET",
         "https",
         "us-east-1",
         "",
         "examplebucket",
         "secret.txt",
         {},
         {},
         "",
         "AQoDYXdzEJr//token+with/slash=",
         "examplebucket.s3.amazonaws.com"},
        {"ChinaRegion",
         "GET",
         "https",
         "cn-north-1",
         "",
         "examplebucket",
         "k",
         {},
         {},
         "",
         "",
         "examplebucket.s3.cn-north-1.amazonaws.com.cn"},
        {"BucketWithDotIsPathStyle",
         "GET",
         "https",
         "us-east-1",
         "",
         "my.bucket",
         "k+1",
         {},
         {},
         "",
         "",
         "s3.amazonaws.com"},
        {"GatewayPathStyleSignedBody",
         "PUT",
         "https",
         "us-east-1",
         kLocalGateway,
         "examplebucket",
         "dir/file name+1.txt",
         {},
         {},
         "Welcome to Amazon S3.",
         "",
         "127.0.0.1:7480"},
        {"GatewayCreateBucket",
         "PUT",
         "https",
         "us-east-1",
         kLocalGateway,
         "examplebucket",
         "",
         {},
         {},
         "<CreateBucketConfiguration xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
         "<LocationConstraint>eu-west-1</LocationConstraint></CreateBucketConfiguration>",
         "",
         "127.0.0.1:7480"},
        {"ServiceLevelListBuckets",
         "GET",
         "https",
         "us-east-1",
         "",
         "",
         "",
         {},
         {},
         "",
         "",
         "s3.amazonaws.com"},
    };
    return cases;
}

// The scheme the request really goes out with: the override's wins.
std::string EffectiveScheme(const HardCase& c) {
    return c.endpointOverride.empty() ? c.scheme
                                      : c.endpointOverride.substr(0, c.endpointOverride.find(':'));
}

bool PathStyle(const HardCase& c) {
    return !c.bucket.empty() && c.expectedHost.compare(0, c.bucket.size() + 1, c.bucket + ".") != 0;
}

// Over HTTPS the payload is not signed; over plain HTTP it is.
std::string PayloadHash(const HardCase& c) {
    return EffectiveScheme(c) == "https" ? "UNSIGNED-PAYLOAD" : Sha256Hex(c.body).value();
}

std::string Hex(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char ch : text) {
        out += kHex[ch >> 4];
        out += kHex[ch & 0x0F];
    }
    return out;
}

std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

std::string JoinPairs(const QueryParameters& pairs) {
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) out += '\x1f';
        out += name + '\x1e' + value;
    }
    return out;
}

struct OracleAnswer {
    std::string encodedPath, signature, canonicalRequest;
};

// One run of botocore's signer over every case.
std::vector<OracleAnswer> AskBotocore() {
    char inputPath[] = "/tmp/velkora-sigv4-XXXXXX";
    const int fd = mkstemp(inputPath);
    if (fd < 0) return {};
    close(fd);
    {
        std::ofstream input(inputPath);
        for (const HardCase& c : HardCases()) {
            QueryParameters headers = {{"Host", c.expectedHost}};
            headers.insert(headers.end(), c.extraHeaders.begin(), c.extraHeaders.end());
            const std::vector<std::string> fields = {c.method,
                                                     EffectiveScheme(c),
                                                     c.expectedHost,
                                                     PathStyle(c) ? c.bucket : "",
                                                     c.key,
                                                     JoinPairs(c.query),
                                                     JoinPairs(headers),
                                                     c.body,
                                                     kAccessKey,
                                                     kSecretKey,
                                                     c.sessionToken,
                                                     c.region,
                                                     EffectiveScheme(c) == "https" ? "1" : "0",
                                                     kAmzDate};
            for (size_t i = 0; i < fields.size(); ++i) input << (i ? "\t" : "") << Hex(fields[i]);
            input << '\n';
        }
    }
    const std::string command =
        std::string(VELKORA_PYTHON) + " " + VELKORA_BOTOCORE_SIGNER + " < " + inputPath;
    std::vector<OracleAnswer> answers;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::vector<std::string> lines;
        char buffer[8192];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        pclose(pipe);
        for (size_t i = 0; i + 2 < lines.size(); i += 3) {
            answers.push_back({lines[i], lines[i + 1], Unhex(lines[i + 2])});
        }
    }
    std::remove(inputPath);
    return answers;
}

TEST(SigningAgainstBotocore, EveryHardCaseSignsAlike) {
    const std::vector<OracleAnswer> answers = AskBotocore();
    ASSERT_EQ(answers.size(), HardCases().size())
        << "botocore's signer did not answer (is python3-botocore installed?)";
    for (size_t i = 0; i < answers.size(); ++i) {
        const HardCase& c = HardCases()[i];
        SCOPED_TRACE(c.name);
        const EndpointRules rules{c.scheme, c.region, c.endpointOverride, true};
        const auto target = BuildRequestTarget(rules, c.bucket, c.key, c.query);
        EXPECT_EQ(target.hostHeader, c.expectedHost);
        EXPECT_EQ(target.encodedPath, answers[i].encodedPath);

        Aws::Internal::SigningRequest request{
            c.method, target.encodedPath, c.query, {}, PayloadHash(c)};
        request.headers = {{"Host", target.hostHeader}};
        request.headers.insert(request.headers.end(), c.extraHeaders.begin(), c.extraHeaders.end());
        request.headers.emplace_back("X-Amz-Date", kAmzDate);
        request.headers.emplace_back("X-Amz-Content-SHA256", request.payloadHash);
        if (!c.sessionToken.empty()) {
            request.headers.emplace_back("X-Amz-Security-Token", c.sessionToken);
        }
        const auto signature =
            SignV4(request, {kAccessKey, kSecretKey, c.sessionToken}, {kAmzDate, c.region, "s3"})
                .value();
        EXPECT_EQ(signature.canonicalRequest, answers[i].canonicalRequest);
        EXPECT_EQ(signature.signature, answers[i].signature);
    }
}

}  // namespace
