/*
 * Checks copying and deleting objects through the session, with an independent client as second
 * witness. That client seeds the sources of the copy tests and reads the results back, so a copy
 * is not judged by the session's own transfers. The argument checks need no stored object; the
 * parameterized test takes difficult keys through upload, listing, download, copy and deletion in
 * one run. Failures are read from the shared error record straight after the call they belong to.
 */
#include <filesystem>
#include <string>

#include "cloud/vk_funcs.h"
#include "errors/plugin_error.h"
#include "tests/s3/cloud/signed_in_session.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

class Objects : public SignedInSession {
protected:
    void Seed(const std::string& key, const std::string& content) {
        WriteFile(Scratch("seed"), content);
        S3ToolOk({"put", bucket_, key, Scratch("seed")});
    }
    // S3ToolOk notes a failed get without stopping the test, and a missing file then makes
    // ReadFile throw.
    std::string Fetched(const std::string& inBucket, const std::string& key) {
        S3ToolOk({"get", inBucket, key, Scratch("fetched")});
        return ReadFile(Scratch("fetched"));
    }
    bool Copy(const std::string& fromKey, const std::string& toBucket, const std::string& toKey) {
        const CString from = W(fromKey), destination = W(toBucket), to = W(toKey);
        return session_->CopyObject(&bucketW_, &from, &destination, &to);
    }
};

TEST_F(Objects, CopyArgumentChecksInOrder) {
    const CString a(u"a"), empty(u""), slashed(u"a/b");
    // Each row has valid arguments up to the one its detail names. Rows with several bad arguments
    // fix the order of the checks: with a valid source folder and the rest null, the source object
    // is the one reported.
    const struct {
        const CString* sourceFolder;
        const CString* sourceObject;
        const CString* destinationFolder;
        const CString* destinationObject;
        std::u16string detail;
    } rows[] = {
        {nullptr, nullptr, nullptr, nullptr, u"Source Folder ID is blank or invalid."},
        {&empty, &a, &a, &a, u"Source Folder ID is blank or invalid."},
        {&a, nullptr, nullptr, nullptr, u"Source Object ID is blank or invalid."},
        {&a, &empty, &a, &a, u"Source Object ID is blank or invalid."},
        {&a, &a, nullptr, nullptr, u"Destination Folder ID is blank or invalid."},
        {&a, &a, &empty, &a, u"Destination Folder ID is blank or invalid."},
        {&a, &a, &a, nullptr, u"Destination Object ID is blank or invalid."},
        {&a, &a, &a, &empty, u"Destination Object ID is blank or invalid."},
        // Would copy object "b/a" of folder "a": refused before anything is sent.
        {&slashed, &a, &a, &a, u"Source Folder ID is blank or invalid."},
    };
    for (const auto& row : rows) {
        EXPECT_FALSE(session_->CopyObject(row.sourceFolder, row.sourceObject, row.destinationFolder,
                                          row.destinationObject));
        EXPECT_EQ(LastCode(), kErrorInvalidParameterValue);
        EXPECT_EQ(LastDetail(), row.detail);
    }
}

TEST_F(Objects, DeleteArgumentChecksInOrder) {
    const CString a(u"a"), empty(u"");
    EXPECT_FALSE(session_->DeleteObject(nullptr, nullptr));
    EXPECT_EQ(LastDetail(), u"Folder ID is blank or invalid.");
    EXPECT_FALSE(session_->DeleteObject(&empty, &a));
    EXPECT_EQ(LastDetail(), u"Folder ID is blank or invalid.");
    EXPECT_FALSE(session_->DeleteObject(&a, nullptr));
    EXPECT_EQ(LastDetail(), u"Object ID is blank or invalid.");
    EXPECT_FALSE(session_->DeleteObject(&a, &empty));
    EXPECT_EQ(LastCode(), kErrorInvalidParameterValue);
    EXPECT_EQ(LastDetail(), u"Object ID is blank or invalid.");
}

TEST_F(Objects, CopyWithinAndBetweenBuckets) {
    Seed("deep/source/file.txt", "copied content");
    ASSERT_TRUE(Copy("deep/source/file.txt", bucket_, "copy.txt"))
        << Utf8(CString(LastDetail().c_str()));
    EXPECT_EQ(LastCode(), 0);
    EXPECT_EQ(Fetched(bucket_, "copy.txt"), "copied content");
    const std::string other = FreshBucketName("other");
    S3ToolOk({"mb", other});
    ASSERT_TRUE(Copy("deep/source/file.txt", other, "a/b/c.txt"));
    EXPECT_EQ(Fetched(other, "a/b/c.txt"), "copied content");
}

// The service decodes the copy source, so it goes out percent-encoded, its slashes kept.
TEST_F(Objects, CopySourceIsEncodedOnTheWire) {
    Seed("dir/with blank+plus.txt", "x");
    // Set up after the seeding, so the one head expected below is that of the copy request.
    const WireTap tap;
    ASSERT_TRUE(Copy("dir/with blank+plus.txt", bucket_, "copy"))
        << Utf8(CString(LastDetail().c_str()));
    const auto heads = tap.Heads();
    ASSERT_EQ(heads.size(), 1u);
    // The blank becomes %20 and the plus %2B, since a bare plus may be decoded to a blank; the
    // slashes after the bucket and after dir stay.
    EXPECT_EQ(HeaderOf(heads[0], "x-amz-copy-source"), bucket_ + "/dir/with%20blank%2Bplus.txt");
}

TEST_F(Objects, CopyOfAMissingSourceRecordsTheServiceMessage) {
    EXPECT_FALSE(Copy("no-such-key", bucket_, "copy"));
    EXPECT_EQ(LastCode(), kErrorCloudService);
    // The general message ends in a blank, which is part of the compared text; what the service
    // said is in the detail.
    EXPECT_EQ(LastMessage(), u"Undefined error. ");
    EXPECT_NE(LastDetail().find(u"NoSuchKey"), std::u16string::npos);
}

TEST_F(Objects, DeleteAsTheServiceSays) {
    Seed("doomed", "x");
    const CString doomed(u"doomed"), never(u"never-existed");
    EXPECT_TRUE(session_->DeleteObject(&bucketW_, &doomed));
    EXPECT_EQ(LastCode(), 0);
    EXPECT_EQ(ListWithS3Tool(bucket_), "");
    // S3 reports success for deleting a key that does not exist; of the cases here, only the
    // missing bucket makes a deletion fail.
    EXPECT_TRUE(session_->DeleteObject(&bucketW_, &never));
    const CString missing = W(FreshBucketName("missing"));
    EXPECT_FALSE(session_->DeleteObject(&missing, &doomed));
    EXPECT_EQ(LastCode(), kErrorCloudService);
    EXPECT_NE(LastDetail().find(u"NoSuchBucket"), std::u16string::npos);
}

// Keys and local folder names with characters that need encoding survive every operation.
class AwkwardNames : public Objects, public ::testing::WithParamInterface<std::string> {};

TEST_P(AwkwardNames, SurviveUploadListingDownloadCopyAndDeletion) {
    const std::string key = GetParam();
    // Without a slash rfind gives npos, and npos + 1 is 0, so plus+sign stays whole;
    // deep/a/b/c/d/e/f/g.txt gives g.txt.
    const std::string name = key.substr(key.rfind('/') + 1);
    const std::string folder = Scratch("dir with blank + % \xc3\xa9\xe6\x97\xa5");
    std::filesystem::create_directory(folder);
    // Only the last segment goes into the local name, since the slashes of the whole key would
    // name directories that were not created.
    const std::string local = folder + "/file " + name;
    const std::string content = "content of " + key;
    WriteFile(local, content);

    const CString keyW = W(key), localW = W(local);
    ASSERT_TRUE(session_->PostObject(&bucketW_, &keyW, &localW, false))
        << Utf8(CString(LastDetail().c_str()));
    // Comparing the whole listing shows both that the key was stored exactly as given and that
    // nothing else was stored.
    EXPECT_EQ(ListWithS3Tool(bucket_), key + "\t" + std::to_string(content.size()) + "\n");
    EXPECT_EQ(Fetched(bucket_, key), content);

    ASSERT_TRUE(session_->FetchFolderContents(&bucketW_, nullptr, nullptr, nullptr, nullptr));
    const CString keyProperty(u"key"), nameProperty(u"name");
    EXPECT_EQ(Utf8(session_->GetPropertyForFolderContent(&keyProperty, 0)), key);
    EXPECT_EQ(Utf8(session_->GetPropertyForFolderContent(&nameProperty, 0)), name);

    // A name other than the upload's, so the content read back can come only from the download.
    const std::string downloaded = folder + "/down " + name;
    const CString downloadedW = W(downloaded);
    ASSERT_TRUE(session_->GetObject(&bucketW_, &keyW, &downloadedW));
    EXPECT_EQ(ReadFile(downloaded), content);

    // The prefix adds a blank and a slash of its own: /leading//double/slash becomes copy
    // of//leading//double/slash.
    const std::string copyKey = "copy of/" + key;
    ASSERT_TRUE(Copy(key, bucket_, copyKey)) << Utf8(CString(LastDetail().c_str()));
    EXPECT_EQ(Fetched(bucket_, copyKey), content);

    ASSERT_TRUE(session_->DeleteObject(&bucketW_, &keyW));
    const CString copyW = W(copyKey);
    ASSERT_TRUE(session_->DeleteObject(&bucketW_, &copyW));
    EXPECT_EQ(ListWithS3Tool(bucket_), "");
}

// per%25cent% would turn into per%cent% if decoded once too often, and its last percent sign
// starts no valid escape. The literal before "ber" is split because a hex escape takes in all the
// hex digits that follow it, and b and e are such digits.
INSTANTIATE_TEST_SUITE_P(Keys, AwkwardNames,
                         ::testing::Values("with blank.txt", "plus+sign", "per%25cent%",
                                           "question?mark#hash&amp=1",
                                           "caf\xc3\xa9/\xc3\xbc"
                                           "ber",
                                           "deep/a/b/c/d/e/f/g.txt", "/leading//double/slash",
                                           "\xe6\x97\xa5\xe6\x9c\xac/\xe8\xaa\x9e.txt"));

}  // namespace
}  // namespace velkora::test
