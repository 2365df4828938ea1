// The host's messages: init by host version, get-string, ignored messages and shutdown.
#include <cstdio>
#include <memory>

#include "tests/e2e/plugin/module_test.h"

namespace velkora::test {
namespace {

// What one host version should get: 59 stands for an accepted init and -1 for a refused one, which
// must register nothing.
struct InitCase {
    int16_t version;
    int64_t answer;
    size_t functions;
    bool withDescription;
    size_t scriptSteps;
};

// The cast prints the version as the unsigned number behind the bits, so 0x8032 shows as 32818 and
// not as -32718.
void PrintTo(const InitCase& c, std::ostream* out) {
    *out << "version " << uint16_t(c.version);
}

class InitByVersion : public ModuleTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitByVersion, AnswersAndRegistersForTheHostVersion) {
    const InitCase& c = GetParam();
    EXPECT_EQ(plugin_.Init(c.version), c.answer);
    const auto functions = fmhost::RegisteredFunctions();
    ASSERT_EQ(functions.size(), c.functions);
    for (const auto& function : functions) {
        EXPECT_EQ(function.withDescription, c.withDescription) << function.id;
        // The flag and the text must agree: a function registered without a description has to
        // leave it empty, and one registered with it must fill it.
        EXPECT_EQ(function.description.empty(), !c.withDescription) << function.id;
    }
    EXPECT_EQ(fmhost::RegisteredScriptSteps().size(), c.scriptSteps);
    // A refused init has no session to end, so only an accepted one is followed by a shutdown,
    // with the same version.
    if (c.answer == 59) {
        plugin_.Shutdown(c.version);
    }
}

// The rows sit on both sides of each limit: 50 to 255 is accepted, descriptions begin at 56 and
// script steps at 57. The low byte of 0x8032 is 0x32, which is 50, so a module that cut the
// version to one byte would wrongly accept that row.
INSTANTIATE_TEST_SUITE_P(
    Versions, InitByVersion,
    ::testing::Values(InitCase{49, -1, 0, false, 0}, InitCase{50, 59, 12, false, 0},
                      InitCase{55, 59, 12, false, 0}, InitCase{56, 59, 12, true, 0},
                      InitCase{57, 59, 12, true, 12}, InitCase{255, 59, 12, true, 12},
                      InitCase{256, -1, 0, false, 0},
                      InitCase{static_cast<int16_t>(0x8032), -1, 0, false, 0}));

TEST_F(ModuleTest, RefusedInitSetsAllBitsOfTheResult) {
    const FMExternCallRecord answered = plugin_.Send(fmhost::MessageRecord(49, kFMMessageInit));
    // The result field is 64 bits wide; a -1 stored as an unsigned 32-bit value would leave the
    // upper half zero and fail here.
    EXPECT_EQ(answered.result, ~uint64_t{0});
}

TEST_F(ModuleTest, RightAfterInitTheLastErrorIsEmpty) {
    StartSession();
    // Before the first recorded outcome the text is empty and not "Success", although the number
    // is already 0.
    EXPECT_EQ(LastErrorText(), u"");
    EXPECT_EQ(LastErrorNumber(), u"0");
}

TEST_F(ModuleTest, EveryInitStartsAFreshSession) {
    StartSession();
    EXPECT_EQ(Answer("VELK_Version", Texts({u"x"})), u"!!ERROR!!");
    // This init follows the first without a shutdown between them, and the failure recorded above
    // must not survive it.
    ASSERT_EQ(plugin_.Init(kCurrentHostVersion), 59);
    EXPECT_EQ(LastErrorText(), u"");
}

// The capacity counts char16_t units and includes the terminating zero, so the expected text must
// be shorter than the capacity; the test reads buffer[text.size()].
struct StringCase {
    uint8_t id;
    uint32_t capacity;
    std::u16string text;
};

void PrintTo(const StringCase& c, std::ostream* out) {
    *out << "id " << int(c.id) << " capacity " << c.capacity;
}

class GetString : public ModuleTest, public ::testing::WithParamInterface<StringCase> {};

TEST_P(GetString, AnswersFromTheStringTable) {
    const StringCase& c = GetParam();
    const std::vector<char16_t> buffer = plugin_.GetStringBuffer(c.id, c.capacity);
    ASSERT_EQ(buffer.size(), c.capacity);
    const std::u16string written(buffer.data(), c.text.size());
    EXPECT_EQ(written, c.text);
    EXPECT_EQ(buffer[c.text.size()], u'\0') << "terminating zero";
    // Units the module has not touched are expected to read 0xFFFF, so padding the rest of the
    // buffer with zeros would also fail.
    for (size_t i = c.text.size() + 1; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], char16_t{0xFFFF}) << "written past the text at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Ids, GetString,
                         ::testing::Values(StringCase{131, 2048, u"VELK1nnYnnn"},
                                           StringCase{1, 2048, u"VELK1nnYnnn"},
                                           StringCase{128, 2048, u"Velkora v1.0.0.0"},
                                           StringCase{128, 8, u"Velkora"},
                                           StringCase{140, 2048, u"Velkora v1.0.0.0 Server-side"},
                                           StringCase{2, 16, u""}, StringCase{131, 1, u""}));

TEST_F(ModuleTest, GetStringWithoutCapacityWritesNothing) {
    const std::vector<char16_t> buffer = plugin_.GetStringBuffer(128, 0);
    EXPECT_TRUE(buffer.empty());
}

TEST_F(ModuleTest, GetStringAnswersTheDescriptionAndTheGuideAddress) {
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // description begins with this text.
    EXPECT_EQ(plugin_.GetString(129).rfind(
                  u"This plug-in allows FileMaker to upload and download file content and "
                  u"manipulate various cloud torage hosting services.\n",
                  0),
              0u);
    EXPECT_FALSE(plugin_.GetString(132).empty());
}

// The same string is asked for before init, during the session and after shutdown, because the
// answer must not depend on a session.
TEST_F(ModuleTest, GetStringWorksInEveryState) {
    EXPECT_EQ(plugin_.GetString(128), u"Velkora v1.0.0.0");
    StartSession();
    EXPECT_EQ(plugin_.GetString(128), u"Velkora v1.0.0.0");
    plugin_.Shutdown(kCurrentHostVersion);
    // The session was ended by hand, so the fixture's flag is brought into line with it.
    initialized_ = false;
    EXPECT_EQ(plugin_.GetString(128), u"Velkora v1.0.0.0");
}

// The messages the module has nothing to do for, with the parameters a server fills in them.
struct IgnoredMessage {
    const char* name;
    uint8_t message;
    uint8_t parameter1;
    uint64_t parameter2;
    uint64_t parameter3;
};

constexpr uint64_t kSessionId = 0x5E55;
constexpr uint64_t kFileId = 0xF11E;

const IgnoredMessage kIgnoredMessages[] = {
    {"idle, user idle", kFMMessageIdle, 0, kSessionId, 0},
    {"idle, script running", kFMMessageIdle, 3, kSessionId, 0},
    {"app preferences", kFMMessageAppPreferences, 0, 0, 0},
    {"session shutdown", kFMMessageSessionShutdown, 0, kSessionId, 0},
    {"file shutdown", kFMMessageFileShutdown, 0, kSessionId, kFileId},
    {"unknown 2", 2, 128, 1, 64},
    {"unknown 3", 3, 128, 1, 64},
    {"unknown 6", 6, 128, 1, 64},
    {"unknown 255", 255, 128, 1, 64},
};

TEST_F(ModuleTest, OtherMessagesAreIgnored) {
    StartSession();
    // StartSession has already called the host to register; the reset lets the count below cover
    // the ignored messages alone.
    fmhost::ResetFaults();
    for (const IgnoredMessage& c : kIgnoredMessages) {
        FMExternCallRecord sent = fmhost::MessageRecord(kCurrentHostVersion, c.message);
        sent.parameter1 = c.parameter1;
        sent.parameter2 = c.parameter2;
        sent.parameter3 = c.parameter3;
        // A value other than zero reveals a handler that merely clears the result.
        sent.result = 0x1234;
        const FMExternCallRecord answered = plugin_.Send(sent);
        EXPECT_EQ(answered.result, sent.result) << c.name;
        EXPECT_EQ(answered.parameter1, sent.parameter1) << c.name;
        EXPECT_EQ(answered.parameter2, sent.parameter2) << c.name;
        EXPECT_EQ(answered.parameter3, sent.parameter3) << c.name;
    }
    // The count is read before LastErrorNumber, because that goes through a plug-in function call,
    // which may use the host itself.
    EXPECT_EQ(fmhost::CallCount("*"), 0) << "an ignored message called the host";
    EXPECT_EQ(fmhost::RegisteredFunctions().size(), 12u);
    EXPECT_EQ(LastErrorNumber(), u"0");
    EXPECT_TRUE(fmhost::TakeUsageErrors().empty());
}

// The counts are calls made and not entries removed: 71 ids are tried although init registers only
// 12 functions, and steps are tried only from version 57.
struct ShutdownCase {
    int16_t version;
    int functionUnregistrations;
    int stepUnregistrations;
};

void PrintTo(const ShutdownCase& c, std::ostream* out) {
    *out << "version " << c.version;
}

class ShutdownByVersion : public ModuleTest, public ::testing::WithParamInterface<ShutdownCase> {};

TEST_P(ShutdownByVersion, UnregistersTheWholeRange) {
    const ShutdownCase& c = GetParam();
    ASSERT_EQ(plugin_.Init(c.version), 59);
    // Drops the calls made by init, so that the counts below belong to the shutdown.
    fmhost::ResetFaults();
    plugin_.Shutdown(c.version);
    EXPECT_EQ(fmhost::CallCount("FM_ExprEnv_UnRegisterExternalFunction"),
              c.functionUnregistrations);
    EXPECT_EQ(fmhost::CallCount("FM_ExprEnv_UnRegisterScriptStep"), c.stepUnregistrations);
    EXPECT_TRUE(fmhost::RegisteredFunctions().empty());
    EXPECT_TRUE(fmhost::RegisteredScriptSteps().empty());
}

// The version passed to the shutdown alone decides what is unregistered; no earlier init is
// needed.
TEST_P(ShutdownByVersion, WithoutInitStillUnregisters) {
    const ShutdownCase& c = GetParam();
    plugin_.Shutdown(c.version);
    EXPECT_EQ(fmhost::CallCount("FM_ExprEnv_UnRegisterExternalFunction"),
              c.functionUnregistrations);
    EXPECT_EQ(fmhost::CallCount("FM_ExprEnv_UnRegisterScriptStep"), c.stepUnregistrations);
}

INSTANTIATE_TEST_SUITE_P(Versions, ShutdownByVersion,
                         ::testing::Values(ShutdownCase{50, 71, 0}, ShutdownCase{56, 71, 0},
                                           ShutdownCase{57, 71, 71}, ShutdownCase{255, 71, 71}));

TEST_F(ModuleTest, CallbackWithoutSessionAnswersTheErrorText) {
    StartSession();
    // The list is taken before the shutdown empties the host's registry; the callbacks in it can
    // still be called afterwards.
    const auto functions = fmhost::RegisteredFunctions();
    plugin_.Shutdown(kCurrentHostVersion);
    initialized_ = false;
    // A host that keeps calling after the shutdown reaches a module without a session.
    for (const auto& function : functions) {
        fmhost::ParameterVector parameters;
        // Each function gets its minimum number of parameters, so a missing one cannot be the
        // reason for the error answer.
        for (int i = 0; i < function.minArgs; ++i) {
            parameters.AddText(u"x");
        }
        fmhost::ResultData result;
        const int16_t code =
            function.callback(function.id, nullptr, parameters.get(), result.get());
        // The callback returns 0 even here; the failure shows only in the result text.
        EXPECT_EQ(code, 0) << function.id;
        EXPECT_EQ(result.Text(), u"!!ERROR!!") << function.id;
    }
}

TEST_F(ModuleTest, ShutdownWhoseUnregistrationFailsStillEndsTheSession) {
    StartSession();
    const auto version = fmhost::RegisteredFunctions().front();
    fmhost::ResetFaults();
    // The first id is refused, yet both counts below must reach 71: one failure may not stop the
    // loop over the remaining ids.
    fmhost::FailNthCall("FM_ExprEnv_UnRegisterExternalFunction", 1);
    plugin_.Shutdown(kCurrentHostVersion);
    initialized_ = false;
    EXPECT_EQ(fmhost::CallCount("FM_ExprEnv_UnRegisterExternalFunction"), 71);
    EXPECT_EQ(fmhost::CallCount("FM_ExprEnv_UnRegisterScriptStep"), 71);
    // The refused id stays registered, but the session behind it has ended.
    fmhost::ResultData result;
    fmhost::ParameterVector none;
    EXPECT_EQ(version.callback(version.id, nullptr, none.get(), result.get()), 0);
    EXPECT_EQ(result.Text(), u"!!ERROR!!");
    // The refused id would otherwise stay in the host's registry after this test.
    fmhost::ClearRegistrations();
}

TEST_F(ModuleTest, InitSkipsARowTheHostCouldNotTake) {
    // The third registration is that of id 200, so 11 of the 12 functions remain and the session
    // still starts.
    fmhost::FailNthCall("FM_ExprEnv_RegisterExternalFunctionEx", 3);
    StartSession();
    const auto functions = fmhost::RegisteredFunctions();
    ASSERT_EQ(functions.size(), 11u);
    for (const auto& function : functions) {
        EXPECT_NE(function.id, 200);
    }
    EXPECT_EQ(Answer("VELK_Version", Texts({u"Short"})), u"1.0.0.0");
}

// Init and shutdown made again with a host failure at their first, second, ... host operation.
TEST_F(ModuleTest, InitAndShutdownOutliveAFailureOfAnyHostOperation) {
    // A first run without faults counts the host operations of init and of shutdown; those totals
    // bound the two loops below, so that each operation fails once.
    fmhost::ResetFaults();
    ASSERT_EQ(plugin_.Init(kCurrentHostVersion), 59);
    const int initOperations = fmhost::CallCount("*");
    fmhost::ResetFaults();
    plugin_.Shutdown(kCurrentHostVersion);
    const int shutdownOperations = fmhost::CallCount("*");
    for (int n = 1; n <= initOperations; ++n) {
        SCOPED_TRACE("init, host failure at operation " + std::to_string(n));
        fmhost::ResetFaults();
        fmhost::FailNthCall("*", n);
        EXPECT_EQ(plugin_.Init(kCurrentHostVersion), 59);
        EXPECT_EQ(fmhost::LiveObjectCounts(), baseline_) << "a host object was left behind";
        const auto functions = fmhost::RegisteredFunctions();
        EXPECT_GE(functions.size(), 11u);
        // At most one row is lost, so one of the first two functions answers from the session.
        const bool withVersion = functions.front().id == 150;
        // The fault is disarmed before the check, since the host calls made for Answer must not
        // fail.
        fmhost::ResetFaults();
        // "Short" suits both functions: VELK_Version answers its short form, and VELK_GetLastError
        // takes it as an unknown type and answers the number, "0" in a fresh session.
        EXPECT_EQ(Answer(withVersion ? "VELK_Version" : "VELK_GetLastError", Texts({u"Short"})),
                  withVersion ? u"1.0.0.0" : u"0");
        plugin_.Shutdown(kCurrentHostVersion);
    }
    for (int n = 1; n <= shutdownOperations; ++n) {
        SCOPED_TRACE("shutdown, host failure at operation " + std::to_string(n));
        fmhost::ResetFaults();
        ASSERT_EQ(plugin_.Init(kCurrentHostVersion), 59);
        // The callback is kept from before the shutdown, because the registry is normally empty
        // afterwards.
        const FMFunctionCallback version = fmhost::RegisteredFunctions().front().callback;
        fmhost::FailNthCall("*", n);
        plugin_.Shutdown(kCurrentHostVersion);
        EXPECT_EQ(fmhost::LiveObjectCounts(), baseline_) << "a host object was left behind";
        fmhost::ResetFaults();
        fmhost::ResultData result;
        fmhost::ParameterVector none;
        EXPECT_EQ(version(150, nullptr, none.get(), result.get()), 0);
        EXPECT_EQ(result.Text(), u"!!ERROR!!") << "the session has ended";
        // If the failed operation was an unregistration, its id is still registered and would be
        // carried into the next round.
        fmhost::ClearRegistrations();
    }
}

// The host finds the module's entry point by name; nothing else of the module is visible.
TEST(ModuleExports, OnlyTheEntryPoint) {
    const std::string command = std::string("nm -D --defined-only '") + VELKORA_MODULE_PATH + "'";
    // The deleter closes the pipe on every way out of the test, including a failed assertion.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> symbols;
    char line[1024];
    while (fgets(line, sizeof line, pipe.get()) != nullptr) {
        std::string text(line);
        // The symbol follows the last space and the line break is cut off: in "0 T Ab\n" the space
        // is at 3 and the last kept character at 5, so two characters are taken from position 4.
        const size_t name = text.find_last_of(' ');
        symbols.push_back(text.substr(name + 1, text.find_last_not_of("\r\n") - name));
    }
    // Comparing the whole list also catches a failed nm, which would leave it empty.
    EXPECT_EQ(symbols, std::vector<std::string>{"FMExternCallProc"});
}

}  // namespace
}  // namespace velkora::test
