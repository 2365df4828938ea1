// The version and last-error functions, answered by the module itself.
#include <optional>

#include "tests/e2e/plugin/module_test.h"

namespace velkora::test {
namespace {

const std::u16string kLong = u"Velkora 1.0.0.0 64 bit";
const std::u16string kShort = u"1.0.0.0";
const std::u16string kError = u"!!ERROR!!";

struct VersionCase {
    std::optional<std::u16string> type;  // none: called without a parameter
    std::u16string answer;
};

// GoogleTest finds this overload through the argument's namespace when it prints a case; the
// quotes keep an empty type apart from a missing one.
void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << (c.type ? "type \"" + Printable(*c.type) + "\"" : std::string("no type"));
}

class VersionFunction : public ModuleTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionFunction, AnswersByType) {
    const VersionCase& c = GetParam();
    StartSession();
    // A missing type becomes a call with no parameters, while u"" is passed as one empty text; the
    // table expects the long form for both.
    const fmhost::ParameterVector parameters = c.type ? Texts({*c.type}) : Texts({});
    EXPECT_EQ(Answer("VELK_Version", parameters), c.answer);
    // The record has to agree with the answer: the error text comes with -4, a version text with
    // 0.
    if (c.answer == kError) {
        EXPECT_EQ(LastErrorText(), u"Invalid Parameter value(s)");
        EXPECT_EQ(LastErrorNumber(), u"-4");
    } else {
        EXPECT_EQ(LastErrorText(), u"Success");
        EXPECT_EQ(LastErrorNumber(), u"0");
    }
}

// The type is matched without regard to case, but as a whole and untrimmed: " Long" and "Longer"
// fail, and so do "1" and "2", which VELK_GetLastError does take as types.
INSTANTIATE_TEST_SUITE_P(
    Types, VersionFunction,
    ::testing::Values(VersionCase{std::nullopt, kLong}, VersionCase{u"", kLong},
                      VersionCase{u"Long", kLong}, VersionCase{u"long", kLong},
                      VersionCase{u"LONG", kLong}, VersionCase{u"Short", kShort},
                      VersionCase{u"short", kShort}, VersionCase{u"SHORT", kShort},
                      VersionCase{u" Long", kError}, VersionCase{u"Longer", kError},
                      VersionCase{u"0", kError}, VersionCase{u"1", kError},
                      VersionCase{u"2", kError}, VersionCase{u"Please Select", kError}));

TEST_F(ModuleTest, VersionReadsOnlyTheFirstParameter) {
    StartSession();
    // Surplus parameters cause neither a count error nor a type error here, unlike a second
    // parameter to VELK_GetLastError.
    EXPECT_EQ(Answer("VELK_Version", Texts({u"Short", u"nonsense", u"more"})), kShort);
}

TEST_F(ModuleTest, VersionClearsAnEarlierFailure) {
    StartSession();
    EXPECT_EQ(Answer("VELK_ListAllFolders", Texts({u"x"})), kError);
    // -3 is the parameter count error; checking it first proves that there is a failure for
    // VELK_Version to clear.
    EXPECT_EQ(LastErrorNumber(), u"-3");
    EXPECT_EQ(Answer("VELK_Version"), kLong);
    EXPECT_EQ(LastErrorText(), u"Success");
}

struct LastErrorCase {
    std::optional<std::u16string> type;
    bool textForm;
};

void PrintTo(const LastErrorCase& c, std::ostream* out) {
    *out << (c.type ? "type \"" + Printable(*c.type) + "\"" : std::string("no type"));
}

class LastErrorForm : public ModuleTest, public ::testing::WithParamInterface<LastErrorCase> {};

// After a failure with a detail the two forms differ: the text form carries message and detail.
TEST_P(LastErrorForm, ChoosesTextOrNumberByType) {
    const LastErrorCase& c = GetParam();
    StartSession();
    // No sign-in has been made, so the call fails with -17000 and a detail, which the text form
    // appends after the \r.
    EXPECT_EQ(Answer("VELK_DeleteFolder", Texts({u"bucket"})), kError);
    const fmhost::ParameterVector parameters = c.type ? Texts({*c.type}) : Texts({});
    EXPECT_EQ(Answer("VELK_GetLastError", parameters),
              c.textForm ? u"Undefined error. \rInvalid service module specified" : u"-17000");
}

// Unlike in VELK_Version, an unknown type is no error: a missing or empty type, "1" and "text" in
// any case choose the text, and the other rows, even " text" with its leading space, get the
// number.
INSTANTIATE_TEST_SUITE_P(
    Types, LastErrorForm,
    ::testing::Values(LastErrorCase{std::nullopt, true}, LastErrorCase{u"", true},
                      LastErrorCase{u"Text", true}, LastErrorCase{u"TEXT", true},
                      LastErrorCase{u"text", true}, LastErrorCase{u"1", true},
                      LastErrorCase{u"Number", false}, LastErrorCase{u"2", false},
                      LastErrorCase{u"0", false}, LastErrorCase{u"Please Select", false},
                      LastErrorCase{u" text", false}, LastErrorCase{u"anything", false}));

TEST_F(ModuleTest, LastErrorDoesNotChangeTheRecord) {
    StartSession();
    EXPECT_EQ(Answer("VELK_CopyObject", Texts({u"", u"", u"", u""})), kError);
    // The second round shows that reading either form leaves the failure of VELK_CopyObject in
    // place.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(LastErrorText(), u"Undefined error. \rInvalid service module specified");
        EXPECT_EQ(LastErrorNumber(), u"-17000");
    }
}

TEST_F(ModuleTest, LastErrorWithTwoParametersFailsWithTheCountError) {
    StartSession();
    // A wrong count is recorded as a failure of its own, so this call, unlike a successful read,
    // replaces the record.
    EXPECT_EQ(Answer("VELK_GetLastError", Texts({u"Text", u"Text"})), kError);
    EXPECT_EQ(LastErrorText(), u"Invalid Number of Parameters");
    EXPECT_EQ(LastErrorNumber(), u"-3");
}

TEST_F(ModuleTest, LastErrorOfAFailedVersionHasNoDetail) {
    StartSession();
    EXPECT_EQ(Answer("VELK_Version", Texts({u"Please Select"})), kError);
    EXPECT_EQ(LastErrorText(), u"Invalid Parameter value(s)");
}

}  // namespace
}  // namespace velkora::test
