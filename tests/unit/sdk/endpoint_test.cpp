#include "sdk/src/endpoint.h"

#include <gtest/gtest.h>

namespace {

using Aws::Internal::BuildRequestTarget;
using Aws::Internal::EndpointRules;
using Aws::Internal::IsVirtualHostableBucket;
using Aws::Internal::RegionalHost;

TEST(RegionalHost, UsEast1IsTheGlobalHostAndChinaHasItsOwnSuffix) {
    EXPECT_EQ(RegionalHost("us-east-1"), "s3.amazonaws.com");
    EXPECT_EQ(RegionalHost(""), "s3.amazonaws.com");
    EXPECT_EQ(RegionalHost("eu-central-1"), "s3.eu-central-1.amazonaws.com");
    EXPECT_EQ(RegionalHost("cn-north-1"), "s3.cn-north-1.amazonaws.com.cn");
    EXPECT_EQ(RegionalHost("cn-northwest-1"), "s3.cn-northwest-1.amazonaws.com.cn");
    EXPECT_EQ(RegionalHost("CN-North-1"), "s3.CN-North-1.amazonaws.com.cn");
    EXPECT_EQ(RegionalHost("us-gov-west-1"), "s3.us-gov-west-1.amazonaws.com");
    EXPECT_EQ(RegionalHost("us-gov-east-1"), "s3.us-gov-east-1.amazonaws.com");
}

TEST(IsVirtualHostableBucket, OneLowerCaseDnsLabel) {
    struct Case {
        std::string bucket;
        bool hostable;
    };
    const Case cases[] = {
        {"examplebucket", true},
        {"a", true},
        {"my-bucket-1", true},
        {std::string(63, 'b'), true},
        {std::string(64, 'b'), false},
        {"", false},
        {"my.bucket", false},
        {"MyBucket", false},
        {"-bucket", false},
        {"bucket-", false},
        {"my_bucket", false},
        {"my bucket", false},
        {"a/b", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsVirtualHostableBucket(c.bucket), c.hostable) << c.bucket;
    }
}

struct TargetCase {
    const char* name;
    EndpointRules rules;
    std::string bucket, key;
    std::vector<std::pair<std::string, std::string>> query;
    std::string url, hostHeader, encodedPath;
};

class RequestTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(RequestTargets, UrlHostAndPath) {
    const TargetCase& c = GetParam();
    const auto target = BuildRequestTarget(c.rules, c.bucket, c.key, c.query);
    EXPECT_EQ(target.url, c.url);
    EXPECT_EQ(target.hostHeader, c.hostHeader);
    EXPECT_EQ(target.encodedPath, c.encodedPath);
}

const EndpointRules kUsEast1{"https", "us-east-1", "", true};
const EndpointRules kEuWest1{"https", "eu-west-1", "", true};

INSTANTIATE_TEST_SUITE_P(
    Addressing, RequestTargets,
    ::testing::Values(
        TargetCase{"ServiceLevel",
                   kUsEast1,
                   "",
                   "",
                   {},
                   "https://s3.amazonaws.com/",
                   "s3.amazonaws.com",
                   "/"},
        TargetCase{"VirtualHostObject",
                   kEuWest1,
                   "photos",
                   "2019/a b+c.jpg",
                   {},
                   "https://photos.s3.eu-west-1.amazonaws.com/2019/a%20b%2Bc.jpg",
                   "photos.s3.eu-west-1.amazonaws.com",
                   "/2019/a%20b%2Bc.jpg"},
        TargetCase{"VirtualHostBucket",
                   kUsEast1,
                   "photos",
                   "",
                   {},
                   "https://photos.s3.amazonaws.com/",
                   "photos.s3.amazonaws.com",
                   "/"},
        TargetCase{"DottedBucketIsPathStyle",
                   kUsEast1,
                   "my.photos",
                   "k",
                   {},
                   "https://s3.amazonaws.com/my.photos/k",
                   "s3.amazonaws.com",
                   "/my.photos/k"},
        TargetCase{"UpperCaseBucketIsPathStyle",
                   kEuWest1,
                   "Photos",
                   "",
                   {},
                   "https://s3.eu-west-1.amazonaws.com/Photos",
                   "s3.eu-west-1.amazonaws.com",
                   "/Photos"},
        TargetCase{"PathStyleWhenAsked",
                   {"http", "us-west-2", "", false},
                   "photos",
                   "k",
                   {},
                   "http://s3.us-west-2.amazonaws.com/photos/k",
                   "s3.us-west-2.amazonaws.com",
                   "/photos/k"},
        TargetCase{"SlashInBucketNameStaysInItsSegment",
                   kUsEast1,
                   "a/b",
                   "k",
                   {},
                   "https://s3.amazonaws.com/a%2Fb/k",
                   "s3.amazonaws.com",
                   "/a%2Fb/k"},
        TargetCase{"KeysAreNotNormalised",
                   kUsEast1,
                   "b",
                   "a/../b/./c//d",
                   {},
                   "https://b.s3.amazonaws.com/a/../b/./c//d",
                   "b.s3.amazonaws.com",
                   "/a/../b/./c//d"},
        TargetCase{"QueryIsSortedAndEncoded",
                   kUsEast1,
                   "b",
                   "",
                   {{"prefix", "a b/"}, {"list-type", "2"}, {"continuation-token", "x+y/z="}},
                   "https://b.s3.amazonaws.com/"
                   "?continuation-token=x%2By%2Fz%3D&list-type=2&prefix=a%20b%2F",
                   "b.s3.amazonaws.com",
                   "/"},
        TargetCase{"OverrideIsPathStyleWithItsSchemeAndPort",
                   {"https", "us-east-1", "http://127.0.0.1:7480", true},
                   "photos",
                   "k",
                   {},
                   "http://127.0.0.1:7480/photos/k",
                   "127.0.0.1:7480",
                   "/photos/k"},
        TargetCase{"OverrideWithTrailingSlash",
                   {"https", "eu-west-1", "https://localhost:8443/", true},
                   "photos",
                   "",
                   {},
                   "https://localhost:8443/photos",
                   "localhost:8443",
                   "/photos"},
        TargetCase{"OverrideDefaultPortLeftOutOfHostHeader",
                   {"http", "us-east-1", "https://s3.example.com:443", true},
                   "",
                   "",
                   {},
                   "https://s3.example.com:443/",
                   "s3.example.com",
                   "/"},
        TargetCase{"OverrideOfAnotherProtocolKeepsTheConfiguredScheme",
                   {"https", "us-east-1", "file://gateway:9000", true},
                   "b",
                   "",
                   {},
                   "https://gateway:9000/b",
                   "gateway:9000",
                   "/b"},
        TargetCase{"OverrideWithoutPort",
                   {"https", "us-east-1", "http://gateway", true},
                   "b",
                   "k",
                   {},
                   "http://gateway/b/k",
                   "gateway",
                   "/b/k"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
