#include <cctype>
#include <string>
#include <utility>

#include "cloud/vk_funcs.h"
#include "errors/plugin_error.h"
#include "tests/s3/cloud/signed_in_session.h"
#include "tests/support/s3_server_env.h"

namespace cloudtest {
namespace {

class Credentials : public SignedInSession {
protected:
    bool SignInWith(const std::string& user, const std::string& secret,
                    const char16_t* serviceWord = u"s3") {
        const CString service(serviceWord), userW = W(user), secretW = W(secret);
        return session->UseCredentials(&service, &userW, &secretW, nullptr);
    }
    bool ListBucket() {
        return session->FetchFolderContents(&bucketW, nullptr, nullptr, nullptr, nullptr);
    }
};

TEST_F(Credentials, ServiceWordsInAnyCase) {
    for (const char16_t* word : {u"s3", u"S3", u"aws", u"AWS", u"Aws"}) {
        ClearPluginError(g_pPluginError.get());
        EXPECT_TRUE(SignInWith(S3Server().accessKeyId, S3Server().secretKey, word));
        EXPECT_EQ(LastCode(), 0);
        EXPECT_EQ(LastMessage(), u"Success");
    }
}

TEST_F(Credentials, WrongSecretLeavesTheEarlierSessionWorking) {
    EXPECT_FALSE(SignInWith(S3Server().accessKeyId, "not-the-secret"));
    EXPECT_EQ(LastCode(), kErrorCloudService);
    EXPECT_EQ(LastDetail(), u"Failed to authenticate.");
    EXPECT_TRUE(ListBucket()) << Utf8(CString(LastDetail().c_str()));
}

TEST_F(Credentials, WrongKeysLeaveANewSessionUnauthenticated) {
    session = CreateVKFuncsSession();
    EXPECT_FALSE(SignInWith("NOSUCHKEY", "not-the-secret"));
    EXPECT_EQ(LastDetail(), u"Failed to authenticate.");
    EXPECT_FALSE(ListBucket());
    EXPECT_EQ(LastDetail(), u"Invalid service module specified");
}

TEST_F(Credentials, ListingCacheSurvivesNewCredentials) {
    WriteFile(Scratch("f"), "x");
    const CString key(u"kept"), path = W(Scratch("f"));
    ASSERT_TRUE(session->PostObject(&bucketW, &key, &path, false));
    ASSERT_TRUE(ListBucket());
    ASSERT_TRUE(SignIn(u"region=eu-central-1"));
    const CString count(u"count"), keyName(u"key");
    EXPECT_EQ(session->GetPropertyForFolderContent(&count, 0), CString(u"1"));
    EXPECT_EQ(session->GetPropertyForFolderContent(&keyName, 0), CString(u"kept"));
}

// The region in the signature's scope of the one request a call sent.
std::string SignedRegion(const WireTap& tap) {
    const auto heads = tap.Heads();
    EXPECT_EQ(heads.size(), 1u);
    if (heads.empty()) {
        return "(no request)";
    }
    const std::string authorization = HeaderOf(heads[0], "authorization");
    const size_t end = authorization.find("/s3/aws4_request");
    if (end == std::string::npos || end == 0) {
        return authorization;
    }
    const size_t start = authorization.rfind('/', end - 1);
    return authorization.substr(start + 1, end - start - 1);
}

// The key test and the bucket listing keep the default region; every other request carries the
// session region, as written.
TEST_F(Credentials, SessionRegionReachesEveryRequestButTheListings) {
    {
        const WireTap tap;
        ASSERT_TRUE(SignIn(u"region=EU-Central-1"));
        EXPECT_EQ(SignedRegion(tap), "us-east-1");
    }
    {
        const WireTap tap;
        session->ListAllFolders();
        EXPECT_EQ(SignedRegion(tap), "us-east-1");
    }
    {
        const WireTap tap;
        ListBucket();
        EXPECT_EQ(SignedRegion(tap), "EU-Central-1");
    }
    {
        const WireTap tap;
        const CString missing = W(FreshBucketName("missing"));
        session->DeleteFolder(&missing);
        EXPECT_EQ(SignedRegion(tap), "EU-Central-1");
    }
}

// The options choose the session region; the gateway shows it through the location constraint
// of a new bucket, which it accepts only when it is its own region or absent.
struct OptionsRow {
    std::string options;  // "<api>" stands for the gateway's region
    bool created;
};

class CredentialOptions : public SignedInSession,
                          public ::testing::WithParamInterface<OptionsRow> {};

TEST_P(CredentialOptions, RegionReachesTheBucketConstraint) {
    std::string options = GetParam().options;
    std::string upper = S3Server().region;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (const auto& [mark, region] :
         {std::pair<std::string, std::string>{"<api>", S3Server().region},
          std::pair<std::string, std::string>{"<API>", upper}}) {
        if (const auto at = options.find(mark); at != std::string::npos) {
            options.replace(at, mark.size(), region);
        }
    }
    ASSERT_TRUE(SignIn(options.empty() ? nullptr : W(options).GetString()));
    const CString name = W(FreshBucketName("opt"));
    EXPECT_EQ(session->CreateFolder(&name), GetParam().created)
        << Utf8(CString(LastDetail().c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    Options, CredentialOptions,
    ::testing::Values(
        OptionsRow{"", true}, OptionsRow{"region=<api>", true}, OptionsRow{"REGION=<api>", true},
        OptionsRow{"region=<API>", true}, OptionsRow{"region=<api>;tag=x", true},
        OptionsRow{"region=<api>=x", true}, OptionsRow{"region=eu-north-1", false},
        OptionsRow{"Region=eu-north-1;tag=x", false}, OptionsRow{"tag=x;region=eu-north-1", true},
        OptionsRow{"region = eu-north-1", true}, OptionsRow{" region=eu-north-1", true},
        OptionsRow{"region", true}, OptionsRow{"region=", true}, OptionsRow{"region=EU", true}));

TEST_F(Credentials, RegionInCapitalsIsUsedAsStored) {
    const std::string options = "region=EU-NORTH-1";
    ASSERT_TRUE(SignIn(W(options).GetString()));
    // Requests are signed for the region as written and still reach the bucket.
    EXPECT_TRUE(ListBucket()) << Utf8(CString(LastDetail().c_str()));
    const CString name = W(FreshBucketName("caps"));
    EXPECT_FALSE(session->CreateFolder(&name));
    EXPECT_EQ(LastDetail(), u"The specified location-constraint is not valid");
}

}  // namespace
}  // namespace cloudtest
