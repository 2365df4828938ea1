/*
 * Checks the global error record behind g_pPluginError and the table that turns codes into
 * messages. Each record case starts from a newly made PluginError, runs one action on it and
 * compares code, message and detail with the expected values; extendedCode has to stay 0
 * throughout. Separate tests cover the absence of a record, the rows and the default of the table,
 * and the numbers behind the error constants.
 */
#include "errors/plugin_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "errors/error_table.h"

namespace {

// Maps a null pointer to nullopt, so a text that was never set stays distinct from one set to
// nothing: "Fresh" expects nullopt as detail, "SetWithEmptyDetail" expects u"".
std::optional<std::u16string> Text(const std::unique_ptr<CString>& text) {
    if (!text) return std::nullopt;
    return std::u16string(text->GetString());
}

struct RecordCase {
    const char* name;
    std::function<void()> action;
    int32_t code;
    std::optional<std::u16string> message;
    std::optional<std::u16string> detail;
};

// gtest finds this overload through the argument's namespace and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const RecordCase& c, std::ostream* out) {
    *out << c.name;
}

class PluginErrorRecord : public ::testing::TestWithParam<RecordCase> {
protected:
    void SetUp() override { g_pPluginError = std::make_unique<PluginError>(); }
    void TearDown() override { g_pPluginError.reset(); }
};

TEST_P(PluginErrorRecord, LeavesTheExpectedState) {
    const RecordCase& c = GetParam();
    c.action();
    // Fatal on purpose, because the checks below dereference the record.
    ASSERT_TRUE(g_pPluginError);
    EXPECT_EQ(g_pPluginError->code, c.code);
    EXPECT_EQ(g_pPluginError->extendedCode, 0);
    EXPECT_EQ(Text(g_pPluginError->message), c.message);
    EXPECT_EQ(Text(g_pPluginError->detail), c.detail);
}

// Reads the global when the action runs. The case table is built before SetUp makes the record, so
// a pointer taken there would be of no use.
void Clear() {
    ClearPluginError(g_pPluginError.get());
}

// Clearing leaves the message "Success", while setting code 0 takes the table row "SUCCESS"; the
// two spellings tell which path filled the record.
INSTANTIATE_TEST_SUITE_P(
    States, PluginErrorRecord,
    ::testing::Values(
        RecordCase{"Fresh", [] {}, 0, std::nullopt, std::nullopt},
        RecordCase{"Cleared", Clear, 0, u"Success", std::nullopt},
        RecordCase{"ClearedAfterSet",
                   [] {
                       SetPluginError(kErrorInvalidParameterValue,
                                      u"Folder ID is blank or invalid.");
                       Clear();
                   },
                   0, u"Success", std::nullopt},
        RecordCase{"SetWithoutRow",
                   [] { SetPluginError(kErrorCloudService, u"Failed to authenticate."); }, -17000,
                   u"Undefined error. ", u"Failed to authenticate."},
        RecordCase{"SetWithEmptyDetail", [] { SetPluginError(kErrorInvalidParameterCount, u""); },
                   -3, u"Invalid Number of Parameters", u""},
        RecordCase{"SetWithZero", [] { SetPluginError(0, u"x"); }, 0, u"SUCCESS", u"x"},
        RecordCase{"SetTwice",
                   [] {
                       SetPluginError(kErrorUnknownException,
                                      u"Exception encountered when initializing the plug-in.");
                       SetPluginError(kErrorInvalidParameterValue, u"No file path specified.");
                   },
                   -4, u"Invalid Parameter value(s)", u"No file path specified."},
        RecordCase{"SetFromItsOwnDetail",
                   [] {
                       SetPluginError(kErrorCloudService, u"NoSuchKey (HTTP 404)");
                       // The argument comes from the very record being overwritten. Its text has
                       // to outlive the replacement of detail and end up beside the new code -4.
                       SetPluginError(kErrorInvalidParameterValue, *g_pPluginError->detail);
                   },
                   -4, u"Invalid Parameter value(s)", u"NoSuchKey (HTTP 404)"}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(PluginErrorRecordWithoutRecord, ClearAndSetDoNothing) {
    // No fixture runs here, so the record is dropped by hand to make sure none is left.
    g_pPluginError.reset();
    ClearPluginError(nullptr);
    SetPluginError(kErrorCloudService, u"no record");
    EXPECT_FALSE(g_pPluginError);
}

struct TableCase {
    int32_t code;
    const char* message;
};

TEST(PluginErrorTable, AnswersTheRowsAndTheDefault) {
    // Codes next to a row, such as -5 beside -4 and -1000 beside -999, show that the lookup is
    // exact and not by range.
    const TableCase cases[] = {
        {0, "SUCCESS"},
        {-3, "Invalid Number of Parameters"},
        {-4, "Invalid Parameter value(s)"},
        {-200, "Library failed to load"},
        {-300, "The specified file cannot be found"},
        {-301, "The specified file cannot be found"},
        {-302, "The specified folder cannot be accessed"},
        {-400, "System Error"},
        {-998, "Unknown Exception"},
        {-999, "COM Exception"},
        {-5, "Undefined error. "},
        {1, "Undefined error. "},
        {-1000, "Undefined error. "},
        {-17000, "Undefined error. "},
        {INT32_MIN, "Undefined error. "},
        {INT32_MAX, "Undefined error. "},
    };
    for (const TableCase& c : cases) {
        EXPECT_STREQ(PluginErrorTable(c.code), c.message) << "code " << c.code;
    }
}

TEST(PluginErrorCodes, HaveTheirValues) {
    EXPECT_EQ(kErrorInvalidParameterCount, -3);
    EXPECT_EQ(kErrorInvalidParameterValue, -4);
    EXPECT_EQ(kErrorUnknownException, -998);
    EXPECT_EQ(kErrorCloudService, -17000);
}

}  // namespace
