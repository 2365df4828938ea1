/*
 * Checks the text handling around the calls: arguments into FmhostOptions, a script into parsed
 * calls, and answers into escaped output. The command line tests pass a list of arguments and a
 * default plug-in path, which holds unless --plugin replaces it. The script tests read from string
 * streams, so no file is needed.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/answer_format.h"

namespace {

using fmhost::FmhostOptions;
using fmhost::ParseCommandLine;
using Mode = fmhost::FmhostOptions::Mode;

TEST(CommandLine, DefaultsAndCalls) {
    const FmhostOptions options = ParseCommandLine({"A", "B( 1 )"}, "/default.fmx");
    EXPECT_EQ(options.mode, Mode::Calls);
    EXPECT_EQ(options.pluginPath, "/default.fmx");
    EXPECT_EQ(options.hostVersion, 57);
    EXPECT_FALSE(options.quote);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(options.calls, (std::vector<std::string>{"A", "B( 1 )"}));
}

TEST(CommandLine, ModesAndOptions) {
    FmhostOptions options = ParseCommandLine(
        {"--plugin", "/m.fmx", "--host-version", "55", "--quote", "--script", "f.txt"}, "/d");
    EXPECT_EQ(options.mode, Mode::Script);
    EXPECT_EQ(options.pluginPath, "/m.fmx");
    EXPECT_EQ(options.hostVersion, 55);
    EXPECT_TRUE(options.quote);
    EXPECT_EQ(options.scriptFile, "f.txt");

    options = ParseCommandLine({"--string", "131"}, "/d");
    EXPECT_EQ(options.mode, Mode::String);
    EXPECT_EQ(options.stringId, 131);

    EXPECT_EQ(ParseCommandLine({"--list"}, "/d").mode, Mode::List);
    EXPECT_EQ(ParseCommandLine({"--help"}, "/d").mode, Mode::Help);
    // The version is 16 bits wide; the module reads it as unsigned.
    EXPECT_EQ(
        static_cast<uint16_t>(ParseCommandLine({"--host-version", "65535", "A"}, "/d").hostVersion),
        65535);
}

TEST(CommandLine, RefusesWhatItCannotRun) {
    // Covers an empty list, an option without its value, values just out of range (65536 follows
    // the accepted 65535), two modes at once, and calls after a mode that takes none.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"--plugin"},
        {"--host-version", "x", "A"},
        {"--host-version", "-1", "A"},
        {"--host-version", "65536", "A"},
        {"--string", "256"},
        {"--string", "1", "A"},
        {"--list", "--string", "1"},
        {"--script", "f", "A"},
        {"--verbose", "A"},
    };
    for (const auto& arguments : wrong) {
        EXPECT_THROW(ParseCommandLine(arguments, "/d"), fmhost::UsageError)
            << ::testing::PrintToString(arguments);
    }
}

TEST(CallScript, SkipsBlankAndCommentLines) {
    // The line of A ends in CR LF, and the CR must not become part of the name. White space before
    // # does not stop a line from being a comment.
    std::istringstream script("# a comment\n\nA\r\n   \n  # indented comment\nB( \"x\" ; 2 )\n");
    const auto calls = fmhost::ReadCallScript(script, "s.txt");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "A");
    EXPECT_EQ(calls[1].name, "B");
    EXPECT_EQ(calls[1].arguments.size(), 2u);
}

TEST(CallScript, ErrorNamesFileAndLine) {
    std::istringstream script("A\n# fine\nB( x )\n");
    try {
        fmhost::ReadCallScript(script, "s.txt");
        FAIL();
    } catch (const fmhost::CallSyntaxError& error) {
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(std::string(error.what()).rfind("s.txt:3: ", 0), 0u) << error.what();
    }
}

TEST(AnswerFormat, QuotedAnswersStayOnOneLine) {
    EXPECT_EQ(fmhost::QuoteAnswer(u"0"), "\"0\"");
    EXPECT_EQ(fmhost::QuoteAnswer(u""), "\"\"");
    EXPECT_EQ(fmhost::QuoteAnswer(u"a\rb\nc\td\"e\\f"), "\"a\\rb\\nc\\td\\\"e\\\\f\"");
    EXPECT_EQ(fmhost::QuoteAnswer(u"Grüße €"), "\"Grüße €\"");
    // EscapeField, unlike QuoteAnswer, adds no quotes around the text and leaves those inside it
    // alone; tab, line feed and backslash are escaped by both.
    EXPECT_EQ(fmhost::EscapeField(u"say \"x\"\tand\n\\"), "say \"x\"\\tand\\n\\\\");
}

}  // namespace
