// The fmhost command run as a user runs it, with the test module.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs the fmhost command through the shell and checks its exit status together with the text it
// prints. Fmhost builds the command line, reads the joined output to its end and returns both in a
// CommandRun, which the tests compare with exact lines or search with Contains and CountRows.
// Every run is a new process, so nothing carries over between runs; tests that need shared module
// state put their calls into one command line or one script.
struct CommandRun {
    int status;
    std::string output;
};

// Runs fmhost with the arguments (already quoted for the shell), stderr joined to stdout.
CommandRun Fmhost(const std::string& arguments, bool withTestModule = true) {
    std::string command = std::string(FMHOST_PATH) + " ";
    if (withTestModule) command += std::string("--plugin ") + FMHOST_TEST_MODULE + " ";
    command += arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    // Exit codes lie between 0 and 255, so the starting -1 cannot be mistaken for one when popen
    // fails.
    CommandRun run{-1, std::string()};
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code: on Linux exit code 2 arrives as 512 and
    // WEXITSTATUS turns it back into 2. A shell ended by a signal has no exit code and gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(FmhostCommand, PrintsOneLinePerCall) {
    // A bare name passes no parameters, while "( ; )" passes two empty ones, hence n=0 against
    // n=2. The lower-case name must find TEST_Echo as well.
    const CommandRun run = Fmhost(R"('TEST_Echo( "a" ; 2 )' 'TEST_Echo' 'test_echo( ; )')");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "n=2|a#0|2#2\nn=0\nn=2|#0|#0\n");
}

TEST(FmhostCommand, QuoteKeepsEveryAnswerOnOneLine) {
    const CommandRun run = Fmhost(R"(--quote 'TEST_Echo( "x\ny\t\"z\"" )')");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "\"n=1|x\\ny\\t\\\"z\\\"#0\"\n");
}

TEST(FmhostCommand, ScriptRunsEveryLineInOneSession) {
    const std::string path = ::testing::TempDir() + "fmhost_script.txt";
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // fmhost reads it. The comment line, the empty line and the carriage return must leave no
    // trace in the output.
    std::ofstream(path) << "# calls\n\nTEST_Echo( 1 )\r\nTEST_Echo( \"b\" )\n";
    const CommandRun run = Fmhost("--script " + path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "n=1|1#1\nn=1|b#0\n");
}

TEST(FmhostCommand, StringAndList) {
    EXPECT_EQ(Fmhost("--string 128").output, "string 128\n");
    const CommandRun list = Fmhost("--list");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.output,
              "function\t1\tTEST_Echo\tTEST_Echo( Text ; optNumber )\t|Echoes its "
              "parameters.\t0\t2\t0xFF01\n"
              "step\t1\tTEST_Echo\t<pluginstep></pluginstep>\t|Echoes its parameters.\t0xFF01\n");
    EXPECT_FALSE(Contains(Fmhost("--host-version 56 --list").output, "step\t"));
}

TEST(FmhostCommand, ModuleAnswersAreNoFailureOfTheCommand) {
    const CommandRun run = Fmhost(R"('TEST_Echo( "fail" )')");
    EXPECT_EQ(run.status, 0);
    // The module's return code 7 appears only in the text; the exit status stays 0 because the
    // call itself was delivered.
    EXPECT_TRUE(Contains(run.output, "answered the host with 7")) << run.output;
}

TEST(FmhostCommand, FailsOnlyWhenItCannotDoItsJob) {
    struct Case {
        std::string arguments;
        bool withTestModule;
        int status;
        std::string says;
    };
    // Status 1 stands for a call, script or module that failed, status 2 for a wrong command line.
    // The missing module is tried without the test module, so its path is the only --plugin given.
    const Case cases[] = {
        {"'TEST_Nope( 1 )'", true, 1, "no function TEST_Nope is registered"},
        {"'TEST_Echo( x )'", true, 1, "expected a text in double quotes or a number"},
        {"--script /nonexistent/calls.txt", true, 1, "cannot read /nonexistent/calls.txt"},
        {"--plugin /nonexistent/m.fmx TEST_Echo", false, 1,
         "cannot load module /nonexistent/m.fmx"},
        {"", true, 2, "no call given"},
        {"--bogus TEST_Echo", true, 2, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        const CommandRun run = Fmhost(c.arguments, c.withTestModule);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_TRUE(Contains(run.output, c.says)) << c.arguments << "\n" << run.output;
    }
}

size_t CountRows(const std::string& listing, const std::string& kind) {
    size_t count = 0;
    std::istringstream lines(listing);
    // rfind with position 0 matches only at the start of the line, and the comparison adds 1 or 0.
    // The tab makes the kind match as a whole column.
    for (std::string line; std::getline(lines, line);) count += line.rfind(kind + "\t", 0) == 0;
    return count;
}

// Without --plugin the command loads the module of this build.
TEST(FmhostCommand, AnErrorAnswerOfTheModuleIsNoFailureOfTheCommand) {
    // The order matters: the last call reads the error that the second one left behind, so all
    // three must run in the same module session.
    const CommandRun run = Fmhost(
        R"(--quote 'VELK_Version( "Short" )' 'VELK_Version( "x" )' 'VELK_GetLastError( 2 )')",
        false);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "\"1.0.0.0\"\n\"!!ERROR!!\"\n\"-4\"\n");
}

TEST(FmhostCommand, ListsTheModulesScriptStepsFromHostVersion57) {
    const CommandRun current = Fmhost("--list", false);
    EXPECT_EQ(current.status, 0) << current.output;
    EXPECT_EQ(CountRows(current.output, "function"), 12u) << current.output;
    EXPECT_EQ(CountRows(current.output, "step"), 12u) << current.output;
    const CommandRun older = Fmhost("--host-version 56 --list", false);
    EXPECT_EQ(CountRows(older.output, "function"), 12u) << older.output;
    EXPECT_EQ(CountRows(older.output, "step"), 0u) << older.output;
}

TEST(FmhostCommand, HelpDescribesTheCallSyntax) {
    const CommandRun run = Fmhost("--help", false);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Contains(run.output, "NAME( ; ) two")) << run.output;
}

}  // namespace
