// Listings and script steps through the module against the local gateway: the folder flag, the
// time in UTC whatever the machine's zone, unknown property names, page sizes, and the
// CreateFolder step with its region.
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/plugin/call_steps.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kCreateFolderStep = 204;
const std::u16string kMaxKeysRefused =
    u"Invalid Parameter value(s)\rMax keys must be a positive number.";

// Widens byte by byte, which is right for ASCII only; a multi-byte UTF-8 character would become
// several wrong units.
std::u16string Wide(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// The machine's time zone for one test.
class TimeZone {
public:
    // The setting holds for the whole process, so it reaches the module's own time conversions
    // too; tzset makes the C library read the changed variable.
    explicit TimeZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        unsetenv("TZ");
        tzset();
    }
};

// The value of a string field in the independent client's JSON line.
std::string JsonField(const std::string& json, const std::string& name) {
    // The marker needs exactly one space after the colon, and the value runs to the next quote, so
    // escaped quotes are not supported.
    const std::string marker = "\"" + name + "\": \"";
    const size_t start = json.find(marker);
    if (start == std::string::npos) return "(absent)";
    const size_t from = start + marker.size();
    return json.substr(from, json.find('"', from) - from);
}

class Listings : public CallStepsTest {
protected:
    // The order matters: the session must be signed in before the module can create the bucket,
    // and the bucket must exist before the separate client fills it. GoogleTest still runs
    // TearDown when an assertion here fails.
    void SetUp() override {
        server_ = &S3Server();
        ModuleTest::SetUp();
        // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
        char pattern[] = "/tmp/velkora-listings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        bucket_ = FreshBucketName("listings");
        StartSession();
        ASSERT_EQ(Answer("VELK_UseCredentials", SignIn(u"region=" + Wide(server_->region))),
                  kStepOk);
        ASSERT_EQ(Answer("VELK_CreateFolder", Texts({Wide(bucket_)})), kStepOk);
        const std::string empty = folder_ + "/empty";
        // Opening and closing the stream is enough to create an empty file, which serves as the
        // content of every key.
        std::ofstream(empty).close();
        for (const char* key : kKeys) {
            ASSERT_EQ(RunS3Tool({"put", bucket_, key, empty}).exitCode, 0) << key;
        }
    }

    void TearDown() override {
        // Objects go first, since S3 refuses to remove a bucket that is not empty. Exit codes are
        // ignored here because after a failed setup some of these may not exist.
        for (const char* key : kKeys) RunS3Tool({"rm", bucket_, key});
        RunS3Tool({"rb", bucket_});
        for (const std::string& made : made_) RunS3Tool({"rb", made});
        fs::remove_all(folder_);
        ModuleTest::TearDown();
    }

    fmhost::ParameterVector SignIn(const std::u16string& options) const {
        return Texts({u"s3", Wide(server_->accessKeyId), Wide(server_->secretKey), options});
    }
    // A folder name for a creation; removed after the test.
    std::u16string NewFolder() {
        // The name is noted before the creation is tried, so cleanup also covers a bucket that was
        // made against expectation.
        made_.push_back(FreshBucketName("made"));
        return Wide(made_.back());
    }

    // In the order the listing gives them.
    static constexpr const char* kKeys[] = {"archive.2019/", "photos/2019/", "photos/2019/img.jpg",
                                            "readme"};
    // Points to the server environment that S3Server() returns; the fixture does not own it.
    const S3ServerEnv* server_ = nullptr;
    std::string folder_;
    std::string bucket_;
    std::vector<std::string> made_;
};

TEST_F(Listings, PropertiesAndPageSizes) {
    const std::u16string bucket = Wide(bucket_);
    // Each row gives the function, its parameters, an optional zero-based index, the answer and
    // the last error text. The order counts, because properties are read from the latest
    // successful fetch: with a page size of 2 the four keys give count 2 and a truncated listing,
    // while an empty size returns all four. An unknown property at index 0 answers an empty text
    // with an error, but at index 4, past the last key, the index error wins.
    RunSteps({
        {"VELK_FetchFolderContents",
         {bucket, u"", u"", u"abc"},
         std::nullopt,
         kStepError,
         kMaxKeysRefused},
        {"VELK_FetchFolderContents",
         {bucket, u"", u"", u"0"},
         std::nullopt,
         kStepError,
         kMaxKeysRefused},
        {"VELK_FetchFolderContents",
         {bucket, u"", u"", u"-3"},
         std::nullopt,
         kStepError,
         kMaxKeysRefused},
        {"VELK_FetchFolderContents",
         {bucket, u"", u"", u" "},
         std::nullopt,
         kStepError,
         kMaxKeysRefused},
        {"VELK_FetchFolderContents", {bucket, u"", u"", u"2"}, std::nullopt, kStepOk, u"Success"},
        {"VELK_GetPropertyForFolderContent", {u"count"}, 0, u"2", u"Success"},
        {"VELK_GetPropertyForFolderContent", {u"istruncated"}, 0, u"true", u"Success"},
        {"VELK_FetchFolderContents", {bucket, u"", u"", u""}, std::nullopt, kStepOk, u"Success"},
        {"VELK_GetPropertyForFolderContent",
         {u"keys"},
         0,
         u"archive.2019/\nphotos/2019/\nphotos/2019/img.jpg\nreadme\n",
         u"Success"},
        {"VELK_GetPropertyForFolderContent", {u"isfolder"}, 0, u"true", u"Success"},
        {"VELK_GetPropertyForFolderContent", {u"isfolder"}, 1, u"true", u"Success"},
        {"VELK_GetPropertyForFolderContent", {u"IsFolder"}, 2, u"false", u"Success"},
        {"VELK_GetPropertyForFolderContent", {u"isfolder"}, 3, u"false", u"Success"},
        {"VELK_GetPropertyForFolderContent", {u"storageclass"}, 3, u"STANDARD", u"Success"},
        {"VELK_GetPropertyForFolderContent",
         {u"nosuchproperty"},
         0,
         u"",
         u"Invalid Parameter value(s)\rUnknown property name."},
        {"VELK_GetPropertyForFolderContent", {u"link"}, 0, u"", u"Success"},
        {"VELK_GetPropertyForFolderContent",
         {u"nosuchproperty"},
         4,
         kStepError,
         u"Undefined error. \rIndex out of bounds."},
    });
}

// The "Z" means UTC: the time the independent client reads, in any local zone of the machine.
TEST_F(Listings, LastModifiedIsUtcInAnyTimeZone) {
    const S3ToolRun head = RunS3Tool({"head", bucket_, "readme"});
    ASSERT_EQ(head.exitCode, 0) << head.err;
    const std::u16string utc = Wide(JsonField(head.out, "lastModified"));
    // A time such as 2019-01-02T03:04:05Z has 20 characters; the "(absent)" of JsonField has 8 and
    // is stopped here.
    ASSERT_EQ(utc.size(), 20u) << head.out;
    // The listing is fetched once, before the zone changes, so the loop checks the same stored
    // entry under each zone.
    ASSERT_EQ(Answer("VELK_FetchFolderContents", Texts({Wide(bucket_)})), kStepOk);
    // The zones lie on both sides of UTC, one with a half-hour offset. In POSIX notation the sign
    // is reversed, so "UTC-2" is two hours ahead of UTC.
    for (const char* zone : {"Asia/Kolkata", "America/New_York", "UTC-2"}) {
        SCOPED_TRACE(zone);
        const TimeZone local(zone);
        fmhost::ParameterVector parameters;
        // Index 3 is "readme", the last of the four keys and the one whose time was read above.
        parameters.AddText(u"lastmodified").AddNumber(3);
        EXPECT_EQ(Answer("VELK_GetPropertyForFolderContent", parameters), utc);
    }
}

// The step offers a region beside the folder ID, so the host passes two parameters; an empty
// one means the session region. The gateway takes only its own region as a constraint.
TEST_F(Listings, CreateFolderStepWithItsRegion) {
    // Signing in again makes eu-north-1 the session region, which the gateway refuses; a row that
    // succeeds must therefore have used its own region parameter.
    ASSERT_EQ(Answer("VELK_UseCredentials", SignIn(u"region=eu-north-1")), kStepOk);
    const std::u16string gateway = Wide(server_->region);
    const struct {
        bool asStep;
        // A list holding one empty text still passes a second parameter; both that and a missing
        // one fall back to the session region and get the gateway's refusal.
        std::vector<std::u16string> region;  // empty: no second parameter
        std::u16string answer;
        std::u16string error;
    } rows[] = {
        {true, {gateway}, kStepOk, u"Success"},
        {false, {gateway}, kStepOk, u"Success"},
        {true,
         {u""},
         kStepError,
         u"Undefined error. \rThe specified location-constraint is not valid"},
        {false,
         {},
         kStepError,
         u"Undefined error. \rThe specified location-constraint is not valid"},
        {true, {u"x@127.0.0.1:9/#"}, kStepError, u"Invalid Parameter value(s)\rRegion is invalid."},
        {false, {u"eu west 1"}, kStepError, u"Invalid Parameter value(s)\rRegion is invalid."},
        {true, {gateway, u"extra"}, kStepError, u"Invalid Number of Parameters"},
    };
    for (const auto& row : rows) {
        // Every row gets a new name, so a bucket made by an earlier row cannot influence the
        // result or the check at the end.
        const std::u16string name = NewFolder();
        SCOPED_TRACE(Printable(name));
        fmhost::ParameterVector parameters = Texts({name});
        for (const std::u16string& text : row.region) parameters.AddText(text);
        // The script step and the function take the same parameters and must treat the region
        // alike.
        const fmhost::CallResult result =
            row.asStep ? plugin_.CallScriptStep(kCreateFolderStep, parameters)
                       : plugin_.Call("VELK_CreateFolder", parameters);
        EXPECT_EQ(result.answer, row.answer);
        EXPECT_EQ(LastErrorText(), row.error);
        // The separate client confirms the outcome: it lists the bucket with exit code 0 after a
        // success and ends with 1 after a refusal, so a failed call may leave no bucket behind.
        EXPECT_EQ(RunS3Tool({"ls", made_.back()}).exitCode, row.answer == kStepOk ? 0 : 1);
    }
}

}  // namespace
}  // namespace velkora::test
