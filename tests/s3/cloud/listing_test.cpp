/*
 * Checks how a session lists a bucket and hands out the result one property at a time. A
 * successful fetch puts one page of keys into the session, and later lookups read that page by
 * name and index without asking the server, so a fetch must come before the lookups it is meant to
 * feed. Outcomes show in the returned value and in the shared error record, which a later session
 * call may overwrite. One test also taps the wire to see what was sent.
 */
#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cloud/results.h"
#include "cloud/vk_funcs.h"
#include "errors/plugin_error.h"
#include "platform/codepage.h"
#include "tests/s3/cloud/signed_in_session.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

class Listing : public SignedInSession {
protected:
    // Uploads through the session, writing each body over the same scratch file. The ASSERT leaves
    // only this helper, so the calling test goes on after a failed upload.
    void Put(const std::string& key, const std::string& content = "x") {
        WriteFile(Scratch("body"), content);
        const CString keyW = W(key), path = W(Scratch("body"));
        ASSERT_TRUE(session_->PostObject(&bucketW_, &keyW, &path, false))
            << Utf8(CString(LastDetail().c_str()));
    }
    // A null argument is passed on as null and not as an empty text, so a test can tell a
    // parameter left out from one given as u"".
    bool List(const char16_t* prefix = nullptr, const char16_t* delimiter = nullptr,
              const char16_t* maxKeys = nullptr, const CString* token = nullptr) {
        const CString prefixW(prefix), delimiterW(delimiter), maxKeysW(maxKeys);
        return session_->FetchFolderContents(&bucketW_, prefix ? &prefixW : nullptr,
                                             delimiter ? &delimiterW : nullptr,
                                             maxKeys ? &maxKeysW : nullptr, token);
    }
    std::string Ask(const char16_t* name, int32_t index = 0) {
        const CString nameW(name);
        return Utf8(session_->GetPropertyForFolderContent(&nameW, index));
    }
};

TEST_F(Listing, FolderCheck) {
    const CString empty(u"");
    EXPECT_FALSE(session_->FetchFolderContents(nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(LastCode(), kErrorInvalidParameterValue);
    EXPECT_EQ(LastDetail(), u"Folder ID cannot be empty.");
    EXPECT_FALSE(session_->FetchFolderContents(&empty, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(LastDetail(), u"Folder ID cannot be empty.");
}

TEST_F(Listing, PropertyChecks) {
    const CString empty(u"");
    EXPECT_EQ(session_->GetPropertyForFolderContent(nullptr, 0), CString(kResultError));
    EXPECT_EQ(LastCode(), kErrorInvalidParameterValue);
    EXPECT_EQ(LastDetail(), u"Property name cannot be empty.");
    EXPECT_EQ(session_->GetPropertyForFolderContent(&empty, 0), CString(kResultError));
    EXPECT_EQ(LastDetail(), u"Property name cannot be empty.");
    // A fresh session has nothing cached.
    EXPECT_EQ(Ask(u"count"), "0");
    // With nothing cached, count is still answered, but an object's property fails with its own
    // detail, distinct from the out-of-bounds one.
    EXPECT_EQ(Ask(u"key"), "!!ERROR!!");
    EXPECT_EQ(LastCode(), kErrorCloudService);
    EXPECT_EQ(LastDetail(), u"No folder contents to access.");
}

TEST_F(Listing, PagesThroughAllKeys) {
    std::set<std::string> expected;
    for (int i = 0; i < 1050; ++i) {
        const std::string key = "page/" + std::to_string(100000 + i);
        Put(key);
        expected.insert(key);
    }
    std::vector<std::string> seen;
    std::vector<int> pageSizes;
    CString token;
    bool first = true;
    for (;;) {
        ASSERT_TRUE(List(nullptr, nullptr, u"400", first ? nullptr : &token))
            << Utf8(CString(LastDetail().c_str()));
        first = false;
        const int count = std::stoi(Ask(u"count"));
        pageSizes.push_back(count);
        // The keys property ends each key with a newline, the last one too, so two keys a and b
        // take two newlines.
        std::string keys = Ask(u"keys");
        std::string joined;
        for (int i = 0; i < count; ++i) {
            seen.push_back(Ask(u"key", i));
            joined += seen.back() + "\n";
        }
        EXPECT_EQ(keys, joined);
        if (Ask(u"istruncated") == "false") {
            EXPECT_EQ(Ask(u"continuationtoken"), "");
            break;
        }
        ASSERT_EQ(Ask(u"istruncated"), "true");
        token = W(Ask(u"continuationtoken"));
        ASSERT_FALSE(token.IsEmpty());
        // Bounds the loop should the server keep handing out tokens; three pages are expected, as
        // 400 + 400 + 250 = 1050.
        ASSERT_LT(pageSizes.size(), 10u);
    }
    EXPECT_EQ(pageSizes, (std::vector<int>{400, 400, 250}));
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), expected);
    // The set hides repeats, so the plain count is compared as well: one key delivered on two
    // pages would give 1051 against 1050.
    EXPECT_EQ(seen.size(), expected.size());
}

TEST_F(Listing, ObjectProperties) {
    const std::string content(12345, 'z');
    Put("photos/2019/img.jpg", content);
    Put("readme", "");
    ASSERT_TRUE(List());
    EXPECT_EQ(Ask(u"count"), "2");
    EXPECT_EQ(Ask(u"keys"), "photos/2019/img.jpg\nreadme\n");
    EXPECT_EQ(Ask(u"key", 0), "photos/2019/img.jpg");
    EXPECT_EQ(Ask(u"size", 0), "12345");
    EXPECT_EQ(Ask(u"size", 1), "0");
    EXPECT_EQ(Ask(u"name", 0), "img.jpg");
    EXPECT_EQ(Ask(u"displayname", 1), "readme");
    EXPECT_EQ(Ask(u"isfolder", 0), "false");
    EXPECT_EQ(Ask(u"isfolder", 1), "false");
    EXPECT_EQ(Ask(u"storageclass", 0), "STANDARD");
    // An unknown name yields an empty text rather than the error text, so only the error record
    // tells it from a known property without a value, such as link, which records success.
    EXPECT_EQ(Ask(u"nosuchproperty", 0), "");
    EXPECT_EQ(LastCode(), kErrorInvalidParameterValue);
    EXPECT_EQ(LastDetail(), u"Unknown property name.");
    EXPECT_EQ(Ask(u"link", 0), "");
    EXPECT_EQ(LastMessage(), u"Success");
    // The ETag as the service sends it, quotation marks included.
    const std::string head = S3ToolOk({"head", bucket_, "photos/2019/img.jpg"});
    const std::string etag = Ask(u"etag", 0);
    // Needed before front() and the substr below: with fewer than two characters, size() - 2 would
    // wrap around.
    ASSERT_GE(etag.size(), 2u);
    EXPECT_EQ(etag.front(), '"');
    EXPECT_NE(head.find(etag.substr(1, etag.size() - 2)), std::string::npos) << head << etag;
    EXPECT_TRUE(std::regex_match(Ask(u"lastmodified", 0),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    // The owner is not asked for, so the service sends none.
    EXPECT_EQ(Ask(u"ownerid", 0), "");
    EXPECT_EQ(Ask(u"ownername", 0), "");
    // Two objects are cached, so 1 is the last valid index and 2 the first one beyond.
    EXPECT_EQ(Ask(u"key", 2), "!!ERROR!!");
    EXPECT_EQ(LastDetail(), u"Index out of bounds.");
    EXPECT_EQ(Ask(u"key", -1), "!!ERROR!!");
    EXPECT_EQ(LastDetail(), u"Index out of bounds.");
}

TEST_F(Listing, PrefixDelimiterAndPageSize) {
    for (const char* key : {"a.txt", "b.txt", "dir/c.txt", "dir/sub/d.txt", "other/e.txt"}) {
        Put(key);
    }
    ASSERT_TRUE(List(nullptr, u"/"));
    EXPECT_EQ(Ask(u"keys"), "a.txt\nb.txt\n");  // the common prefixes are not objects
    ASSERT_TRUE(List(u"dir/"));
    EXPECT_EQ(Ask(u"keys"), "dir/c.txt\ndir/sub/d.txt\n");
    // The delimiter counts only after the prefix: dir/c.txt has no further slash, while
    // dir/sub/d.txt does and is rolled up.
    ASSERT_TRUE(List(u"dir/", u"/"));
    EXPECT_EQ(Ask(u"keys"), "dir/c.txt\n");
    // Five keys are stored. Leading blanks and a plus sign are accepted and reading stops at the
    // first non-digit, so " 3abc" asks for 3; a number too large for 32 bits still lists all five.
    const struct {
        const char16_t* maxKeys;
        const char* count;
        const char* truncated;
    } pages[] = {
        {u"2", "2", "true"},
        {u" 3abc", "3", "true"},
        {u"99999999999", "5", "false"},
        {u"+4", "4", "true"},
    };
    for (const auto& page : pages) {
        ASSERT_TRUE(List(nullptr, nullptr, page.maxKeys)) << Utf8(CString(LastDetail().c_str()));
        EXPECT_EQ(Ask(u"count"), page.count);
        EXPECT_EQ(Ask(u"istruncated"), page.truncated);
    }
}

// Every listing carries a maximum: 1000 without a page size, else the text read as the C runtime
// reads a number; a listing with the folder alone sends nothing else. A page size of 0 or less
// is refused unsent: the service would answer an empty, complete page.
TEST_F(Listing, PageSizeOnTheWire) {
    // An empty text counts as no page size, while a lone blank is read as the number 0 and
    // refused. Numbers beyond 32 bits are clamped, 99999999999 to 2147483647; the large negative
    // one stays below 1 and is refused.
    const struct {
        const char16_t* maxKeys;
        const char* sent;  // null: refused
    } rows[] = {
        {nullptr, "max-keys=1000"}, {u"", "max-keys=1000"},
        {u"25", "max-keys=25"},     {u" 25x", "max-keys=25"},
        {u"1", "max-keys=1"},       {u"99999999999", "max-keys=2147483647"},
        {u"abc", nullptr},          {u"0", nullptr},
        {u"-5", nullptr},           {u" ", nullptr},
        {u"-99999999999", nullptr},
    };
    for (const auto& row : rows) {
        // Made anew for each row and before the fetch, so its heads belong to this request alone.
        const WireTap tap;
        const bool listed = List(nullptr, nullptr, row.maxKeys);
        const auto heads = tap.Heads();
        if (row.sent == nullptr) {
            EXPECT_FALSE(listed);
            EXPECT_EQ(LastCode(), kErrorInvalidParameterValue);
            EXPECT_EQ(LastDetail(), u"Max keys must be a positive number.");
            EXPECT_TRUE(heads.empty());
            continue;
        }
        EXPECT_TRUE(listed);
        ASSERT_EQ(heads.size(), 1u);
        const std::string requestLine = heads[0].substr(0, heads[0].find('\r'));
        // The characters around the parameter matter: without the closing one, max-keys=1 would
        // also match max-keys=1000. A blank closes the last parameter, ahead of the HTTP version.
        EXPECT_TRUE(
            std::regex_search(requestLine, std::regex(std::string("[?&]") + row.sent + "[& ]")))
            << requestLine;
        for (const char* absent : {"prefix=", "delimiter=", "continuation-token="}) {
            EXPECT_EQ(requestLine.find(absent), std::string::npos) << requestLine;
        }
    }
}

TEST_F(Listing, EmptyResultEmptiesTheCacheAndAFailureKeepsIt) {
    Put("one");
    ASSERT_TRUE(List());
    ASSERT_EQ(Ask(u"count"), "1");
    ASSERT_TRUE(List(u"no-such-prefix/"));
    EXPECT_EQ(Ask(u"count"), "0");
    EXPECT_EQ(Ask(u"keys"), "");
    EXPECT_EQ(Ask(u"key"), "!!ERROR!!");
    EXPECT_EQ(LastDetail(), u"No folder contents to access.");

    ASSERT_TRUE(List());
    // No bucket was created under this name, so the fetch fails at the service, and the page from
    // the fetch before it stays readable.
    const CString missing = W(FreshBucketName("missing"));
    EXPECT_FALSE(session_->FetchFolderContents(&missing, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(LastCode(), kErrorCloudService);
    EXPECT_NE(LastDetail().find(u"NoSuchBucket"), std::u16string::npos);
    EXPECT_EQ(Ask(u"count"), "1");
    EXPECT_EQ(Ask(u"key"), "one");
}

TEST_F(Listing, CacheOutlivesDeletion) {
    Put("gone");
    ASSERT_TRUE(List());
    const CString key(u"gone");
    ASSERT_TRUE(session_->DeleteObject(&bucketW_, &key));
    EXPECT_EQ(Ask(u"key"), "gone");
}

}  // namespace
}  // namespace velkora::test
