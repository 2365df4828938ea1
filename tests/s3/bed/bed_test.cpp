// The test bed itself: the local gateway that the fixture starts checks signatures, keeps
// objects, serves HTTPS under the test CA and holds to its one bucket location.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

using ::testing::HasSubstr;

// The process id keeps runs that share /tmp apart, and name keeps one test's files apart.
std::string TempPath(const std::string& name) {
    return "/tmp/velkora-bed-" + std::to_string(getpid()) + "-" + name;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A bucket of its own for one test, emptied and removed at its end.
class Bucket {
public:
    // EXPECT and not ASSERT, because ASSERT needs a function returning void and cannot stand in a
    // constructor; the test therefore goes on after a failed mb.
    explicit Bucket(const std::string& prefix) : name_(FreshBucketName(prefix)) {
        const S3ToolRun made = RunS3Tool({"mb", name_});
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }
    // S3 removes a bucket only when it is empty, so the objects go first. A listing line is the
    // key, a tab and the size: "folder/note.txt\t30" is cut at the tab to "folder/note.txt". Keys
    // must therefore hold no tab or line feed. Exit codes are not checked here.
    ~Bucket() {
        const S3ToolRun listed = RunS3Tool({"ls", name_});
        std::istringstream lines(listed.out);
        std::string line;
        while (std::getline(lines, line)) {
            RunS3Tool({"rm", name_, line.substr(0, line.find('\t'))});
        }
        RunS3Tool({"rb", name_});
    }
    Bucket(const Bucket&) = delete;
    Bucket& operator=(const Bucket&) = delete;
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

TEST(S3Bed, StoresListsAndReturnsAnObject) {
    Bucket bucket("bed-roundtrip");
    const std::string upload = TempPath("upload"), download = TempPath("download");
    // The listing counts bytes: the two accented letters take two each, so these 28 characters
    // make 30 bytes and the line must end in "\t30\n".
    const std::string body = "first line\nsecond line, \xc3\xa9t\xc3\xa9\n";
    WriteFile(upload, body);

    const S3ToolRun put = RunS3Tool({"put", bucket.name(), "folder/note.txt", upload});
    ASSERT_EQ(put.exitCode, 0) << put.err;

    const S3ToolRun listed = RunS3Tool({"ls", bucket.name()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "folder/note.txt\t" + std::to_string(body.size()) + "\n");

    const S3ToolRun got = RunS3Tool({"get", bucket.name(), "folder/note.txt", download});
    ASSERT_EQ(got.exitCode, 0) << got.err;
    EXPECT_EQ(ReadFile(download), body);

    const S3ToolRun buckets = RunS3Tool({"ls"});
    // Other buckets may exist on the gateway, so only the presence of this one is checked.
    EXPECT_THAT(buckets.out, HasSubstr(bucket.name() + "\n"));
    std::remove(upload.c_str());
    std::remove(download.c_str());
}

TEST(S3Bed, RefusesAWrongSecretKey) {
    const S3ToolRun refused = RunS3Tool({"--secret-key", "not-the-test-secret", "ls"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("SignatureDoesNotMatch (HTTP 403)"));
}

TEST(S3Bed, ServesHttpsUnderTheTestCa) {
    Bucket bucket("bed-https");
    const S3ToolRun trusted = RunS3Tool({"--https", "ls"});
    EXPECT_EQ(trusted.exitCode, 0) << trusted.err;
    EXPECT_THAT(trusted.out, HasSubstr(bucket.name()));

    // Without the test CA the certificate is not trusted.
    const S3ToolRun untrusted =
        RunS3Tool({"--https", "--ca-bundle", "/etc/ssl/certs/ca-certificates.crt", "ls"});
    EXPECT_EQ(untrusted.exitCode, 1);
    EXPECT_THAT(untrusted.err, HasSubstr("CERTIFICATE_VERIFY_FAILED"));
}

// The gateway accepts a bucket location only when it is its own region.
TEST(S3Bed, AcceptsOnlyItsOwnRegionAsBucketLocation) {
    const std::string own = FreshBucketName("bed-own-region");
    const S3ToolRun accepted = RunS3Tool({"mb", own, "--location", S3Server().region});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
    RunS3Tool({"rb", own});

    const std::string other = FreshBucketName("bed-other-region");
    // Differs from the gateway's region whatever that is: eu-north-1 if the gateway runs as
    // ap-south-1, else ap-south-1.
    const std::string otherRegion = S3Server().region == "ap-south-1" ? "eu-north-1" : "ap-south-1";
    // A refused mb makes no bucket, so no rb follows.
    const S3ToolRun refused = RunS3Tool({"mb", other, "--location", otherRegion});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(refused.err, HasSubstr("InvalidLocationConstraint"));
}

TEST(S3Bed, FreshBucketNamesAreDistinctDnsLabels) {
    // Letters or digits at both ends and hyphens only between them; the optional group lets a
    // single character pass.
    const std::regex label("[a-z0-9]([a-z0-9-]*[a-z0-9])?");
    std::set<std::string> seen;
    // Beyond the plain one, these hold capitals with an underscore and a dot, nothing at all,
    // leading hyphens, and 80 characters against the limit of 63. The set is shared by the 5 x 20
    // names, so a repeat across prefixes fails too.
    const std::string prefixes[] = {"bed", "Upper_Case.Dots", "", "--lead", std::string(80, 'x')};
    for (const std::string& prefix : prefixes) {
        for (int i = 0; i < 20; ++i) {
            const std::string name = FreshBucketName(prefix);
            EXPECT_TRUE(std::regex_match(name, label)) << name;
            EXPECT_LE(name.size(), 63u) << name;
            EXPECT_TRUE(seen.insert(name).second) << name;
        }
    }
}

}  // namespace
}  // namespace velkora::test
