/*
 * Checks how a named property is answered from a cached object listing, without a server.
 * CachedListing holds the objects, the truncation flag and the token and passes them to
 * AnswerListingProperty as a ListingView; Text and Failure wrap that call and also assert whether
 * the answer failed. Properties of the whole listing, such as the key count, ignore the index,
 * while those of one object need an index inside the cache. LocalTimeZone changes the environment
 * of the whole process, so its test must not run beside threads that use the time zone.
 */
#include "cloud/listing_properties.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using Aws::S3::Model::Object;
using Aws::S3::Model::ObjectStorageClass;
using Aws::S3::Model::Owner;

// Gives each object the same tag, size, class and time, so a test overrides only the field it is
// about. No owner is set, which the owner tests rely on.
Object MakeObject(const std::string& key) {
    return Object()
        .WithKey(key)
        .WithETag("\"9e107d9d372bb6826bd81d3542a419d6\"")
        .WithSize(7)
        .WithStorageClass(ObjectStorageClass::STANDARD)
        .WithLastModified(
            Aws::Utils::DateTime("2024-05-06T12:00:00.000Z", Aws::Utils::DateFormat::ISO_8601));
}

// A cached listing built without a server.
class CachedListing {
public:
    // The token is stored even when truncated is false, so a test can build a listing that carries
    // a leftover token.
    explicit CachedListing(std::vector<Object> objects, bool truncated = false,
                           std::string token = "")
        : contents_(std::move(objects)), isTruncated_(truncated), token_(std::move(token)) {}

    PropertyAnswer Ask(const char16_t* name, int32_t index = 0) const {
        return AnswerListingProperty(CString(name), index,
                                     ListingView{contents_, isTruncated_, token_});
    }
    // Uses EXPECT, not ASSERT, because a function that returns a value cannot use ASSERT; after a
    // failure the text is still returned and compared by the caller.
    std::u16string Text(const char16_t* name, int32_t index = 0) const {
        const PropertyAnswer answer = Ask(name, index);
        // Prints the length of the text, since a standard output stream has no inserter for a
        // UTF-16 string.
        EXPECT_FALSE(answer.failed) << std::u16string(answer.text.GetString()).size();
        return answer.text.GetString();
    }
    std::u16string Failure(const char16_t* name, int32_t index = 0) const {
        const PropertyAnswer answer = Ask(name, index);
        EXPECT_TRUE(answer.failed);
        return answer.text.GetString();
    }

private:
    Aws::Vector<Object> contents_;
    bool isTruncated_;
    Aws::String token_;
};

// An unknown name gets the same failure as "key" here, so the empty cache is noticed before an
// object name is looked up.
TEST(ListingProperties, EmptyCacheAnswersListingNamesAndRefusesObjectNames) {
    const CachedListing empty({});
    EXPECT_EQ(empty.Text(u"keys"), u"");
    EXPECT_EQ(empty.Text(u"count"), u"0");
    EXPECT_EQ(empty.Text(u"istruncated"), u"false");
    EXPECT_EQ(empty.Text(u"continuationtoken"), u"");
    EXPECT_EQ(empty.Failure(u"key"), u"No folder contents to access.");
    EXPECT_EQ(empty.Failure(u"nosuchproperty"), u"No folder contents to access.");
}

TEST(ListingProperties, ListingNamesIgnoreTheIndexAndCase) {
    const CachedListing listing({MakeObject("a"), MakeObject("b/c"), MakeObject("d")}, true,
                                "token/+=");
    // With three objects, 3, -1 and 1000000 are outside the cache and still get an answer, so
    // listing names must be handled before the index is checked. The key list ends every key with
    // a newline, the last one included.
    for (const int32_t index : {0, 2, 3, -1, 1000000}) {
        EXPECT_EQ(listing.Text(u"keys", index), u"a\nb/c\nd\n");
        EXPECT_EQ(listing.Text(u"KEYS", index), u"a\nb/c\nd\n");
        EXPECT_EQ(listing.Text(u"Count", index), u"3");
        EXPECT_EQ(listing.Text(u"IsTruncated", index), u"true");
        EXPECT_EQ(listing.Text(u"continuationtoken", index), u"token/+=");
    }
}

TEST(ListingProperties, TokenIsEmptyWhenNotTruncated) {
    const CachedListing listing({MakeObject("a")}, false, "stale");
    EXPECT_EQ(listing.Text(u"istruncated"), u"false");
    EXPECT_EQ(listing.Text(u"continuationtoken"), u"");
}

// Three objects allow the indexes 0 to 2, so 3 is the first one refused. An unknown name at index
// 3 reports the index, which fixes the order: bounds first, then the name.
TEST(ListingProperties, IndexMustBeWithinTheCache) {
    const CachedListing listing({MakeObject("first"), MakeObject("second"), MakeObject("third")});
    EXPECT_EQ(listing.Text(u"key", 2), u"third");
    EXPECT_EQ(listing.Failure(u"key", 3), u"Index out of bounds.");
    EXPECT_EQ(listing.Failure(u"key", -1), u"Index out of bounds.");
    EXPECT_EQ(listing.Failure(u"key", INT32_MIN), u"Index out of bounds.");
    EXPECT_EQ(listing.Failure(u"nosuchproperty", 3), u"Index out of bounds.");
}

// An empty answer has two meanings that only unknownName separates. "ownername" is known but this
// object has no owner, while "keys " with its trailing blank is not recognized because names are
// matched without trimming.
TEST(ListingProperties, UnknownNamesAnswerEmptyAndAreTold) {
    const struct {
        const char16_t* name;
        bool unknown;
    } rows[] = {{u"link", false}, {u"LINK", false},     {u"nosuchproperty", true}, {u"keys ", true},
                {u" key", true},  {u"isfolder/", true}, {u"ownername", false}};
    const CachedListing listing({MakeObject("a")});
    for (const auto& row : rows) {
        const PropertyAnswer answer = listing.Ask(row.name);
        EXPECT_FALSE(answer.failed);
        EXPECT_TRUE(answer.text.IsEmpty());
        EXPECT_EQ(answer.unknownName, row.unknown) << std::u16string(row.name).size();
    }
}

TEST(ListingProperties, ObjectFields) {
    Object object = MakeObject("photos/2019/img.jpg");
    object.SetOwner(Owner().WithDisplayName("Test User").WithID("testid"));
    const CachedListing listing({object, MakeObject("no-owner")});
    EXPECT_EQ(listing.Text(u"key"), u"photos/2019/img.jpg");
    EXPECT_EQ(listing.Text(u"ETag"), u"\"9e107d9d372bb6826bd81d3542a419d6\"");
    EXPECT_EQ(listing.Text(u"size"), u"7");
    EXPECT_EQ(listing.Text(u"ownername"), u"Test User");
    EXPECT_EQ(listing.Text(u"ownerid"), u"testid");
    // The second object has no owner, and Text also asserts that the missing owner is not reported
    // as a failure.
    EXPECT_EQ(listing.Text(u"ownername", 1), u"");
    EXPECT_EQ(listing.Text(u"ownerid", 1), u"");
    EXPECT_EQ(listing.Text(u"link"), u"");
}

TEST(ListingProperties, SizeKeepsAllSixtyFourBits) {
    // 5368709121 is 5 * 2^30 + 1; cut to 32 bits it would read 1073741825. The last row is the
    // largest signed 64-bit value.
    const CachedListing listing({MakeObject("big").WithSize(5368709121LL),
                                 MakeObject("empty").WithSize(0),
                                 MakeObject("max").WithSize(INT64_MAX)});
    EXPECT_EQ(listing.Text(u"size", 0), u"5368709121");
    EXPECT_EQ(listing.Text(u"size", 1), u"0");
    EXPECT_EQ(listing.Text(u"size", 2), u"9223372036854775807");
}

struct NameRow {
    const char* key;
    std::u16string name;
    std::u16string isFolder;
};

class KeyShapeTest : public ::testing::TestWithParam<NameRow> {};

TEST_P(KeyShapeTest, NameAndFolderFlag) {
    const CachedListing listing({MakeObject(GetParam().key)});
    EXPECT_EQ(listing.Text(u"name"), GetParam().name);
    EXPECT_EQ(listing.Text(u"displayname"), GetParam().name);
    EXPECT_EQ(listing.Text(u"isfolder"), GetParam().isFolder);
}

// The name is what follows the last slash, and a key ending in a slash is a folder with an empty
// name. So "photos/2019/img.jpg" gives "img.jpg" and "false", while "dir//" gives an empty name
// and "true".
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyShapeTest,
    ::testing::Values(NameRow{"photos/2019/img.jpg", u"img.jpg", u"false"},
                      NameRow{"photos/2019/", u"", u"true"}, NameRow{"readme", u"readme", u"false"},
                      NameRow{"archive.2019/", u"", u"true"}, NameRow{"/", u"", u"true"},
                      NameRow{"a/b", u"b", u"false"}, NameRow{"dir//", u"", u"true"},
                      NameRow{"a/caf\xc3\xa9 +%.txt", u"caf\u00e9 +%.txt", u"false"}));

// The class as the listing named it, through the layer's reading of the service's text.
TEST(ListingProperties, StorageClassNames) {
    // "FUTURE_TIER" must come back as sent although it is no known class, and lower-case
    // "standard" must not be folded into "STANDARD".
    const struct {
        const char* sent;  // empty: the listing named no class
        std::u16string text;
    } rows[] = {
        {"", u"NOT SET"},
        {"STANDARD", u"STANDARD"},
        {"REDUCED_REDUNDANCY", u"REDUCED_REDUNDANCY"},
        {"STANDARD_IA", u"STANDARD_IA"},
        {"ONEZONE_IA", u"ONEZONE_IA"},
        {"INTELLIGENT_TIERING", u"INTELLIGENT_TIERING"},
        {"GLACIER", u"GLACIER"},
        {"DEEP_ARCHIVE", u"DEEP_ARCHIVE"},
        {"OUTPOSTS", u"OUTPOSTS"},
        {"GLACIER_IR", u"GLACIER_IR"},
        {"SNOW", u"SNOW"},
        {"EXPRESS_ONEZONE", u"EXPRESS_ONEZONE"},
        {"FUTURE_TIER", u"FUTURE_TIER"},
        {"standard", u"standard"},
    };
    for (const auto& row : rows) {
        const auto storageClass =
            Aws::S3::Model::ObjectStorageClassMapper::GetObjectStorageClassForName(row.sent);
        const CachedListing listing({MakeObject("k").WithStorageClass(storageClass)});
        EXPECT_EQ(listing.Text(u"storageclass"), row.text) << row.sent;
    }
    // The value 99 is cast directly and never came from a name given to the mapper, so unlike
    // "FUTURE_TIER" there is no text to return, and the answer is the same as for no class.
    const CachedListing outside(
        {MakeObject("k").WithStorageClass(static_cast<ObjectStorageClass>(99))});
    EXPECT_EQ(outside.Text(u"storageclass"), u"NOT SET");
}

// Sets the local time zone for the test and restores the previous one.
class LocalTimeZone {
public:
    explicit LocalTimeZone(const char* zone) {
        // The value is copied because the pointer from getenv may become invalid once setenv
        // changes the variable. hadZone_ keeps an unset variable apart from one set to the empty
        // text.
        if (const char* previous = std::getenv("TZ")) {
            previous_ = previous;
            hadZone_ = true;
        }
        setenv("TZ", zone, 1);
        // The C library keeps its own copy of the zone; tzset makes it read TZ again.
        tzset();
    }
    ~LocalTimeZone() {
        if (hadZone_) {
            setenv("TZ", previous_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::string previous_;
    bool hadZone_ = false;
};

// Whatever the machine's time zone, the time is UTC, as its "Z" says.
TEST(ListingProperties, LastModifiedInUtcWhateverTheLocalZone) {
    // The fraction is dropped, not rounded: 23:30:15.999 must read 23:30:15, not 23:30:16. Being
    // close to midnight on the last day of the year, a mistaken shift to local time would change
    // the date and year too.
    const CachedListing listing(
        {MakeObject("noon"), MakeObject("late").WithLastModified(Aws::Utils::DateTime(
                                 "2024-12-31T23:30:15.999Z", Aws::Utils::DateFormat::ISO_8601))});
    // POSIX zone texts count westward, so "UTC-2" is two hours ahead of UTC. "Asia/Kolkata" adds
    // an offset that is not a whole number of hours.
    for (const char* zone : {"UTC", "UTC-2", "America/New_York", "Asia/Kolkata"}) {
        // Scoped to one turn, so the previous zone is back before the next one is set.
        const LocalTimeZone local(zone);
        EXPECT_EQ(listing.Text(u"lastmodified", 0), u"2024-05-06T12:00:00Z") << zone;
        EXPECT_EQ(listing.Text(u"LastModified", 1), u"2024-12-31T23:30:15Z") << zone;
    }
}

}  // namespace
