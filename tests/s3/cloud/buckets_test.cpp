/*
 * Checks how the session creates, lists and deletes buckets, with the local gateway as the
 * service. A call is judged by its return value, by the code, message and detail it records, and,
 * where the request matters, by the heads a WireTap captures. A tap is built after the sign-in,
 * which sends a request of its own, and before the call it watches, so one head means one request
 * from that call. The gateway takes only its own region as a constraint, so a location refusal
 * shows that another region was sent.
 */
#include <cstdlib>
#include <string>

#include "cloud/results.h"
#include "cloud/vk_funcs.h"
#include "errors/plugin_error.h"
#include "tests/s3/cloud/signed_in_session.h"
#include "tests/support/fault_proxy.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

using Buckets = SignedInSession;

// The signed payload hash of a request without a body (plain HTTP signs the payload).
constexpr const char* kEmptyBodyHash =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST_F(Buckets, NameChecks) {
    const CString empty(u"");
    // The cast gives both list elements one type, as the loop's initializer list cannot be deduced
    // from a bare nullptr and a pointer. Null and empty names must fail alike.
    for (const CString* name : {static_cast<const CString*>(nullptr), &empty}) {
        EXPECT_FALSE(session_->CreateFolder(name, nullptr));
        EXPECT_EQ(LastCode(), kErrorInvalidParameterValue);
        EXPECT_EQ(LastDetail(), u"Folder name cannot be empty.");
        EXPECT_FALSE(session_->DeleteFolder(name));
        EXPECT_EQ(LastCode(), kErrorInvalidParameterValue);
        EXPECT_EQ(LastDetail(), u"Folder name cannot be empty.");
    }
}

TEST_F(Buckets, ListAllFoldersEndsEveryNameWithLineFeed) {
    const CString list = session_->ListAllFolders();
    EXPECT_EQ(LastCode(), 0);
    EXPECT_EQ(LastMessage(), u"Success");
    const std::string text = Utf8(list);
    // The added line feed lets the first name match too, and one on each side makes the match a
    // whole line: "\nab\n" is not found in "\nxab\n".
    EXPECT_NE(("\n" + text).find("\n" + bucket_ + "\n"), std::string::npos) << text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(Buckets, CreateInTheGatewayRegion) {
    ASSERT_TRUE(SignIn(W("region=" + S3Server().region).GetString()));
    const std::string name = FreshBucketName("region");
    const CString nameW = W(name);
    ASSERT_TRUE(session_->CreateFolder(&nameW, nullptr)) << Utf8(CString(LastDetail().c_str()));
    EXPECT_EQ(LastCode(), 0);
    EXPECT_EQ(S3ToolOk({"ls", name}), "");
}

// An explicit "us-east-1" constraint is refused by the service, so none is sent for it: the
// request goes without a body (the gateway would also take "us-east-1", its own region).
TEST_F(Buckets, DefaultRegionSendsNoConstraint) {
    for (const char16_t* options :
         {u"region=us-east-1", u"region=US-EAST-1", u"region=", u"region=EU"}) {
        ASSERT_TRUE(SignIn(options));
        const CString name = W(FreshBucketName("default"));
        const WireTap tap;
        EXPECT_TRUE(session_->CreateFolder(&name, nullptr)) << Utf8(CString(LastDetail().c_str()));
        const auto heads = tap.Heads();
        ASSERT_EQ(heads.size(), 1u);
        EXPECT_EQ(HeaderOf(heads[0], "x-amz-content-sha256"), kEmptyBodyHash) << heads[0];
    }
}

// A region outside the table but shaped like one is sent as its own constraint.
TEST_F(Buckets, NewerRegionIsSentAsConstraint) {
    ASSERT_TRUE(SignIn(u"region=eu-north-1"));
    const CString name = W(FreshBucketName("newer"));
    const WireTap tap;
    EXPECT_FALSE(session_->CreateFolder(&name, nullptr));
    const auto heads = tap.Heads();
    ASSERT_EQ(heads.size(), 1u);
    // A hash other than that of the empty body shows that a constraint was sent; the gateway then
    // refuses it as not its own region.
    EXPECT_NE(HeaderOf(heads[0], "x-amz-content-sha256"), kEmptyBodyHash) << heads[0];
    EXPECT_EQ(LastCode(), kErrorCloudService);
    EXPECT_EQ(LastMessage(), u"Undefined error. ");
    EXPECT_EQ(LastDetail(), u"The specified location-constraint is not valid");
}

// A folder's own region replaces the session region for its creation only, checked and mapped
// as the session region is; an empty one means the session region.
TEST_F(Buckets, AFolderOfItsOwnRegion) {
    ASSERT_TRUE(SignIn(u"region=eu-north-1"));
    const CString gatewayRegion = W(S3Server().region), empty(u"");
    // The session region is eu-north-1, which the gateway refuses, so only the first row, with the
    // gateway's region, can succeed. Null and empty both fall back to eu-north-1.
    const struct {
        const CString* region;
        bool created;
        const char* signedRegion;  // null: nothing sent
        std::u16string detail;
    } rows[] = {
        {&gatewayRegion, true, S3Server().region.c_str(), u"(none)"},
        {nullptr, false, "eu-north-1", u"The specified location-constraint is not valid"},
        {&empty, false, "eu-north-1", u"The specified location-constraint is not valid"},
    };
    for (const auto& row : rows) {
        const CString name = W(FreshBucketName("own"));
        const WireTap tap;
        EXPECT_EQ(session_->CreateFolder(&name, row.region), row.created);
        EXPECT_EQ(LastDetail(), row.detail);
        const auto heads = tap.Heads();
        ASSERT_EQ(heads.size(), 1u);
        // The slash in front makes the region match whole: "/eu-north-1/s3/aws4_request" is not
        // found for a region that merely ends in eu-north-1.
        EXPECT_NE(HeaderOf(heads[0], "authorization")
                      .find(std::string("/") + row.signedRegion + "/s3/aws4_request"),
                  std::string::npos)
            << heads[0];
        if (row.created) {
            EXPECT_EQ(S3ToolOk({"ls", Utf8(name)}), "");
            EXPECT_TRUE(session_->DeleteFolder(&name));
        }
    }
    // A space, URL punctuation and a line break: each is refused locally, as the empty tap shows,
    // before a request goes out.
    for (const char16_t* bad : {u"eu north 1", u"x@127.0.0.1:9/#", u"eu-west-1\r\n"}) {
        const CString name = W(FreshBucketName("own")), region(bad);
        const WireTap tap;
        EXPECT_FALSE(session_->CreateFolder(&name, &region));
        EXPECT_EQ(LastCode(), kErrorInvalidParameterValue);
        EXPECT_EQ(LastDetail(), u"Region is invalid.");
        EXPECT_TRUE(tap.Heads().empty());
    }
}

TEST_F(Buckets, BlankNameGoesToTheService) {
    // A single space is not empty, so it passes the local name check and the service refuses it.
    const CString blank(u" ");
    EXPECT_FALSE(session_->CreateFolder(&blank, nullptr));
    EXPECT_EQ(LastCode(), kErrorCloudService);
    EXPECT_FALSE(LastDetail().empty());
}

TEST_F(Buckets, DeleteRefusesANonEmptyBucketThenDeletes) {
    WriteFile(Scratch("f"), "content");
    const CString key(u"k"), path = W(Scratch("f"));
    ASSERT_TRUE(session_->PostObject(&bucketW_, &key, &path, false));
    EXPECT_FALSE(session_->DeleteFolder(&bucketW_));
    EXPECT_EQ(LastCode(), kErrorCloudService);
    EXPECT_NE(LastDetail().find(u"BucketNotEmpty"), std::u16string::npos);
    ASSERT_TRUE(session_->DeleteObject(&bucketW_, &key));
    EXPECT_TRUE(session_->DeleteFolder(&bucketW_)) << Utf8(CString(LastDetail().c_str()));
    EXPECT_EQ(("\n" + Utf8(session_->ListAllFolders())).find("\n" + bucket_ + "\n"),
              std::string::npos);
}

TEST_F(Buckets, DeleteOfAMissingBucketRecordsTheServiceMessage) {
    const CString name = W(FreshBucketName("missing"));
    EXPECT_FALSE(session_->DeleteFolder(&name));
    EXPECT_EQ(LastCode(), kErrorCloudService);
    EXPECT_EQ(LastMessage(), u"Undefined error. ");
    EXPECT_NE(LastDetail().find(u"NoSuchBucket"), std::u16string::npos);
}

TEST_F(Buckets, FailedListingAnswersEmptyAndRecordsTheFailure) {
    velkora::test::FaultPlan plan;
    plan.fault = velkora::test::Fault::kInternalError;
    velkora::test::FaultProxy proxy(S3Server().endpoint, plan);
    // The fixture signed in before this, so the listing is the call that meets the proxy's fault.
    // Being declared after the proxy, the override is destroyed before it.
    const EndpointOverride override("http://127.0.0.1:" + std::to_string(proxy.Port()));
    // The answer here is empty, while a signed-out session answers "!!ERROR!!", so a caller needs
    // the recorded code to notice this failure.
    EXPECT_EQ(session_->ListAllFolders(), CString(u""));
    EXPECT_EQ(LastCode(), kErrorCloudService);
    EXPECT_EQ(LastDetail(), u"We encountered an internal error. Please try again.");
}

}  // namespace
}  // namespace velkora::test
