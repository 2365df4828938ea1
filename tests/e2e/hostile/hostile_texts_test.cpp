// Hostile texts through a live session of the loaded module: keys and folder names with line
// breaks, URL syntax ("?", "#", "%", "&", "@"), dot segments and doubled slashes, and keys of the
// greatest length. A key is stored exactly as given (checked with the independent client), a
// text that cannot be sent fails cleanly, and every request goes only where it should: a proxy
// in front of the gateway records what reached the wire.
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/utf.h"
#include "tests/e2e/plugin/module_test.h"
#include "tests/support/fault_proxy.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

namespace fs = std::filesystem;

const std::u16string kOk = u"0";
const std::u16string kError = u"!!ERROR!!";
// Stands for the name of a second folder of the test, which no request may touch.
const std::u16string kSiblingMark = u"{sibling}";
const std::u16string kFolderMark = u"{folder}";

std::u16string Wide(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// RFC 3986 percent-encoding of the UTF-8 form: what a correct client puts in the request path.
std::string PathEncoded(const std::u16string& text, bool keepSlash) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : fmhost::Utf16ToUtf8(text)) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
            (keepSlash && c == '/')) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

std::u16string Replaced(std::u16string text, const std::u16string& mark, const std::u16string& by) {
    for (size_t at = text.find(mark); at != std::u16string::npos; at = text.find(mark, at)) {
        text.replace(at, mark.size(), by);
        at += by.size();
    }
    return text;
}

// "PUT /a/b?x HTTP/1.1" → "/a/b?x".
std::string RequestTarget(const std::string& head) {
    const std::string line = head.substr(0, head.find("\r\n"));
    const size_t first = line.find(' ');
    const size_t last = line.rfind(' ');
    return first == std::string::npos || last <= first ? std::string()
                                                       : line.substr(first + 1, last - first - 1);
}

std::string PathOf(const std::string& target) {
    return target.substr(0, target.find('?'));
}

std::string Lower(const std::string& text) {
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The value of the header in a request head, empty when it has none.
std::string HeaderValue(const std::string& head, const std::string& name) {
    const std::string marker = "\r\n" + name + ":";
    const size_t at = Lower(head).find(marker);
    if (at == std::string::npos) return std::string();
    const size_t begin = head.find_first_not_of(' ', at + marker.size());
    return head.substr(begin, head.find("\r\n", begin) - begin);
}

bool HasInjectedHeader(const std::string& head) {
    return Lower(head).find("\r\nx-injected") != std::string::npos;
}

class HostileTexts : public ModuleTest {
protected:
    void SetUp() override {
        server_ = &S3Server();
        ModuleTest::SetUp();
        char pattern[] = "/tmp/velkora-hostile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch_ = pattern;
        folder_ = Wide(FreshBucketName("hostile"));
        sibling_ = Wide(FreshBucketName("sibling"));
        proxy_ = std::make_unique<velkora::test::FaultProxy>(server_->endpoint,
                                                             velkora::test::FaultPlan{});
        setenv("AWS_ENDPOINT_URL", proxy_->Endpoint().c_str(), 1);
        StartSession();
        ASSERT_EQ(Answer("VELK_UseCredentials", SignIn(u"region=" + Wide(server_->region))), kOk);
        ASSERT_EQ(Answer("VELK_CreateFolder", Texts({folder_})), kOk);
        ASSERT_EQ(Answer("VELK_CreateFolder", Texts({sibling_})), kOk);
    }

    void TearDown() override {
        setenv("AWS_ENDPOINT_URL", server_->endpoint.c_str(), 1);
        proxy_.reset();
        fs::remove_all(scratch_);
        ModuleTest::TearDown();
    }

    fmhost::ParameterVector SignIn(const std::u16string& options) const {
        return Texts({u"s3", Wide(server_->accessKeyId), Wide(server_->secretKey), options});
    }

    std::u16string WithNames(const std::u16string& text) const {
        return Replaced(Replaced(text, kSiblingMark, sibling_), kFolderMark, folder_);
    }

    // The heads that reached the proxy since `from` heads had.
    std::vector<std::string> HeadsSince(size_t from) const {
        const std::vector<std::string> heads = proxy_->RequestHeads();
        return std::vector<std::string>(heads.begin() + static_cast<long>(from), heads.end());
    }

    std::string LocalFile(const std::string& name, const std::string& content) const {
        const std::string path = scratch_ + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static S3ToolRun Tool(const std::vector<std::string>& arguments) {
        return RunS3Tool(arguments);
    }

    std::u16string Property(const std::u16string& name) {
        fmhost::ParameterVector parameters;
        parameters.AddText(name).AddNumber(0);
        return Answer("VELK_GetPropertyForFolderContent", parameters);
    }

    // Both folders hold nothing: no request put an object anywhere it should not be.
    void ExpectFoldersEmpty() {
        for (const std::u16string& folder : {folder_, sibling_}) {
            const S3ToolRun listing = Tool({"ls", fmhost::Utf16ToUtf8(folder)});
            EXPECT_EQ(listing.exitCode, 0) << listing.err;
            EXPECT_EQ(listing.out, "") << "objects left in " << Printable(folder);
        }
    }

    const S3ServerEnv* server_ = nullptr;
    std::unique_ptr<velkora::test::FaultProxy> proxy_;
    std::string scratch_;
    std::u16string folder_;
    std::u16string sibling_;
};

const std::u16string kLongestKey(1024, u'k');

struct KeyCase {
    const char* name;
    std::u16string key;     // {sibling} stands for the second folder's name
    std::u16string stored;  // the key the service holds; empty: the key itself
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileKeys : public HostileTexts, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HostileKeys, AreStoredExactlyAndStayInTheirFolder) {
    const std::u16string key = WithNames(GetParam().key);
    const std::u16string stored = GetParam().stored.empty() ? key : GetParam().stored;
    const std::string storedUtf8 = fmhost::Utf16ToUtf8(stored);
    const std::string folder = fmhost::Utf16ToUtf8(folder_);
    const std::string content = std::string("hostile key ") + GetParam().name + "\r\n";
    const std::string upload = LocalFile("upload", content);

    const size_t before = proxy_->RequestHeads().size();
    ASSERT_EQ(Answer("VELK_PostObject", Texts({folder_, key, Wide(upload)})), kOk)
        << Printable(LastErrorText());
    const std::vector<std::string> heads = HeadsSince(before);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(RequestTarget(heads[0]), "/" + folder + "/" + PathEncoded(stored, true))
        << "no part of the key became a query, a fragment or another path";
    EXPECT_FALSE(HasInjectedHeader(heads[0]));

    // The independent client finds the object under exactly that key, with its content.
    const S3ToolRun head = Tool({"head", folder, storedUtf8});
    EXPECT_EQ(head.exitCode, 0) << head.err;
    const std::string checked = scratch_ + "/checked";
    EXPECT_EQ(Tool({"get", folder, storedUtf8, checked}).exitCode, 0);
    EXPECT_EQ(Content(checked), content);

    // The module's own listing and download give the key and the content back.
    ASSERT_EQ(Answer("VELK_FetchFolderContents", Texts({folder_})), kOk);
    EXPECT_EQ(Property(u"count"), u"1");
    EXPECT_EQ(Property(u"key"), stored);
    const std::string download = scratch_ + "/download";
    EXPECT_EQ(Answer("VELK_GetObject", Texts({folder_, key, Wide(download)})), kOk);
    EXPECT_EQ(Content(download), content);

    // The key travels in the copy-source header too.
    const size_t beforeCopy = proxy_->RequestHeads().size();
    const std::u16string copy = (u"copy~" + key).substr(0, kLongestKey.size());
    const std::u16string storedCopy = (u"copy~" + stored).substr(0, kLongestKey.size());
    EXPECT_EQ(Answer("VELK_CopyObject", Texts({folder_, key, folder_, copy})), kOk)
        << Printable(LastErrorText());
    for (const std::string& copyHead : HeadsSince(beforeCopy)) {
        EXPECT_EQ(HeaderValue(copyHead, "x-amz-copy-source"),
                  folder + "/" + PathEncoded(stored, true));
        EXPECT_FALSE(HasInjectedHeader(copyHead));
    }
    EXPECT_EQ(Tool({"head", folder, fmhost::Utf16ToUtf8(storedCopy)}).exitCode, 0);

    EXPECT_EQ(Answer("VELK_DeleteObject", Texts({folder_, key})), kOk);
    EXPECT_EQ(Answer("VELK_DeleteObject", Texts({folder_, copy})), kOk);
    ExpectFoldersEmpty();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HostileKeys,
    ::testing::Values(
        KeyCase{"LineFeed", u"line\nfeed", u""},
        KeyCase{"CarriageReturn", u"carriage\rreturn", u""},
        KeyCase{"HeaderLine", u"crlf\r\nX-Injected: yes", u""},
        KeyCase{"QueryMark", u"what?x=1", u""}, KeyCase{"Fragment", u"hash#frag", u""},
        KeyCase{"Percent", u"100%25%zz%", u""}, KeyCase{"Ampersand", u"a&b=c&", u""},
        KeyCase{"PlusAndSpace", u"a+b c", u""},
        KeyCase{"DotDotIntoTheSibling", u"../{sibling}/x", u""},
        KeyCase{"DotSegments", u"a/./b/../c", u""}, KeyCase{"DoubleSlash", u"double//slash", u""},
        KeyCase{"LeadingSlash", u"/leading", u""}, KeyCase{"LongestKey", kLongestKey, u""},
        KeyCase{"Everything", u"m ?#%&\r\n../ //@x", u""},
        KeyCase{"Unicode", u"\u65E5\u672C/\u043A\u043B\u044E\u0447/\U0001F600", u""},
        // Not representable in 8-bit text: the code page's default character.
        KeyCase{"UnpairedSurrogate",
                u"a\xD800"
                u"b",
                u"a?b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileTexts, AKeyPastTheLongestFailsCleanly) {
    const std::string upload = LocalFile("upload", "too long");
    EXPECT_EQ(Answer("VELK_PostObject", Texts({folder_, kLongestKey + u"k", Wide(upload)})),
              kError);
    EXPECT_EQ(LastErrorNumber(), u"-17000");
    ExpectFoldersEmpty();
}

struct FolderCase {
    const char* name;
    std::u16string folder;  // {folder} and {sibling} stand for the test's two folders
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileFolders : public HostileTexts, public ::testing::WithParamInterface<FolderCase> {};

// A folder name is one path segment, whatever it holds: it is refused by the service or fails
// before it is sent, and nothing reaches another folder or another host.
TEST_P(HostileFolders, FailCleanlyAndGoNowhereElse) {
    const std::u16string folder = WithNames(GetParam().folder);
    const std::string upload = LocalFile("upload", "content");
    const size_t before = proxy_->RequestHeads().size();

    EXPECT_EQ(Answer("VELK_CreateFolder", Texts({folder})), kError);
    EXPECT_EQ(Answer("VELK_PostObject", Texts({folder, u"x", Wide(upload)})), kError);
    EXPECT_EQ(Answer("VELK_FetchFolderContents", Texts({folder})), kError);
    EXPECT_EQ(LastErrorNumber(), u"-17000");
    const std::string segment = "/" + PathEncoded(folder, false);
    for (const std::string& head : HeadsSince(before)) {
        const std::string path = PathOf(RequestTarget(head));
        EXPECT_EQ(path.substr(0, segment.size()), segment) << head;
        EXPECT_TRUE(path.size() == segment.size() || path[segment.size()] == '/') << head;
        EXPECT_FALSE(HasInjectedHeader(head));
    }

    // As the source of a copy the name is one segment of the copy-source header.
    const size_t beforeCopy = proxy_->RequestHeads().size();
    EXPECT_EQ(Answer("VELK_CopyObject", Texts({folder, u"x", folder_, u"copy"})), kError);
    for (const std::string& head : HeadsSince(beforeCopy)) {
        EXPECT_EQ(PathOf(RequestTarget(head)), "/" + fmhost::Utf16ToUtf8(folder_) + "/copy");
        EXPECT_EQ(HeaderValue(head, "x-amz-copy-source"), PathEncoded(folder, false) + "/x");
        EXPECT_FALSE(HasInjectedHeader(head));
    }

    const S3ToolRun folders = Tool({"ls"});
    EXPECT_EQ(folders.out.find(fmhost::Utf16ToUtf8(folder) + "\n"), std::string::npos);
    ExpectFoldersEmpty();
}

INSTANTIATE_TEST_SUITE_P(Folders, HostileFolders,
                         ::testing::Values(FolderCase{"HeaderLine", u"bad\r\nX-Injected: 1"},
                                           FolderCase{"LineFeed", u"line\nfeed"},
                                           FolderCase{"Slash", u"{folder}/{sibling}"},
                                           FolderCase{"DotDot", u"{folder}/../{sibling}"},
                                           FolderCase{"OtherHost", u"user@127.0.0.2:9"},
                                           FolderCase{"QueryMark", u"{sibling}?x=1"},
                                           FolderCase{"Fragment", u"{sibling}#frag"},
                                           FolderCase{"Percent", u"{sibling}%2Fx"},
                                           FolderCase{"Dots", u".."}),
                         [](const auto& info) { return std::string(info.param.name); });

// A source folder "A/B" names no folder: the copy must not read object "B/x" of folder A.
TEST_F(HostileTexts, ASlashInTheSourceFolderDoesNotReachIntoAnotherFolder) {
    const std::string seed = LocalFile("seed", "seed");
    const std::string inner = fmhost::Utf16ToUtf8(sibling_) + "/x";
    ASSERT_EQ(Tool({"put", fmhost::Utf16ToUtf8(folder_), inner, seed}).exitCode, 0);
    EXPECT_EQ(Answer("VELK_CopyObject", Texts({folder_ + u"/" + sibling_, u"x", folder_, u"copy"})),
              kError);
    EXPECT_NE(Tool({"head", fmhost::Utf16ToUtf8(folder_), "copy"}).exitCode, 0);
    EXPECT_EQ(Tool({"rm", fmhost::Utf16ToUtf8(folder_), inner}).exitCode, 0);
    ExpectFoldersEmpty();
}

// Stands for "127.0.0.1:PORT" of a second recording proxy: the host a region text would send the
// requests to if it were used as part of the service's host name.
const std::u16string kElsewhereMark = u"{elsewhere}";

class HostileRegions : public HostileTexts,
                       public ::testing::WithParamInterface<const char16_t*> {};

// A region text that is more than letters, digits and hyphens is refused before any request, in
// the sign-in (which it ends) and as the region of a new folder. The calls are made first through
// the recording proxy, and only once they are seen to send nothing again without an endpoint
// setting, where the text could pick the host: nothing reaches the host it names (a loopback
// proxy here) nor any other.
TEST_P(HostileRegions, AreRefusedAndReachNoHost) {
    velkora::test::FaultProxy elsewhere(server_->endpoint, velkora::test::FaultPlan{});
    const std::u16string region =
        Replaced(GetParam(), kElsewhereMark, Wide("127.0.0.1:" + std::to_string(elsewhere.Port())));
    const std::u16string refused = u"Invalid Parameter value(s)\rRegion is invalid.";
    const std::u16string signedOut = u"Undefined error. \rInvalid service module specified";
    const std::string upload = LocalFile("upload", "content");
    const size_t before = proxy_->RequestHeads().size();
    for (const bool throughProxy : {true, false}) {
        SCOPED_TRACE(throughProxy ? "through the proxy" : "without an endpoint setting");
        if (!throughProxy) unsetenv("AWS_ENDPOINT_URL");
        ASSERT_EQ(Answer("VELK_UseCredentials", SignIn(u"region=" + region)), kError);
        ASSERT_EQ(LastErrorText(), refused);
        ASSERT_EQ(Answer("VELK_PostObject", Texts({folder_, u"x", Wide(upload)})), kError);
        ASSERT_EQ(LastErrorText(), signedOut);
        ASSERT_EQ(Answer("VELK_FetchFolderContents", Texts({folder_})), kError);
        ASSERT_EQ(LastErrorText(), signedOut);
        setenv("AWS_ENDPOINT_URL", proxy_->Endpoint().c_str(), 1);
        ASSERT_EQ(Answer("VELK_UseCredentials", SignIn(u"region=" + Wide(server_->region))), kOk);
        if (!throughProxy) unsetenv("AWS_ENDPOINT_URL");
        ASSERT_EQ(Answer("VELK_CreateFolder", Texts({folder_ + u"-x", region})), kError);
        ASSERT_EQ(LastErrorText(), refused);
        setenv("AWS_ENDPOINT_URL", proxy_->Endpoint().c_str(), 1);
        // Only the sign-ins reached the proxy.
        const std::vector<std::string> heads = HeadsSince(before);
        ASSERT_EQ(heads.size(), throughProxy ? 1u : 2u);
        for (const std::string& head : heads) EXPECT_EQ(RequestTarget(head), "/");
    }
    EXPECT_EQ(elsewhere.Connections(), 0);
    ExpectFoldersEmpty();
}

INSTANTIATE_TEST_SUITE_P(Regions, HostileRegions,
                         ::testing::Values(u"x@{elsewhere}/#", u"x:1@{elsewhere}",
                                           u"eu-west-1@{elsewhere}#", u"x@{elsewhere}/",
                                           u"x @{elsewhere}/ #", u" eu-west-1",
                                           u"x@{elsewhere}/\r\nX-Injected: 1"),
                         [](const auto& info) { return "Region" + std::to_string(info.index); });

}  // namespace
}  // namespace velkora::test
