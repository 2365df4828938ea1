/*
 * Feeds literal XML bodies to the parsers and checks the filled results, and compares the one
 * document that is built with its exact text. The list parsers return a success flag and write
 * into a result passed by the caller, while the error parser returns an optional. Most listing
 * tests wrap their fragments with ListPage and Contents, which paste text in unchanged. Tests use
 * a fresh result for each parse, so values from one body can't satisfy the checks of another.
 */
#include "sdk/src/xml.h"

#include <gtest/gtest.h>

namespace {

using Aws::Internal::BuildCreateBucketConfigurationXml;
using Aws::Internal::IsCopyObjectResult;
using Aws::Internal::ParseErrorBody;
using Aws::Internal::ParseListBuckets;
using Aws::Internal::ParseListObjectsV2;
using Aws::S3::Model::ListBucketsResult;
using Aws::S3::Model::ListObjectsV2Result;
using Aws::S3::Model::ObjectStorageClass;

// A complete attribute with its quotes, meant to be pasted inside a start tag after a space.
constexpr char kS3Namespace[] = "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"";

// Both arguments go in as raw XML, so a test can pass malformed or repeated elements. KeyCount
// stays 1 whatever the contents hold; the page with two objects relies on the parser counting
// Contents elements instead. With the default tail the page has no IsTruncated element.
std::string ListPage(const std::string& contents, const std::string& tail = "") {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListBucketResult ") +
           kS3Namespace + "><Name>b</Name><Prefix></Prefix><KeyCount>1</KeyCount>" +
           "<MaxKeys>1000</MaxKeys>" + contents + tail + "</ListBucketResult>";
}

// The key is not escaped here. Callers pass it as XML text, so a key with an ampersand must arrive
// as &amp;amp; or the page stops being well formed.
std::string Contents(const std::string& key, const std::string& storageClass = "STANDARD") {
    return "<Contents><Key>" + key +
           "</Key><LastModified>2009-10-12T17:50:30.000Z</LastModified>"
           "<ETag>&quot;fba9dede5f27731c9771645a39863328&quot;</ETag><Size>434234</Size>"
           "<StorageClass>" +
           storageClass + "</StorageClass></Contents>";
}

TEST(ParseListBuckets, NamesAndCreationDatesInOrder) {
    // The two creation dates differ in form, one with fractional seconds and one without.
    const std::string body = std::string("<ListAllMyBucketsResult ") + kS3Namespace +
                             "><Owner><ID>abc</ID><DisplayName>me</DisplayName></Owner><Buckets>"
                             "<Bucket><Name>alpha</Name><CreationDate>2019-01-02T03:04:05.000Z"
                             "</CreationDate></Bucket><Bucket><Name>beta</Name>"
                             "<CreationDate>2020-01-01T00:00:00Z</CreationDate></Bucket>"
                             "</Buckets></ListAllMyBucketsResult>";
    ListBucketsResult result;
    ASSERT_TRUE(ParseListBuckets(body, result));
    // The fatal form of the check stops the test here, before the indexing below could read past
    // the end of a short list.
    ASSERT_EQ(result.GetBuckets().size(), 2u);
    EXPECT_EQ(result.GetBuckets()[0].GetName(), "alpha");
    EXPECT_EQ(result.GetBuckets()[1].GetName(), "beta");
    // 2019-01-02T03:04:05Z is 1546398245 seconds after the epoch, so the expected value is that
    // times 1000.
    EXPECT_EQ(result.GetBuckets()[0].GetCreationDate().Millis(), 1546398245000);
    EXPECT_EQ(result.GetOwner().GetDisplayName(), "me");
}

TEST(ParseListBuckets, NoBucketsAndForeignOrMissingNamespace) {
    // The first body has a self-closing Buckets element and no namespace, which must count as
    // success with an empty list. The second puts a prefix bound to an unrelated namespace on
    // every element, so matching has to go by local name.
    const char* bodies[] = {
        "<ListAllMyBucketsResult><Buckets/></ListAllMyBucketsResult>",
        "<x:ListAllMyBucketsResult xmlns:x=\"urn:other\"><x:Buckets><x:Bucket><x:Name>n"
        "</x:Name></x:Bucket></x:Buckets></x:ListAllMyBucketsResult>",
    };
    ListBucketsResult empty;
    ASSERT_TRUE(ParseListBuckets(bodies[0], empty));
    EXPECT_TRUE(empty.GetBuckets().empty());
    ListBucketsResult prefixed;
    ASSERT_TRUE(ParseListBuckets(bodies[1], prefixed));
    ASSERT_EQ(prefixed.GetBuckets().size(), 1u);
    EXPECT_EQ(prefixed.GetBuckets()[0].GetName(), "n");
}

TEST(ParseListObjectsV2, EveryFieldOfAnObject) {
    // The size is 5 * 2^30 bytes, which does not fit in 32 bits, so a narrower integer anywhere on
    // the way would fail the size check.
    const std::string body = ListPage(
        "<Contents><Key>photos/2019/img.jpg</Key>"
        "<LastModified>2009-10-12T17:50:30.000Z</LastModified>"
        "<ETag>&quot;fba9dede5f27731c9771645a39863328&quot;</ETag><Size>5368709120</Size>"
        "<Owner><ID>75aa57f09aa0c8caeab4f8c24e99d10f8e7faeebf76c078efc7c6caea54ba06a</ID>"
        "<DisplayName>mtd@amazon.com</DisplayName></Owner>"
        "<StorageClass>STANDARD_IA</StorageClass></Contents>",
        "<IsTruncated>false</IsTruncated>");
    ListObjectsV2Result result;
    ASSERT_TRUE(ParseListObjectsV2(body, result));
    ASSERT_EQ(result.GetContents().size(), 1u);
    const auto& object = result.GetContents()[0];
    EXPECT_EQ(object.GetKey(), "photos/2019/img.jpg");
    // The entities are decoded, but the quotation marks themselves stay part of the ETag.
    EXPECT_EQ(object.GetETag(), "\"fba9dede5f27731c9771645a39863328\"");
    EXPECT_EQ(object.GetSize(), 5368709120LL);
    EXPECT_EQ(object.GetLastModified().Millis(), 1255369830000);
    EXPECT_EQ(object.GetStorageClass(), ObjectStorageClass::STANDARD_IA);
    EXPECT_EQ(object.GetOwner().GetDisplayName(), "mtd@amazon.com");
    EXPECT_EQ(object.GetOwner().GetID(),
              "75aa57f09aa0c8caeab4f8c24e99d10f8e7faeebf76c078efc7c6caea54ba06a");
    EXPECT_FALSE(result.GetIsTruncated());
    EXPECT_EQ(result.GetNextContinuationToken(), "");
}

TEST(ParseListObjectsV2, WithoutOwnerTheOwnerIsEmpty) {
    ListObjectsV2Result result;
    // Contents writes no Owner element, and the getters must then give empty strings while the
    // object is still accepted.
    ASSERT_TRUE(ParseListObjectsV2(ListPage(Contents("k")), result));
    ASSERT_EQ(result.GetContents().size(), 1u);
    EXPECT_EQ(result.GetContents()[0].GetOwner().GetID(), "");
    EXPECT_EQ(result.GetContents()[0].GetOwner().GetDisplayName(), "");
}

TEST(ParseListObjectsV2, EveryStorageClassAndAnUnknownOne) {
    const std::pair<const char*, ObjectStorageClass> classes[] = {
        {"STANDARD", ObjectStorageClass::STANDARD},
        {"REDUCED_REDUNDANCY", ObjectStorageClass::REDUCED_REDUNDANCY},
        {"GLACIER", ObjectStorageClass::GLACIER},
        {"STANDARD_IA", ObjectStorageClass::STANDARD_IA},
        {"ONEZONE_IA", ObjectStorageClass::ONEZONE_IA},
        {"INTELLIGENT_TIERING", ObjectStorageClass::INTELLIGENT_TIERING},
        {"DEEP_ARCHIVE", ObjectStorageClass::DEEP_ARCHIVE},
        {"GLACIER_IR", ObjectStorageClass::GLACIER_IR},
        {"", ObjectStorageClass::NOT_SET},
    };
    // The empty name yields a StorageClass element without text, which maps to NOT_SET like a
    // missing element.
    for (const auto& [name, value] : classes) {
        ListObjectsV2Result result;
        ASSERT_TRUE(ParseListObjectsV2(ListPage(Contents("k", name)), result)) << name;
        EXPECT_EQ(result.GetContents()[0].GetStorageClass(), value) << name;
    }
    // An unlisted name must not fail the page. The enum value it gets has to map back to the
    // original text, so the name survives a round trip through the mapper.
    ListObjectsV2Result future;
    ASSERT_TRUE(ParseListObjectsV2(ListPage(Contents("k", "FUTURE_CLASS")), future));
    EXPECT_EQ(Aws::S3::Model::ObjectStorageClassMapper::GetNameForObjectStorageClass(
                  future.GetContents()[0].GetStorageClass()),
              "FUTURE_CLASS");
    // With only a key present, the storage class falls back to NOT_SET and the size to 0.
    ListObjectsV2Result none;
    ASSERT_TRUE(ParseListObjectsV2(ListPage("<Contents><Key>k</Key></Contents>"), none));
    EXPECT_EQ(none.GetContents()[0].GetStorageClass(), ObjectStorageClass::NOT_SET);
    EXPECT_EQ(none.GetContents()[0].GetSize(), 0);
}

TEST(ParseListObjectsV2, TruncatedPageKeepsItsTokenAndDropsCommonPrefixes) {
    // The CommonPrefixes element sits between the two objects, so the parser has to step over it
    // and go on to b. Its nested Prefix must not turn into an object.
    const std::string body = ListPage(
        Contents("a") + "<CommonPrefixes><Prefix>dir/</Prefix></CommonPrefixes>" + Contents("b"),
        "<IsTruncated>true</IsTruncated>"
        "<NextContinuationToken>1ueGcxLPRx1Tr/XYExHnhbYLgveDs2J/wm36Hy4vbOwM+=</"
        "NextContinuationToken>");
    ListObjectsV2Result result;
    ASSERT_TRUE(ParseListObjectsV2(body, result));
    ASSERT_EQ(result.GetContents().size(), 2u);
    EXPECT_EQ(result.GetContents()[0].GetKey(), "a");
    EXPECT_EQ(result.GetContents()[1].GetKey(), "b");
    EXPECT_TRUE(result.GetIsTruncated());
    // Slashes, plus and equals signs in the token must come back unchanged, since the token is
    // sent again to fetch the next page.
    EXPECT_EQ(result.GetNextContinuationToken(), "1ueGcxLPRx1Tr/XYExHnhbYLgveDs2J/wm36Hy4vbOwM+=");
}

TEST(ParseListObjectsV2, KeysKeepEntitiesBlanksAndNonAscii) {
    // Each pair holds the XML text and the decoded key. The second mixes a hexadecimal and a
    // decimal reference: &#26412; is U+672C, in UTF-8 the bytes E6 9C AC. The blank keys fail if
    // the parser trims or drops whitespace-only text. Carriage return and line feed are written as
    // references because XML turns a literal pair into a single line feed.
    const std::pair<const char*, const char*> keys[] = {
        {"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;", "a & b <c> \"d\" 'e'"},
        {"&#x65E5;&#26412;/caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC/caf\xC3\xA9"},
        {" ", " "},
        {"  lead and trail  ", "  lead and trail  "},
        {"<![CDATA[x<y]]>", "x<y"},
        {"line&#13;&#10;break", "line\r\nbreak"},
    };
    for (const auto& [xml, key] : keys) {
        ListObjectsV2Result result;
        ASSERT_TRUE(ParseListObjectsV2(ListPage(Contents(xml)), result)) << xml;
        EXPECT_EQ(result.GetContents()[0].GetKey(), key) << xml;
    }
}

TEST(ParseListObjectsV2, ForeignNamespacePrefixParses) {
    // The prefix is on nested and top-level elements alike, so the size, the truncation flag and
    // the token each show that prefixed names are matched at their own level.
    const std::string body =
        "<s3:ListBucketResult xmlns:s3=\"urn:elsewhere\"><s3:Contents><s3:Key>k</s3:Key>"
        "<s3:Size>7</s3:Size></s3:Contents><s3:IsTruncated>true</s3:IsTruncated>"
        "<s3:NextContinuationToken>t</s3:NextContinuationToken></s3:ListBucketResult>";
    ListObjectsV2Result result;
    ASSERT_TRUE(ParseListObjectsV2(body, result));
    ASSERT_EQ(result.GetContents().size(), 1u);
    EXPECT_EQ(result.GetContents()[0].GetSize(), 7);
    EXPECT_TRUE(result.GetIsTruncated());
    EXPECT_EQ(result.GetNextContinuationToken(), "t");
}

TEST(ParseListObjectsV2, MalformedAnswersFalseAndLeavesTheResult) {
    // Covers text that is not XML, an unclosed document, wrong roots and bad sizes. The size of
    // twenty nines is above the signed 64-bit maximum of about 9.22 * 10^18. The last body needs
    // its explicit length, 18 + 1 + 19 = 38, because otherwise the string would end at the
    // embedded null and only repeat the unclosed case.
    const std::string bodies[] = {
        "",
        "not xml",
        "<ListBucketResult><Contents><Key>k</Key>",
        "<ListAllMyBucketsResult/>",
        "<Error><Code>NoSuchBucket</Code></Error>",
        ListPage("<Contents><Key>k</Key><Size>-1</Size></Contents>"),
        ListPage("<Contents><Key>k</Key><Size>12x</Size></Contents>"),
        ListPage("<Contents><Key>k</Key><Size>99999999999999999999</Size></Contents>"),
        std::string("<ListBucketResult>\0</ListBucketResult>", 38),
    };
    for (const std::string& body : bodies) {
        ListObjectsV2Result result;
        // The marker is set before parsing, so a parser that clears or fills the token and then
        // fails is caught.
        result.SetNextContinuationToken("before");
        EXPECT_FALSE(ParseListObjectsV2(body, result)) << body;
        EXPECT_EQ(result.GetNextContinuationToken(), "before");
    }
}

TEST(ParseErrorBody, CodeAndMessageWithOrWithoutMessage) {
    // Resource and RequestId are extra elements that must not disturb the code and message.
    const auto full = ParseErrorBody(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>NoSuchKey</Code>"
        "<Message>The resource you requested does not exist</Message>"
        "<Resource>/mybucket/myfoto.jpg</Resource><RequestId>4442587FB7D0A2F9</RequestId></Error>");
    // Stops the test on an empty optional, which the lines below would otherwise dereference.
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->code, "NoSuchKey");
    EXPECT_EQ(full->message, "The resource you requested does not exist");

    // An empty Message element and, in the next body, a missing one both give an empty message;
    // the code alone is enough for a value.
    const auto ceph = ParseErrorBody(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>NoSuchBucket</Code>"
        "<Message></Message><BucketName>b</BucketName><RequestId>tx0</RequestId></Error>");
    ASSERT_TRUE(ceph.has_value());
    EXPECT_EQ(ceph->code, "NoSuchBucket");
    EXPECT_EQ(ceph->message, "");

    const auto bare = ParseErrorBody("<Error><Code>SlowDown</Code></Error>");
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->message, "");
}

TEST(ParseErrorBody, AnythingButAnErrorRootIsNothing) {
    // The third body has a readable code but an unclosed root, so a partial document yields
    // nothing rather than the code found so far. The last one is bytes that are not valid UTF-8.
    const char* bodies[] = {"", "<html><body>Bad Gateway</body></html>", "<Error><Code>x</Code>",
                            "<ListBucketResult/>", "\xFF\xFE<"};
    for (const char* body : bodies) EXPECT_FALSE(ParseErrorBody(body).has_value()) << body;
}

TEST(IsCopyObjectResult, OnlyAWholeCopyObjectResultDocument) {
    // The service may send blanks to keep a long copy's connection open before the document.
    EXPECT_TRUE(IsCopyObjectResult(
        "  \n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CopyObjectResult "
        "xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><LastModified>2009-10-28T22:32:00Z"
        "</LastModified><ETag>\"9b2cf535f27731c974343645a3985328\"</ETag></CopyObjectResult>"));
    // The second body has the right root but breaks off inside the ETag, so seeing the root's
    // start tag is not enough. The Error body matters because a copy can fail after a success
    // status was already sent.
    const char* bodies[] = {"", "<?xml version=\"1.0\"?><CopyObjectResult><ETag>\"9b2c",
                            "<Error><Code>InternalError</Code></Error>",
                            "<html><body>OK</body></html>", "not xml"};
    for (const char* body : bodies) EXPECT_FALSE(IsCopyObjectResult(body)) << body;
}

TEST(BuildCreateBucketConfigurationXml, TheDocumentWithEscapedText) {
    EXPECT_EQ(BuildCreateBucketConfigurationXml("eu-west-1"),
              "<CreateBucketConfiguration xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
              "<LocationConstraint>eu-west-1</LocationConstraint></CreateBucketConfiguration>");
    // All five special characters are replaced. The ampersand must not be escaped after the
    // others, or &lt; would become &amp;lt; in the output.
    EXPECT_EQ(BuildCreateBucketConfigurationXml("a<b>&\"'"),
              "<CreateBucketConfiguration xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
              "<LocationConstraint>a&lt;b&gt;&amp;&quot;&apos;</LocationConstraint>"
              "</CreateBucketConfiguration>");
}

}  // namespace
