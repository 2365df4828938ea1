// The host objects as a module sees them: every FM_* operation called directly.
#include "host_interface/fm_operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_control.h"
#include "host/utf.h"

namespace {

// Starts without an error. An operation that succeeds sets the code back to 0, as the fault tests
// below show, so a code has to be looked at before the next call uses the same object.
struct Error : FMHostError {
    Error() : FMHostError{kFMHostErrorKind, kFMHostErrorNone} {}
};

// Compares the number of live host objects before and after each test, so a test has to delete
// every text and id it creates, even those it only used to provoke a failure.
class HostObjects : public ::testing::Test {
protected:
    void SetUp() override {
        fmhost::ResetFaults();
        // Discards usage errors left over from earlier, because tests here compare the exact list
        // or its size.
        fmhost::TakeUsageErrors();
        before_ = fmhost::LiveObjectCounts();
    }
    void TearDown() override {
        // Disarms whatever fault the test left behind, so that it cannot hit a call of the next
        // one.
        fmhost::ResetFaults();
        EXPECT_EQ(fmhost::LiveObjectCounts(), before_) << "a host object leaked";
    }

    // The caller owns the result and has to pass it to FM_Text_Delete, or TearDown reports a leak.
    FMText* NewText(const std::u16string& content) {
        Error error;
        FMText* text = FM_Text_Constructor1(error);
        FM_Text_AssignUnicode(text, content.c_str(), error);
        EXPECT_EQ(error.code, 0);
        return text;
    }

    // Reads the whole text by way of the operations themselves. The buffer is one unit longer than
    // the text, because FM_Text_GetUnicode writes the closing zero only when the count leaves room
    // for it.
    static std::u16string Content(const FMText* text) {
        Error error;
        std::vector<char16_t> buffer(FM_Text_GetSize(text, error) + 1, u'x');
        FM_Text_GetUnicode(text, buffer.data(), 0, static_cast<uint32_t>(buffer.size()), error);
        EXPECT_EQ(error.code, 0);
        return std::u16string(buffer.data());
    }

    fmhost::LiveObjects before_;
};

TEST_F(HostObjects, TextsAreCountedUntilDeleted) {
    Error error;
    FMText* text = FM_Text_Constructor1(error);
    FMQuadChar* id = FM_QuadChar_Constructor2('V', 'E', 'L', 'K', error);
    // Measured against before_, so objects that were alive before the test do not matter.
    EXPECT_EQ(fmhost::LiveObjectCounts().texts, before_.texts + 1);
    EXPECT_EQ(fmhost::LiveObjectCounts().quadChars, before_.quadChars + 1);
    EXPECT_EQ(FM_Text_GetSize(text, error), 0u);
    FM_Text_Delete(text, error);
    FM_QuadChar_Delete(id, error);
    EXPECT_EQ(error.code, 0);
}

TEST_F(HostObjects, AssignConvertsUtf8AndAssignUnicodeCopies) {
    Error error;
    FMText* text = FM_Text_Constructor1(error);
    FM_Text_Assign(text, "Grüße \xF0\x9F\x98\x80", 1, error);
    EXPECT_EQ(Content(text), u"Grüße \U0001F600");
    EXPECT_EQ(FM_Text_GetSize(text, error), 8u);  // the emoji is two UTF-16 units
    FM_Text_Assign(text, "", 0, error);
    EXPECT_EQ(FM_Text_GetSize(text, error), 0u);
    // The byte FF cannot occur in UTF-8, so it becomes the replacement character and the
    // assignment still succeeds.
    FM_Text_Assign(text, "bad \xFF", 1, error);
    EXPECT_EQ(Content(text), u"bad \uFFFD");
    FM_Text_AssignUnicode(text, u"VELK", error);
    EXPECT_EQ(Content(text), u"VELK");
    EXPECT_EQ(error.code, 0);
    // The value 7 is refused with code 2, whereas 0 and 1 were accepted above.
    FM_Text_Assign(text, "x", 7, error);
    EXPECT_EQ(error.code, 2);
    FM_Text_Delete(text, error);
}

TEST_F(HostObjects, GetUnicodeCopiesAtMostCountUnits) {
    struct Case {
        uint32_t position, count;
        std::u16string buffer;  // 8 units, 'x' where nothing was written
    };
    // The count covers the closing zero. For six units, 7 writes them and the zero, 6 writes them
    // without a zero, and 3 cuts the text, again without one. Position 6 is the end of the text
    // and yields just the zero. Expected buffers that contain a zero need the explicit length 8,
    // since a literal alone would end there.
    const Case cases[] = {
        {0, 7, std::u16string(u"abcdef\0x", 8)},
        {0, 8, std::u16string(u"abcdef\0x", 8)},
        {0, 6, u"abcdefxx"},
        {0, 3, u"abcxxxxx"},
        {2, 5, std::u16string(u"cdef\0xxx", 8)},
        {6, 1, std::u16string(u"\0xxxxxxx", 8)},
        {0, 0, u"xxxxxxxx"},
    };
    FMText* text = NewText(u"abcdef");
    for (const Case& c : cases) {
        Error error;
        std::u16string buffer(8, u'x');
        FM_Text_GetUnicode(text, buffer.data(), c.position, c.count, error);
        EXPECT_EQ(error.code, 0);
        EXPECT_EQ(buffer, c.buffer) << "position " << c.position << " count " << c.count;
    }
    Error error;
    std::u16string buffer(8, u'x');
    // Position 7 lies past the end, one beyond the last one allowed. The call fails with code 2
    // and leaves the buffer as it was.
    FM_Text_GetUnicode(text, buffer.data(), 7, 1, error);
    EXPECT_EQ(error.code, 2);
    EXPECT_EQ(buffer, u"xxxxxxxx");
    Error deleted;
    FM_Text_Delete(text, deleted);
}

TEST_F(HostObjects, FindAndDeleteTextCutAPrototypeToItsName) {
    struct Case {
        std::u16string text, sought;
        uint32_t from, found;
    };
    // The answer counts from the start of the text and not from the position where the search
    // began: ; in "a;b;c" sought from 2 is found at 3. An empty text is found right at the start
    // position, and a start past the end finds nothing.
    const Case cases[] = {
        {u"VELK_Version( Type )", u"(", 0, 12},
        {u"VELK_ListAllFolders", u"(", 0, kFMTextNotFound},
        {u"a;b;c", u";", 2, 3},
        {u"abc", u"", 1, 1},
        {u"abc", u"c", 4, kFMTextNotFound},
        {u"", u"(", 0, kFMTextNotFound},
    };
    for (const Case& c : cases) {
        FMText* text = NewText(c.text);
        FMText* sought = NewText(c.sought);
        Error error;
        EXPECT_EQ(FM_Text_Find(text, sought, c.from, error), c.found) << Content(text).size();
        FM_Text_Delete(sought, error);
        FM_Text_Delete(text, error);
    }

    struct Cut {
        uint32_t position, count;
        std::u16string left;
    };
    // The prototype has 20 units, 12 for the name and 8 from the parenthesis on. A count that is
    // too large stops at the end. A position at or past the end deletes nothing and is no error,
    // so the answer of a failed FM_Text_Find can be passed straight on.
    const Cut cuts[] = {
        {12, 8, u"VELK_Version"},         {12, 100, u"VELK_Version"},
        {0, 5, u"Version( Type )"},       {20, 0, u"VELK_Version( Type )"},
        {20, 5, u"VELK_Version( Type )"}, {kFMTextNotFound, 21, u"VELK_Version( Type )"}};
    for (const Cut& cut : cuts) {
        // Each cut changes the text, so each starts from a new one.
        FMText* text = NewText(u"VELK_Version( Type )");
        Error error;
        FM_Text_DeleteText(text, cut.position, cut.count, error);
        EXPECT_EQ(error.code, 0);
        EXPECT_EQ(Content(text), cut.left) << cut.position << " " << cut.count;
        FM_Text_Delete(text, error);
    }
}

TEST_F(HostObjects, NumbersTruncateTowardZeroAndClampTo32Bits) {
    struct Case {
        const char* decimal;
        int32_t asLong;
        const char* asText;
    };
    // The integer drops the fraction, so -1.5 gives -1 and -0.5 gives 0, and it clamps at both
    // ends of 32 bits. The text keeps every digit that counts but is normalized: "+7" becomes "7",
    // "007.50" becomes "7.5" and "-0" becomes "0".
    const Case cases[] = {
        {"3", 3, "3"},
        {"-1.5", -1, "-1.5"},
        {"1.9", 1, "1.9"},
        {"0.5", 0, "0.5"},
        {"-0.5", 0, "-0.5"},
        {"+7", 7, "7"},
        {"007.50", 7, "7.5"},
        {"-0", 0, "0"},
        {"2147483647", 2147483647, "2147483647"},
        {"2147483648", 2147483647, "2147483648"},
        {"-2147483648", INT32_MIN, "-2147483648"},
        {"-2147483649", INT32_MIN, "-2147483649"},
        {"12345678901", 2147483647, "12345678901"},
        {"-99999999999999999999999.9", INT32_MIN, "-99999999999999999999999.9"},
    };
    for (const Case& c : cases) {
        fmhost::ParameterVector parameters;
        parameters.AddNumber(c.decimal);
        Error error;
        EXPECT_EQ(FM_FixPt_AsLong(FM_DataVect_AtAsNumber(parameters.get(), 0, error), error),
                  c.asLong)
            << c.decimal;
        EXPECT_EQ(Content(FM_DataVect_AtAsText(parameters.get(), 0, error)),
                  fmhost::Utf8ToUtf16(c.asText));
        EXPECT_EQ(error.code, 0);
    }
    fmhost::ParameterVector parameters;
    // Only plain decimal notation is taken; an exponent is refused just like letters.
    EXPECT_THROW(parameters.AddNumber("abc"), std::invalid_argument);
    EXPECT_THROW(parameters.AddNumber("1e5"), std::invalid_argument);
    // The explicit type selects the integer overload. Size 1 also shows that the two refused calls
    // above added nothing.
    EXPECT_EQ(parameters.AddNumber(int64_t{-42}).Size(), 1u);
}

TEST_F(HostObjects, TextParametersReadAsNumbers) {
    fmhost::ParameterVector parameters;
    // Mixes char and char16_t texts to cover both overloads. Read as numbers, blanks around the
    // digits do not matter and the fraction is dropped, so " -3.7 " gives -3; a text without a
    // number gives 0.
    parameters.AddText("42").AddText(u" -3.7 ").AddText("abc").AddText("").AddText(u"");
    Error error;
    ASSERT_EQ(FM_DataVect_Size(parameters.get(), error), 5u);
    const int32_t expected[] = {42, -3, 0, 0, 0};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(FM_FixPt_AsLong(FM_DataVect_AtAsNumber(parameters.get(), i, error), error),
                  expected[i]);
    }
    // An empty parameter is a Text of length 0.
    EXPECT_EQ(FM_Text_GetSize(FM_DataVect_AtAsText(parameters.get(), 3, error), error), 0u);
    EXPECT_EQ(error.code, 0);
    // Index 5 is one past the last of five parameters. The answer is null with code 2, and the
    // host also notes a usage error that names the operation.
    EXPECT_EQ(FM_DataVect_AtAsText(parameters.get(), 5, error), nullptr);
    EXPECT_EQ(error.code, 2);
    EXPECT_EQ(fmhost::TakeUsageErrors(),
              std::vector<std::string>{"FM_DataVect_AtAsText: index out of range"});
}

TEST_F(HostObjects, ResultTakesTextWithTheHostsLocale) {
    fmhost::ResultData result;
    FMText* text = NewText(u"0");
    Error error;
    // The locale has to come from the host; a null one is refused further down.
    const FMLocale* locale = FM_Data_GetLocale(result.get(), error);
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(FM_Data_SetAsText(result.get(), text, locale, 1, error), 0);
    EXPECT_EQ(error.code, 0);
    EXPECT_TRUE(result.HasText());
    EXPECT_EQ(result.Text(), u"0");

    // A second, untouched result is used, so that HasText can show that the refused calls stored
    // nothing.
    fmhost::ResultData other;
    FM_Data_SetAsText(other.get(), text, nullptr, 1, error);
    EXPECT_EQ(error.code, 2);
    // Without this reset the next check could pass on the code 2 left by the call before.
    error.code = 0;
    FM_Data_SetAsText(other.get(), text, locale, 2, error);
    EXPECT_EQ(error.code, 2);
    EXPECT_FALSE(other.HasText());
    FM_Text_Delete(text, error);
}

TEST_F(HostObjects, PointersTheHostDidNotHandOutAreRefused) {
    fmhost::ParameterVector parameters;
    parameters.AddText("p");
    Error error;
    FMText* text = FM_Text_Constructor1(error);
    // From here on the pointer is stale. The host has to recognize that and answer with code 2, as
    // the second delete and the size query show.
    FM_Text_Delete(text, error);
    EXPECT_EQ(error.code, 0);
    FM_Text_Delete(text, error);  // twice
    EXPECT_EQ(error.code, 2);
    error.code = 0;
    EXPECT_EQ(FM_Text_GetSize(text, error), 0u);  // after delete
    EXPECT_EQ(error.code, 2);
    error.code = 0;
    // A parameter belongs to the host: the module may read it, never delete or change it.
    auto* parameter = const_cast<FMText*>(FM_DataVect_AtAsText(parameters.get(), 0, error));
    FM_Text_Delete(parameter, error);
    EXPECT_EQ(error.code, 2);
    error.code = 0;
    FM_Text_AssignUnicode(parameter, u"x", error);
    EXPECT_EQ(error.code, 2);
    // Both refused calls left the parameter alone: it still exists and still holds its text.
    EXPECT_EQ(Content(parameter), u"p");
    // One usage error for each refusal: the second delete, the size query after it, and the delete
    // and the assignment on the parameter. The successful reads add none.
    EXPECT_EQ(fmhost::TakeUsageErrors().size(), 4u);
}

TEST_F(HostObjects, FaultSwitchFailsTheNthCallOnce) {
    // Only the second call fails. The switch is then spent and the third call works again.
    fmhost::FailNthCall("FM_Text_Constructor1", 2);
    Error first, second, third;
    FMText* a = FM_Text_Constructor1(first);
    FMText* b = FM_Text_Constructor1(second);
    FMText* c = FM_Text_Constructor1(third);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(first.code, 0);
    // A failed constructor yields no object, so only a and c are deleted later.
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(second.code, 2);
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(third.code, 0);
    // The failed call is counted too.
    EXPECT_EQ(fmhost::CallCount("FM_Text_Constructor1"), 3);

    // The third argument chooses the error code; without it a failing call reports 2, as above.
    fmhost::FailNthCall("FM_Text_AssignUnicode", 1, 1);
    Error outOfMemory;
    FM_Text_AssignUnicode(a, u"x", outOfMemory);
    EXPECT_EQ(outOfMemory.code, 1);
    EXPECT_EQ(FM_Text_GetSize(a, outOfMemory), 0u);  // nothing was assigned
    // The successful size query has replaced the earlier code 1 with 0.
    EXPECT_EQ(outOfMemory.code, 0);

    // A failed delete still releases the object.
    fmhost::FailNthCall("FM_Text_Delete", 1);
    Error deleteError;
    FM_Text_Delete(a, deleteError);
    // The code reports a failure although the object is gone. A second delete of a would be a
    // usage error, and without the release TearDown would find a leak.
    EXPECT_EQ(deleteError.code, 2);
    FM_Text_Delete(c, deleteError);
    EXPECT_EQ(deleteError.code, 0);
    // Injected faults are kept apart from usage errors, which stand for wrong use by the module.
    EXPECT_TRUE(fmhost::TakeUsageErrors().empty());
}

TEST_F(HostObjects, FaultSwitchCountsEveryOperationUnderAStar) {
    fmhost::ResetFaults();
    // The star counts calls of all operations together, in the order they are made, so the size
    // query below is the third whatever its name.
    fmhost::FailNthCall("*", 3);
    Error error;
    FMQuadChar* id = FM_QuadChar_Constructor2('V', 'E', 'L', 'K', error);  // 1
    FMText* text = FM_Text_Constructor1(error);                            // 2
    // A size query that fails answers 0, the same as for an empty text; only the code tells them
    // apart.
    EXPECT_EQ(FM_Text_GetSize(text, error), 0u);                           // 3 fails
    EXPECT_EQ(error.code, 2);
    FM_Text_Delete(text, error);    // 4
    FM_QuadChar_Delete(id, error);  // 5
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(fmhost::CallCount("*"), 5);
    // The counter for each name runs beside the common one, even though the fault was set on the
    // star.
    EXPECT_EQ(fmhost::CallCount("FM_Text_GetSize"), 1);
    // Clears the counters as well as the armed fault.
    fmhost::ResetFaults();
    EXPECT_EQ(fmhost::CallCount("*"), 0);

    // Refuses an operation name it does not know, a call number below 1, and an error code of 3;
    // codes 1 and 2 are the ones used above.
    EXPECT_THROW(fmhost::FailNthCall("FM_Text_Nothing", 1), std::invalid_argument);
    EXPECT_THROW(fmhost::FailNthCall("FM_Text_Delete", 0), std::invalid_argument);
    EXPECT_THROW(fmhost::FailNthCall("FM_Text_Delete", 1, 3), std::invalid_argument);
}

// Adds empty registration tables to the checks of HostObjects. The overrides hide the inherited
// SetUp and TearDown, so both have to call them, or before_ would not be taken and leaks would go
// unnoticed.
class Registrations : public HostObjects {
protected:
    void SetUp() override {
        HostObjects::SetUp();
        fmhost::ClearRegistrations();
    }
    void TearDown() override {
        fmhost::ClearRegistrations();
        HostObjects::TearDown();
    }
    // Serves only as an address to register and compare; no test here runs it.
    static int16_t Callback(int16_t, const FMExprEnv*, const FMDataVect*, FMData*) { return 0; }
};

TEST_F(Registrations, TablesKeepWhatTheModuleRegistered) {
    Error error;
    FMQuadChar* id = FM_QuadChar_Constructor2('V', 'E', 'L', 'K', error);
    FMText* name = NewText(u"VELK_Version");
    FMText* prototype = NewText(u"VELK_Version( Type )");
    FMText* description = NewText(u"|Returns the version.");
    FMText* definition = FM_Text_Constructor1(error);
    FM_Text_Assign(definition, "<pluginstep></pluginstep>", 1, error);

    EXPECT_EQ(FM_ExprEnv_RegisterExternalFunctionEx(id, 150, name, prototype, description, 0, 1,
                                                    0xFF01, Callback, error),
              0);
    EXPECT_EQ(FM_ExprEnv_RegisterExternalFunction(id, 153, name, prototype, 0, 1, 0xFF01, Callback,
                                                  error),
              0);
    // Number 150 is already taken by a function, so this is refused. A duplicate is an ordinary
    // answer and no usage error, as the empty list at the end shows.
    EXPECT_EQ(FM_ExprEnv_RegisterExternalFunction(id, 150, name, prototype, 0, 1, 0xFF01, Callback,
                                                  error),
              fmhost::kRegistrationRefused);
    // Script steps have a table of their own, so 150 is free here although a function already uses
    // it.
    EXPECT_EQ(FM_ExprEnv_RegisterScriptStep(id, 150, name, definition, description, 0xFF01,
                                            Callback, error),
              0);
    EXPECT_EQ(error.code, 0);

    const auto functions = fmhost::RegisteredFunctions();
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_EQ(functions[0].pluginId, "VELK");
    EXPECT_EQ(functions[0].id, 150);
    EXPECT_EQ(functions[0].name, u"VELK_Version");
    EXPECT_EQ(functions[0].prototype, u"VELK_Version( Type )");
    EXPECT_EQ(functions[0].description, u"|Returns the version.");
    EXPECT_TRUE(functions[0].withDescription);
    EXPECT_EQ(functions[0].minArgs, 0);
    EXPECT_EQ(functions[0].maxArgs, 1);
    EXPECT_EQ(functions[0].flags, 0xFF01u);
    EXPECT_EQ(functions[0].callback, &Callback);
    // The second entry came through the call without a description; the table marks that and holds
    // an empty text.
    EXPECT_FALSE(functions[1].withDescription);
    EXPECT_EQ(functions[1].description, u"");
    const auto steps = fmhost::RegisteredScriptSteps();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].definition, u"<pluginstep></pluginstep>");

    EXPECT_EQ(FM_ExprEnv_UnRegisterExternalFunction(id, 150, error), 0);
    // Removing the same number again is refused, and 153 stays registered, which leaves the one
    // function counted below.
    EXPECT_EQ(FM_ExprEnv_UnRegisterExternalFunction(id, 150, error), fmhost::kRegistrationRefused);
    EXPECT_EQ(FM_ExprEnv_UnRegisterScriptStep(id, 150, error), 0);
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(fmhost::RegisteredFunctions().size(), 1u);
    EXPECT_TRUE(fmhost::RegisteredScriptSteps().empty());
    EXPECT_TRUE(fmhost::TakeUsageErrors().empty());

    for (FMText* text : {name, prototype, description, definition}) FM_Text_Delete(text, error);
    // Deleted only now, because registering and unregistering both need the id.
    FM_QuadChar_Delete(id, error);
}

TEST_F(Registrations, RefusedWithoutALiveIdOrCallback) {
    Error error;
    FMText* name = NewText(u"F");
    FMQuadChar* id = FM_QuadChar_Constructor2('V', 'E', 'L', 'K', error);
    // Everything but the callback is valid here, so the refusal can only be due to the null
    // pointer.
    EXPECT_EQ(FM_ExprEnv_RegisterExternalFunction(id, 1, name, name, 0, 0, 0, nullptr, error),
              fmhost::kRegistrationRefused);
    EXPECT_EQ(error.code, 2);
    FM_QuadChar_Delete(id, error);
    // Now the callback is valid but the id has been deleted. Unlike a duplicate number, both cases
    // set code 2 and each adds a usage error.
    EXPECT_EQ(FM_ExprEnv_RegisterExternalFunction(id, 1, name, name, 0, 0, 0, Callback, error),
              fmhost::kRegistrationRefused);
    EXPECT_EQ(error.code, 2);
    EXPECT_TRUE(fmhost::RegisteredFunctions().empty());
    EXPECT_EQ(fmhost::TakeUsageErrors().size(), 2u);
    FM_Text_Delete(name, error);
}

TEST(HostUtf, ConversionsReplaceWhatCannotBeRepresented) {
    EXPECT_EQ(fmhost::Utf8ToUtf16("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"aé€\U0001F600");
    // A lead byte without its continuation gives a single replacement character.
    EXPECT_EQ(fmhost::Utf8ToUtf16("\xC3"), u"\uFFFD");
    EXPECT_EQ(fmhost::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
    EXPECT_EQ(fmhost::Utf16ToUtf8(u"aé€\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(fmhost::Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

}  // namespace
