/*
 * Pins the resource texts and the way they are copied out. One table lists each expected id with
 * its text; the first test looks up all of them, and the second scans a range of ids to show that
 * there are no extra ones. The remaining tests cover copying into a buffer of limited size and the
 * separate version texts. Adding or changing a resource string means changing the table here as
 * well.
 */
#include "platform/load_string.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/string_table.h"
#include "resources/version.h"

namespace {

// Ids must be unique in the table, because the count of strings found is compared with the number
// of rows.
struct StringCase {
    unsigned id;
    const char16_t* text;
};

// The host and the registration read these texts; each must be exactly as written.
const StringCase kExpectedStrings[] = {
    {1, u"VELK1nnYnnn"},
    {128, u"Velkora v1.0.0.0"},
    {129,
     u"This plug-in allows FileMaker to upload and download file content and manipulate various "
     u"cloud torage hosting services.\nMade by Velkora."},
    {132, u"https://velkora.example/docs/functions"},
    {140, u"Velkora v1.0.0.0 Server-side"},
    {150, u"VELK_Version( Type )"},
    {153, u"VELK_GetLastError( Type )"},
    {200, u"VELK_UseCredentials( Service ; Username ; Password ; optParams )"},
    {201, u"VELK_ListAllFolders"},
    {202,
     u"VELK_FetchFolderContents( FolderID ; optPrefix ; optDelimiter ; optMaxKeys ; "
     u"optContinuationToken )"},
    {203, u"VELK_GetPropertyForFolderContent( PropertyName ; ContentIndex )"},
    {204, u"VELK_CreateFolder( FolderName )"},
    {205, u"VELK_DeleteFolder( FolderID )"},
    {206, u"VELK_GetObject( FolderID ; ObjectID ; FilePath )"},
    {207, u"VELK_PostObject( FolderID ; ObjectID ; FilePath ; optDeleteAfterPost )"},
    {208, u"VELK_CopyObject( SrcFolderID ; SrcObjectID ; DestFolderID ; DestObjectID )"},
    {209, u"VELK_DeleteObject( FolderID ; ObjectID )"},
    {350, u"|Returns the current version of the plug-in. Parameters are \"Long\" or \"Short\"."},
    {353,
     u"|Returns the last error encountered by the plug-in, as either a Number value or a "
     u"human-readable Text string."},
    {400,
     u"|Loads credentials for the provided service, accepting a username and password, and an "
     u"optional list of key=value parameter pairs. Must be called at least once per FileMaker "
     u"session."},
    {401,
     u"|Returns a return-separated list of all folders or buckets belonging to the authenticated "
     u"user for the authenticated service."},
    {402,
     u"|Fetches the contents of a specified folder, separating out information by prefix, "
     u"delimiter, max keys, and optionally a continuation token. Contents can be accessed with "
     u"VELK_GetPropertyForFolderContent."},
    {403,
     u"|Returns the value of the specified property. This function will get folder or object "
     u"properties. Refer to the Functions Guide for a list of valid properties."},
    {404,
     u"|Creates a folder with the specified name for the currently-authenticated user. The folder "
     u"name must be all lower-case."},
    {405,
     u"|Deletes the specified folder from the service. The folder must not have any existing "
     u"objects in it."},
    {406,
     u"|Downloads the specific object from its parent folder, saving it to a system-provided file "
     u"path."},
    {407,
     u"|Uploads a file at the specified system-format file path to the provided folder, assigning "
     u"it an object ID. Optionally the system can delete the file from the llocal system after the "
     u"upload."},
    {408,
     u"|Copies the object from one folder to another, changing the object's ID to the destination "
     u"object ID."},
    {409, u"|Deletes the specified object from the provided folder."},
};

TEST(StringTable, HoldsEveryTextExactly) {
    for (const StringCase& c : kExpectedStrings) {
        const char16_t* text = FindResourceString(c.id);
        // The check has to stop the test, since building a string from a null pointer is
        // undefined.
        ASSERT_NE(text, nullptr) << "id " << c.id;
        EXPECT_EQ(std::u16string(text), std::u16string(c.text)) << "id " << c.id;
    }
}

TEST(StringTable, HasNothingElse) {
    int found = 0;
    // With each listed id already proven present, an equal count means that no other id below 1000
    // has a text. An id of 1000 or more would need a wider range.
    for (unsigned id = 0; id < 1000; ++id) {
        if (FindResourceString(id) != nullptr) ++found;
    }
    EXPECT_EQ(found, static_cast<int>(std::size(kExpectedStrings)));
    EXPECT_EQ(FindResourceString(131), nullptr);  // the callers answer 131 with string 1
}

TEST(LoadStringW, CopiesWhatFitsAndTerminates) {
    // The capacity includes the terminator, but the returned length does not. The text of 128 has
    // 16 units, so 17 is an exact fit and 16 drops the last "0", returning 15. With a capacity of
    // 1 only the terminator fits. Unknown ids return 0 and leave an empty text.
    const struct {
        UINT id;
        int capacity;
        int length;
        const char16_t* text;
    } cases[] = {
        {128, 8, 7, u"Velkora"},
        {128, 2048, 16, u"Velkora v1.0.0.0"},
        {128, 17, 16, u"Velkora v1.0.0.0"},
        {128, 16, 15, u"Velkora v1.0.0."},
        {1, 5, 4, u"VELK"},
        {128, 1, 0, u""},
        {131, 64, 0, u""},
        {999, 64, 0, u""},
    };
    for (const auto& c : cases) {
        char16_t buffer[2049];  // one unit beyond the largest capacity, to see overruns
        // The filler makes every untouched unit recognizable, so the unit at index capacity must
        // still hold it after the call.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(LoadStringW(nullptr, c.id, buffer, c.capacity), c.length) << "id " << c.id;
        EXPECT_EQ(std::u16string(buffer), std::u16string(c.text)) << "id " << c.id;
        EXPECT_EQ(buffer[c.capacity], u'#') << "wrote past the capacity, id " << c.id;
    }
}

TEST(LoadStringW, WritesNothingWithoutRoom) {
    char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
    // With a capacity of zero or less there is no room even for a terminator, so the buffer must
    // stay as it was. A null buffer gives 0 despite the stated capacity.
    EXPECT_EQ(LoadStringW(nullptr, 128, buffer, 0), 0);
    EXPECT_EQ(LoadStringW(nullptr, 128, buffer, -5), 0);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(LoadStringW(nullptr, 128, nullptr, 8), 0);
}

TEST(VersionTexts, NameTheRelease) {
    // The version also appears inside the texts of ids 128 and 140, so a new release number has to
    // be changed in those rows and in both checks here.
    EXPECT_EQ(std::u16string(kVersionLong), u"Velkora 1.0.0.0 64 bit");
    EXPECT_EQ(std::u16string(kVersionShort), u"1.0.0.0");
}

}  // namespace
