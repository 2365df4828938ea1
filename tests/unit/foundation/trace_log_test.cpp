/*
 * Checks the trace log through the file it leaves behind. The fixture puts a CTraceLog on a
 * temporary folder into the global g_pTraceLog; the tests drive it through the static calls or the
 * object itself, then read the file as bytes and compare its lines without their time stamps.
 * Further tests cover a path that cannot be opened, use after Close and the absence of a global
 * log. The static calls act on that global, so tests that set it also have to reset it.
 */
#include "errors/trace_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

using velkora::test::TempFolder;

// Binary mode keeps CR LF as written. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits the file into its lines, checks that each ends in CR LF and starts with a local time
// stamp, and answers what follows the stamp.
std::vector<std::string> LinesAfterStamp(const std::string& bytes) {
    static const std::regex stamp(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        // ASSERT macros need a function returning void, so the failure is recorded and the loop
        // left by hand.
        if (end == std::string::npos) {
            ADD_FAILURE() << "line without CR LF: " << bytes.substr(start);
            break;
        }
        std::string line = bytes.substr(start, end - start);
        // A lone LF here would be a line ending written without its CR, which the search for CR LF
        // steps over.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_TRUE(line.size() >= 19 && std::regex_match(line.substr(0, 19), stamp)) << line;
        // The stamp takes 19 characters, 10 for the date, a blank and 8 for the time. On a shorter
        // line substr(19) would throw, so that line is kept whole and shows up in the comparison.
        lines.push_back(line.size() >= 19 ? line.substr(19) : line);
        start = end + 2;
    }
    return lines;
}

class TraceLogFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.Path().empty());
        path_ = folder_.Path() + "/trace.log";
        g_pTraceLog = std::make_unique<CTraceLog>(folder_.Wide("trace.log").c_str());
    }
    // Runs before the members are destroyed, so the log is gone before folder_ is.
    void TearDown() override { g_pTraceLog.reset(); }

    std::vector<std::string> Lines() const { return LinesAfterStamp(ReadBytes(path_)); }

    TempFolder folder_;
    std::string path_;
};

TEST_F(TraceLogFile, EnterParamExitAndCloseWriteTheirLines) {
    const CString value(u"1");
    // The entry line is written at the old depth 0, with one tab, and only then does the depth
    // rise to 1.
    CTraceLog::FunctionEnter(u"Do_VELK_Version");
    EXPECT_EQ(g_pTraceLog->depth, 1);
    CTraceLog::LogParam(u"stra", &value);
    CTraceLog::LogParam(u"strb", nullptr);
    EXPECT_EQ(g_pTraceLog->depth, 1);
    g_pTraceLog->WriteLine(u"Returning Velkora 1.0.0.0 64 bit");
    CTraceLog::FunctionExit(u"Do_VELK_Version");
    EXPECT_EQ(g_pTraceLog->depth, 0);
    g_pTraceLog->Close();

    // At depth 1 WriteLine puts two tabs, but LogParam only one, level with the entry line.
    // FunctionExit lowers the depth first, so its line matches the entry line again.
    const std::vector<std::string> expected = {
        "\tFUNCTION ENTER: Do_VELK_Version",
        "\tPARAM:stra  VAL:1",
        "\tPARAM:strb  VAL:",
        "\t\tReturning Velkora 1.0.0.0 64 bit",
        "\tFUNCTION EXIT: Do_VELK_Version",
        "\t******** Session Ended ********",
    };
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(g_pTraceLog->stream, nullptr);
    EXPECT_FALSE(g_pTraceLog->filePath);
    EXPECT_EQ(g_pTraceLog->depth, 0);
}

TEST_F(TraceLogFile, TabsFollowTheDepthAndANegativeDepthGetsOne) {
    const struct {
        int32_t depth;
        const char* tabs;
    } cases[] = {{0, "\t"}, {2, "\t\t\t"}, {-1, "\t"}, {-2, "\t"}};
    std::vector<std::string> expected;
    // The number of tabs is the depth plus one and at least one: depth 2 gives three, depth -2
    // still gives one.
    for (const auto& c : cases) {
        g_pTraceLog->depth = c.depth;
        g_pTraceLog->WriteLine(u"x");
        expected.push_back(std::string(c.tabs) + "x");
    }
    EXPECT_EQ(Lines(), expected);
}

TEST_F(TraceLogFile, AppendsToWhatIsThereAndWritesTextAsUtf8) {
    {
        std::ofstream out(path_, std::ios::binary);
        out << "earlier\n";
    }
    // Holds two-byte letters, a surrogate pair and a lone surrogate. The pair becomes four UTF-8
    // bytes; the lone half has no UTF-8 form and becomes a question mark.
    g_pTraceLog->WriteLine(u"Gr\u00fc\u00dfe \U0001F600 \xD800!");
    const std::string bytes = ReadBytes(path_);
    ASSERT_EQ(bytes.rfind("earlier\n", 0), 0u);
    // Skips the 8 bytes of "earlier\n", which carry no stamp. The literal is split because the e
    // after \x9F would be read as another hex digit.
    EXPECT_EQ(LinesAfterStamp(bytes.substr(8)), std::vector<std::string>{"\tGr\xC3\xBC\xC3\x9F"
                                                                         "e \xF0\x9F\x98\x80 ?!"});
}

TEST_F(TraceLogFile, NoStreamStaysOpenBetweenLines) {
    g_pTraceLog->WriteLine(u"one");
    EXPECT_EQ(g_pTraceLog->stream, nullptr);
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(TraceLogFile, AnOpenBeforeAWriteLeavesNoSecondStream) {
    // Leaves a stream open on the object; the write that follows still has to produce one line and
    // end with no stream.
    ASSERT_TRUE(g_pTraceLog->Open());
    g_pTraceLog->WriteLine(u"one");
    EXPECT_EQ(g_pTraceLog->stream, nullptr);
    EXPECT_EQ(Lines(), std::vector<std::string>{"\tone"});
}

TEST(TraceLogUnopenable, DropsTheLinesAndStillMovesTheDepth) {
    TempFolder folder;
    const std::string missing = folder.Path() + "/no-such-folder/trace.log";
    g_pTraceLog =
        std::make_unique<CTraceLog>(std::u16string(missing.begin(), missing.end()).c_str());
    EXPECT_FALSE(g_pTraceLog->Open());
    // Entering and leaving move the depth even when nothing can be written: 0, 1, 2 and back to 1.
    // Nested calls thus stay balanced whether or not the file opens.
    CTraceLog::FunctionEnter(u"Do_VELK_Version");
    CTraceLog::FunctionEnter(u"Inner");
    EXPECT_EQ(g_pTraceLog->depth, 2);
    CTraceLog::LogParam(u"stra", nullptr);
    EXPECT_EQ(g_pTraceLog->depth, 2);
    CTraceLog::FunctionExit(u"Inner");
    EXPECT_EQ(g_pTraceLog->depth, 1);
    g_pTraceLog->Close();
    EXPECT_EQ(g_pTraceLog->stream, nullptr);
    EXPECT_FALSE(std::filesystem::exists(missing));
    g_pTraceLog.reset();
}

TEST(TraceLogAfterClose, HasNoPathAndWritesNothing) {
    TempFolder folder;
    CTraceLog log(folder.Wide("trace.log").c_str());
    log.Close();
    // Taken after Close, so whatever Close wrote is part of the baseline and only a later write
    // could change it.
    const std::string bytes = ReadBytes(folder.Path() + "/trace.log");
    log.WriteLine(u"after close");
    EXPECT_FALSE(log.Open());
    EXPECT_EQ(ReadBytes(folder.Path() + "/trace.log"), bytes);
}

TEST(TraceLogAbsent, StaticCallsDoNothing) {
    g_pTraceLog.reset();
    CTraceLog::FunctionEnter(u"Do_VELK_Version");
    CTraceLog::LogParam(u"stra", nullptr);
    CTraceLog::FunctionExit(u"Do_VELK_Version");
    EXPECT_FALSE(g_pTraceLog);
}

}  // namespace
