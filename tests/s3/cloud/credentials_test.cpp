/*
 * Checks what a sign-in does to a session: which service words and options it takes, what it
 * records when it fails, when the cached listing is dropped and which region later requests carry.
 * The region is observed in two ways. SignedRegion reads it from the signature scope of a captured
 * request, and CredentialOptions infers it from whether the gateway lets a bucket be created. A
 * failed sign-in signs the session out, so a test that goes on with the session has to sign in
 * again.
 */
#include <cctype>
#include <string>
#include <utility>

#include "cloud/vk_funcs.h"
#include "errors/plugin_error.h"
#include "tests/s3/cloud/signed_in_session.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

class Credentials : public SignedInSession {
protected:
    bool SignInWith(const std::string& user, const std::string& secret,
                    const char16_t* serviceWord = u"s3") {
        const CString service(serviceWord), userW = W(user), secretW = W(secret);
        return session_->UseCredentials(&service, &userW, &secretW, nullptr);
    }
    // On success this also fills the cache that GetPropertyForFolderContent reads.
    bool ListBucket() {
        return session_->FetchFolderContents(&bucketW_, nullptr, nullptr, nullptr, nullptr);
    }
};

TEST_F(Credentials, ServiceWordsInAnyCase) {
    for (const char16_t* word : {u"s3", u"S3", u"aws", u"AWS", u"Aws"}) {
        // Clears the record so that a result of an earlier round cannot pass for this one's.
        ClearPluginError(g_pPluginError.get());
        EXPECT_TRUE(SignInWith(S3Server().accessKeyId, S3Server().secretKey, word));
        EXPECT_EQ(LastCode(), 0);
        EXPECT_EQ(LastMessage(), u"Success");
    }
}

// A sign-in that fails in any way leaves no session behind, whatever was accepted before.
struct FailedSignInRow {
    const char* name;
    const char16_t* service;
    // False passes a null pointer, not an empty text; true passes a wrong secret.
    bool withPassword;
    const char16_t* options;
    int32_t code;
    std::u16string detail;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type.
void PrintTo(const FailedSignInRow& row, std::ostream* out) {
    *out << row.name;
}

class FailedSignIn : public SignedInSession,
                     public ::testing::WithParamInterface<FailedSignInRow> {};

// The failure must end the session the fixture opened: the next fetch and listing are refused as
// on a session that never signed in. The last sign-in shows that the same object can be used
// again.
TEST_P(FailedSignIn, SignsTheSessionOut) {
    const FailedSignInRow& row = GetParam();
    const CString service(row.service), user = W(S3Server().accessKeyId);
    const CString password = W(row.withPassword ? "not-the-secret" : "");
    const CString options(row.options);
    ClearPluginError(g_pPluginError.get());
    EXPECT_FALSE(session_->UseCredentials(&service, &user, row.withPassword ? &password : nullptr,
                                          row.options ? &options : nullptr));
    EXPECT_EQ(LastCode(), row.code);
    EXPECT_EQ(LastDetail(), row.detail);
    EXPECT_FALSE(session_->FetchFolderContents(&bucketW_, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(LastDetail(), u"Invalid service module specified");
    EXPECT_EQ(session_->ListAllFolders(), CString(u"!!ERROR!!"));
    ASSERT_TRUE(SignIn());
    EXPECT_TRUE(session_->FetchFolderContents(&bucketW_, nullptr, nullptr, nullptr, nullptr));
}

// The secret is wrong in the UnknownService and InvalidRegion rows too, yet the detail names the
// service or the region, so those checks take precedence over the refused keys. The row names
// become test names, which GoogleTest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailedSignIn,
    ::testing::Values(FailedSignInRow{"WrongSecret", u"s3", true, nullptr, kErrorCloudService,
                                      u"Failed to authenticate."},
                      FailedSignInRow{"MissingPassword", u"s3", false, nullptr,
                                      kErrorInvalidParameterValue,
                                      u"Service, username, or password cannot be empty."},
                      FailedSignInRow{"UnknownService", u"ftp", true, nullptr, kErrorCloudService,
                                      u"Invalid service module specified"},
                      FailedSignInRow{"InvalidRegion", u"s3", true, u"region=eu west 1",
                                      kErrorInvalidParameterValue, u"Region is invalid."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Credentials, WrongKeysLeaveANewSessionUnauthenticated) {
    session_ = CreateVKFuncsSession();
    EXPECT_FALSE(SignInWith("NOSUCHKEY", "not-the-secret"));
    EXPECT_EQ(LastDetail(), u"Failed to authenticate.");
    EXPECT_FALSE(ListBucket());
    EXPECT_EQ(LastDetail(), u"Invalid service module specified");
}

// The cache survives a new sign-in with the same keys, and goes with keys of another account.
TEST_F(Credentials, ListingCacheGoesWithOtherKeys) {
    WriteFile(Scratch("f"), "x");
    const CString key(u"kept"), path = W(Scratch("f"));
    ASSERT_TRUE(session_->PostObject(&bucketW_, &key, &path, false));
    ASSERT_TRUE(ListBucket());
    const CString count(u"count"), keyName(u"key");
    // Same keys, other region: the one cached object must still be there.
    ASSERT_TRUE(SignIn(u"region=eu-central-1"));
    EXPECT_EQ(session_->GetPropertyForFolderContent(&count, 0), CString(u"1"));
    EXPECT_EQ(session_->GetPropertyForFolderContent(&keyName, 0), CString(u"kept"));

    ASSERT_TRUE(SignInWith(S3Server().otherAccessKeyId, S3Server().otherSecretKey));
    EXPECT_EQ(session_->GetPropertyForFolderContent(&count, 0), CString(u"0"));
    // With an empty cache the count is a plain 0, but asking for an entry is an error.
    EXPECT_EQ(session_->GetPropertyForFolderContent(&keyName, 0), CString(u"!!ERROR!!"));
    EXPECT_EQ(LastDetail(), u"No folder contents to access.");
    // The first account's listing does not come back with its keys either.
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(session_->GetPropertyForFolderContent(&count, 0), CString(u"0"));
}

// The region in the signature's scope of the one request a call sent.
std::string SignedRegion(const WireTap& tap) {
    const auto heads = tap.Heads();
    // EXPECT, because ASSERT cannot stand in a function that returns a value; the empty case is
    // handled next.
    EXPECT_EQ(heads.size(), 1u);
    if (heads.empty()) {
        return "(no request)";
    }
    const std::string authorization = HeaderOf(heads[0], "authorization");
    // For "KEY/DATE/eu-north-1/s3/aws4_request" end is the slash before s3, rfind finds the slash
    // after DATE, and the text between is "eu-north-1". Without that suffix the whole header comes
    // back, so a failed comparison prints it. The test for 0 keeps end - 1 from wrapping around.
    const size_t end = authorization.find("/s3/aws4_request");
    if (end == std::string::npos || end == 0) {
        return authorization;
    }
    const size_t start = authorization.rfind('/', end - 1);
    return authorization.substr(start + 1, end - start - 1);
}

// The key test and the bucket listing keep the default region, but for a region of the China
// or GovCloud partition; every other request carries the session region, as written.
struct SignedRegionRow {
    const char16_t* options;
    std::string accountRegion;  // of the key test and the bucket listing
    std::string bucketRegion;   // of the other requests
};

class SignedRegions : public Credentials, public ::testing::WithParamInterface<SignedRegionRow> {};

TEST_P(SignedRegions, ReachTheirRequests) {
    const SignedRegionRow& row = GetParam();
    {
        // The tap comes before the sign-in here, since the key test is the request to observe.
        const WireTap tap;
        ASSERT_TRUE(SignIn(row.options));
        EXPECT_EQ(SignedRegion(tap), row.accountRegion);
    }
    {
        const WireTap tap;
        // The results of this and the next two calls are ignored: only the region they were signed
        // for matters.
        session_->ListAllFolders();
        EXPECT_EQ(SignedRegion(tap), row.accountRegion);
    }
    {
        const WireTap tap;
        ListBucket();
        EXPECT_EQ(SignedRegion(tap), row.bucketRegion);
    }
    {
        const WireTap tap;
        // A name that does not exist makes the delete send its request without removing anything.
        const CString missing = W(FreshBucketName("missing"));
        session_->DeleteFolder(&missing);
        EXPECT_EQ(SignedRegion(tap), row.bucketRegion);
    }
}

// The last two rows mark the edge of the partition check: "us-govx-1" and "cn" only resemble
// us-gov- and cn- regions, so the account requests stay on us-east-1. CN-Northwest-1 shows that
// capitals pass the check and are kept in the signature.
INSTANTIATE_TEST_SUITE_P(
    Regions, SignedRegions,
    ::testing::Values(SignedRegionRow{u"region=EU-Central-1", "us-east-1", "EU-Central-1"},
                      SignedRegionRow{u"region=", "us-east-1", "us-east-1"},
                      SignedRegionRow{u"region=cn-north-1", "cn-north-1", "cn-north-1"},
                      SignedRegionRow{u"region=CN-Northwest-1", "CN-Northwest-1", "CN-Northwest-1"},
                      SignedRegionRow{u"region=us-gov-west-1", "us-gov-west-1", "us-gov-west-1"},
                      SignedRegionRow{u"region=us-gov-east-1", "us-gov-east-1", "us-gov-east-1"},
                      SignedRegionRow{u"region=us-govx-1", "us-east-1", "us-govx-1"},
                      SignedRegionRow{u"region=cn", "us-east-1", "cn"}));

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
    // The temporary that W returns lives until the end of the full expression, so its pointer
    // holds through SignIn. An empty row passes null.
    ASSERT_TRUE(SignIn(options.empty() ? nullptr : W(options).GetString()));
    const CString name = W(FreshBucketName("opt"));
    EXPECT_EQ(session_->CreateFolder(&name, nullptr), GetParam().created)
        << Utf8(CString(LastDetail().c_str()));
}

// A row that creates the bucket ended with the gateway's region or with the default, which sends
// no constraint. So "tag=x;region=eu-north-1" succeeding shows that a region after another option
// is not used, and the two rows with a space beside the name show that the name has to match
// exactly. Read as eu-north-1, each would be refused like "region=eu-north-1".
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
    EXPECT_FALSE(session_->CreateFolder(&name, nullptr));
    // This detail shows that a constraint went out: the capitals did not turn the region into the
    // default.
    EXPECT_EQ(LastDetail(), u"The specified location-constraint is not valid");
}

}  // namespace
}  // namespace velkora::test
