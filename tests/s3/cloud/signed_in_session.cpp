/*
 * Gives each cloud test a signed-in session, a bucket and a scratch folder, along with the text,
 * file and error helpers the tests share. SetUp replaces the global error record before it makes
 * the session, and the helpers for the last error read that same record. The endpoint sits in the
 * process environment, where an override can turn it to a proxy for as long as the override lives.
 */
#include "tests/s3/cloud/signed_in_session.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "errors/plugin_error.h"
#include "platform/codepage.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {

CString W(const std::string& utf8) {
    return AnsiToWide(utf8);
}
std::string Utf8(const CString& text) {
    return WideToAnsi(text);
}

int32_t LastCode() {
    return g_pPluginError->code;
}

std::u16string LastDetail() {
    return g_pPluginError->detail ? g_pPluginError->detail->GetString() : u"(none)";
}

std::u16string LastMessage() {
    return g_pPluginError->message ? g_pPluginError->message->GetString() : u"(none)";
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.good()) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool FileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

std::string S3ToolOk(const std::vector<std::string>& arguments) {
    const S3ToolRun run = RunS3Tool(arguments);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; the output is returned even after a failure.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

EndpointOverride::EndpointOverride(const std::string& endpoint) {
    setenv("AWS_ENDPOINT_URL", endpoint.c_str(), 1);
    setenv("AWS_MAX_ATTEMPTS", "1", 1);
}

EndpointOverride::~EndpointOverride() {
    // Goes back to the server's endpoint and not to the value found before, so nested overrides
    // would not unwind one by one.
    setenv("AWS_ENDPOINT_URL", S3Server().endpoint.c_str(), 1);
    unsetenv("AWS_MAX_ATTEMPTS");
}

// The proxy is declared first, so it has an endpoint when the override is built, and the override
// is undone before the proxy goes away.
WireTap::WireTap() : proxy_(S3Server().endpoint, {}), override_(proxy_.Endpoint()) {}

std::string HeaderOf(const std::string& head, const std::string& name) {
    std::istringstream lines(head);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const size_t colon = line.find(':');
        // The length test comes first, so the comparison cannot run past the end of a line shorter
        // than the name. Lines without a colon, such as a plain request line, are skipped.
        if (colon == std::string::npos || colon != name.size() ||
            !std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            continue;
        }
        // A header with nothing but blanks after the colon yields an empty text, which stays
        // distinct from "(absent)".
        const size_t value = line.find_first_not_of(' ', colon + 1);
        return value == std::string::npos ? std::string() : line.substr(value);
    }
    return "(absent)";
}

void SignedInSession::SetUp() {
    S3Server();
    g_pPluginError = std::make_unique<PluginError>();
    session_ = CreateVKFuncsSession();
    ASSERT_TRUE(SignIn());
    bucket_ = FreshBucketName("cloud");
    bucketW_ = W(bucket_);
    ASSERT_TRUE(session_->CreateFolder(&bucketW_, nullptr)) << Utf8(CString(LastDetail().c_str()));
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char folder[] = "/tmp/velkora-cloud-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    scratch_ = folder;
}

void SignedInSession::TearDown() {
    // GoogleTest calls TearDown even when an ASSERT stopped SetUp early; the path is then still
    // empty and there is no folder to remove.
    if (!scratch_.empty()) {
        std::error_code ignored;
        // Gives the owner full rights on the folder first, as its entries could not be removed
        // without them.
        std::filesystem::permissions(scratch_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(scratch_, ignored);
    }
}

bool SignedInSession::SignIn(const char16_t* options) {
    const S3ServerEnv& server = S3Server();
    const CString service(u"s3");
    const CString user = W(server.accessKeyId);
    const CString password = W(server.secretKey);
    const CString optionsText(options);
    return session_->UseCredentials(&service, &user, &password, options ? &optionsText : nullptr);
}

std::string SignedInSession::ListWithS3Tool(const std::string& name) {
    return S3ToolOk({"ls", name});
}

}  // namespace velkora::test
