/*
 * Checks ParseCall, which turns the text of one call, such as F( "a" ; 3 ), into a name and a list
 * of arguments. One table pairs accepted texts with the expected name and arguments. Another pairs
 * refused texts with a phrase that the message of CallSyntaxError has to contain, and a last test
 * looks for the column in that message.
 */
#include "host/call_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fmhost::CallArgument;
using fmhost::ParseCall;
using Kind = fmhost::CallArgument::Kind;

CallArgument Text(const std::string& value) {
    return {Kind::Text, value};
}
// A number travels as the characters written, so +7 keeps its sign and 12345678901 is not bound to
// an integer's range.
CallArgument Number(const std::string& value) {
    return {Kind::Number, value};
}

struct ReadCase {
    const char* text;
    const char* name;
    std::vector<CallArgument> arguments;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.text; }

class CallParserReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CallParserReads, NameAndArguments) {
    const fmhost::ParsedCall call = ParseCall(GetParam().text);
    EXPECT_EQ(call.name, GetParam().name);
    EXPECT_EQ(call.arguments, GetParam().arguments);
}

// A semicolon separates, so two of them make three arguments, and a gap counts as an empty text:
// F(;;) gives three. Parentheses with nothing or only blanks between them give none. Inside quotes
// ; and ) are plain text and a backslash starts an escape.
INSTANTIATE_TEST_SUITE_P(
    Table, CallParserReads,
    ::testing::Values(
        ReadCase{"VELK_ListAllFolders", "VELK_ListAllFolders", {}},
        ReadCase{"  VELK_ListAllFolders  ", "VELK_ListAllFolders", {}},
        ReadCase{"VELK_Version()", "VELK_Version", {}},
        ReadCase{"VELK_Version(   )", "VELK_Version", {}},
        ReadCase{"VELK_Version( \"Long\" )", "VELK_Version", {Text("Long")}},
        ReadCase{"VELK_Version(\"\")", "VELK_Version", {Text("")}},
        ReadCase{"VELK_GetLastError( \"1\" ; \"2\" )", "VELK_GetLastError", {Text("1"), Text("2")}},
        ReadCase{"F( ; )", "F", {Text(""), Text("")}},
        ReadCase{"F(;;)", "F", {Text(""), Text(""), Text("")}},
        ReadCase{"F( \"a\" ; ; \"c\" )", "F", {Text("a"), Text(""), Text("c")}},
        ReadCase{"F( 3 ; -1.5 ; +7 ; 12345678901 )",
                 "F",
                 {Number("3"), Number("-1.5"), Number("+7"), Number("12345678901")}},
        ReadCase{"F(\"q\\\"b\\\\\")", "F", {Text("q\"b\\")}},
        ReadCase{"F(\"\\r\\n\\t\")", "F", {Text("\r\n\t")}},
        ReadCase{"F(\"a;b)c\")", "F", {Text("a;b)c")}},
        ReadCase{"F(\"Grüße\")", "F", {Text("Grüße")}}, ReadCase{"F (1)", "F", {Number("1")}},
        ReadCase{"Get.This_1", "Get.This_1", {}}));

struct ErrorCase {
    const char* text;
    const char* reason;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.text; }

class CallParserRefuses : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CallParserRefuses, SaysWhy) {
    // If ParseCall returns, the next statement reports the text as accepted. An exception of
    // another type passes the handler and gtest reports it as a failure.
    try {
        ParseCall(GetParam().text);
        FAIL() << "accepted: " << GetParam().text;
    } catch (const fmhost::CallSyntaxError& error) {
        // The reason is searched for within the message, because the message also names the
        // column.
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos)
            << error.what();
    }
}

// An open quote swallows the closing parenthesis, so F( "a ) is reported as unterminated text and
// not as a missing parenthesis. A point needs digits after it, which rules out 1. as a number.
INSTANTIATE_TEST_SUITE_P(
    Table, CallParserRefuses,
    ::testing::Values(
        ErrorCase{"", "expected a function name"}, ErrorCase{"   ", "expected a function name"},
        ErrorCase{"1F", "expected a function name"}, ErrorCase{"F(", "missing )"},
        ErrorCase{"F( \"a\"", "missing )"}, ErrorCase{"F( \"a )", "unterminated text"},
        ErrorCase{"F( \"a\\", "unterminated text"}, ErrorCase{"F( \"\\x\" )", "unknown escape \\x"},
        ErrorCase{"F( Long )", "expected a text in double quotes or a number"},
        ErrorCase{"F( 1.5.2 )", "expected a text in double quotes or a number"},
        ErrorCase{"F( 1. )", "expected a text in double quotes or a number"},
        ErrorCase{"F( - )", "expected a text in double quotes or a number"},
        ErrorCase{"F( \"a\" \"b\" )", "expected ; or )"}, ErrorCase{"F( 1 2 )", "expected ; or )"},
        ErrorCase{"F() x", "unexpected text after the call"},
        ErrorCase{"F G", "unexpected text after the call"}));

TEST(CallParser, ErrorNamesTheColumn) {
    try {
        ParseCall("F( x )");
        FAIL();
    } catch (const fmhost::CallSyntaxError& error) {
        // Columns count from 1: F is 1, the parenthesis 2, the blank 3 and x 4.
        EXPECT_NE(std::string(error.what()).find("column 4"), std::string::npos) << error.what();
    }
}

}  // namespace
