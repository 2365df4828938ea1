// The loader with the small test module: dlopen, the messages and the callback path.
#include "host/plugin_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "tests/unit/host/received_message.h"

namespace velkora::test {
namespace {

using fmhost::LoadedPlugin;
using fmhost::ParameterVector;

// Drives LoadedPlugin with the test module through loading, Init, calls and Shutdown, and checks
// what the host has registered and what the module received. The host's registrations, faults and
// usage errors are global, so the fixture clears them before each test. Afterwards it expects no
// live objects and no usage errors, which means a test that provokes usage errors must take them
// itself. ServerFields adds a look at the last record the module kept, and that record changes
// with every message sent.
class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        fmhost::ClearRegistrations();
        fmhost::ResetFaults();
        // The returned errors are dropped on purpose; taking them empties the list, so an earlier
        // test cannot fail this one in TearDown.
        fmhost::TakeUsageErrors();
        // The module is loaded but not yet initialised, so each test can send Init with the host
        // version it needs.
        plugin_.Load(FMHOST_TEST_MODULE);
    }
    void TearDown() override {
        // plugin_ is destroyed only after TearDown, so the counts are taken while the module is
        // still loaded.
        EXPECT_EQ(fmhost::LiveObjectCounts(), fmhost::LiveObjects{}) << "the module leaked";
        EXPECT_TRUE(fmhost::TakeUsageErrors().empty());
    }
    LoadedPlugin plugin_;
};

TEST(LoaderWithoutModule, NamesThePathItCannotLoad) {
    LoadedPlugin plugin;
    try {
        plugin.Load("/nonexistent/Velkora.fmx");
        FAIL();
    } catch (const fmhost::ModuleError& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/Velkora.fmx"), std::string::npos);
    }
    // A failed Load must leave the object unloaded, and Init must then throw instead of sending a
    // message.
    EXPECT_FALSE(plugin.IsLoaded());
    EXPECT_THROW(plugin.Init(57), fmhost::ModuleError);
}

TEST_F(Loader, InitRegistersAndShutdownUnregisters) {
    EXPECT_EQ(plugin_.Init(57), 60);
    const auto functions = fmhost::RegisteredFunctions();
    ASSERT_EQ(functions.size(), 1u);
    EXPECT_EQ(functions[0].pluginId, "TEST");
    EXPECT_EQ(functions[0].name, u"TEST_Echo");
    EXPECT_EQ(fmhost::RegisteredScriptSteps().size(), 1u);
    plugin_.Shutdown(57);
    EXPECT_TRUE(fmhost::RegisteredFunctions().empty());
    EXPECT_TRUE(fmhost::RegisteredScriptSteps().empty());

    // The same loaded module is initialised a second time. Version 56 is below 57, the first with
    // script steps, so only the function is registered.
    EXPECT_EQ(plugin_.Init(56), 60);
    EXPECT_TRUE(fmhost::RegisteredScriptSteps().empty());
    plugin_.Shutdown(56);
}

TEST_F(Loader, InitAnswerIsSignExtended) {
    // The module refuses versions below 50 by storing -1 in the unsigned 64-bit result, and Init
    // must return it as a negative number. Nothing was registered, so no Shutdown follows.
    EXPECT_EQ(plugin_.Init(49), -1);
}

// Each message as a server sends it; the test module keeps the record it received.
struct SentMessage {
    const char* name;
    uint8_t message;
    std::function<void(LoadedPlugin&)> send;
};

// Init comes first and shutdown last, because the module registers on the one and unregisters on
// the other; the loop below sends them to one module in this order.
const SentMessage kSentMessages[] = {
    {"init", kFMMessageInit, [](LoadedPlugin& plugin) { plugin.Init(57); }},
    {"idle", kFMMessageIdle,
     [](LoadedPlugin& plugin) { plugin.Send(fmhost::MessageRecord(57, kFMMessageIdle)); }},
    {"app preferences", kFMMessageAppPreferences,
     [](LoadedPlugin& plugin) {
         plugin.Send(fmhost::MessageRecord(57, kFMMessageAppPreferences));
     }},
    {"get string", kFMMessageGetString, [](LoadedPlugin& plugin) { plugin.GetString(128, 64); }},
    {"session shutdown", kFMMessageSessionShutdown,
     [](LoadedPlugin& plugin) {
         plugin.Send(fmhost::MessageRecord(57, kFMMessageSessionShutdown));
     }},
    {"file shutdown", kFMMessageFileShutdown,
     [](LoadedPlugin& plugin) { plugin.Send(fmhost::MessageRecord(57, kFMMessageFileShutdown)); }},
    {"shutdown", kFMMessageShutdown, [](LoadedPlugin& plugin) { plugin.Shutdown(57); }},
};

class ServerFields : public Loader {
protected:
    // The reference points to the module's own global: the next message overwrites it, and it is
    // valid only while the module stays loaded.
    const ReceivedMessage& Received() {
        auto last =
            reinterpret_cast<LastMessageFunction>(dlsym(plugin_.Handle(), kLastMessageSymbol));
        EXPECT_NE(last, nullptr);
        return *last();
    }
};

TEST_F(ServerFields, EveryMessageCarriesTheFieldsAServerSetsInAll) {
    const void* entryPoint = dlsym(plugin_.Handle(), "FMExternCallProc");
    for (const SentMessage& sent : kSentMessages) {
        sent.send(plugin_);
        const FMExternCallRecord& record = Received().record;
        EXPECT_EQ(record.message, sent.message) << sent.name;
        EXPECT_EQ(record.unusedId, -1) << sent.name;
        EXPECT_EQ(reinterpret_cast<const void*>(record.entryPoint), entryPoint) << sent.name;
        EXPECT_EQ(record.unusedFlag, 0) << sent.name;
        EXPECT_EQ(record.unsafeCalls, 0) << sent.name;
        // The instance id is the module's dlopen handle written as an integer.
        EXPECT_EQ(record.instanceId, reinterpret_cast<uint64_t>(plugin_.Handle())) << sent.name;
        EXPECT_EQ(record.unused, 0u) << sent.name;
        EXPECT_NE(record.startScript, nullptr) << sent.name;
        EXPECT_NE(record.currentEnv, nullptr) << sent.name;
    }
}

TEST_F(ServerFields, InitCarriesTheApplicationTypeAndTheVersionText) {
    plugin_.Init(57);
    const ReceivedMessage& received = Received();
    EXPECT_EQ(received.record.extensionVersion, 57);
    EXPECT_EQ(received.record.parameter1, fmhost::kHostApplication);
    // The module copied this text while it handled the message, so the comparison does not depend
    // on the pointer in parameter 2 still being valid.
    EXPECT_EQ(received.versionText, fmhost::kHostVersionText);
    EXPECT_EQ(received.record.parameter3, 0u);
    plugin_.Shutdown(57);
}

TEST_F(ServerFields, GetStringCarriesTheIdLanguageCapacityAndBuffer) {
    plugin_.GetString(129, 40);
    // Before any Init, GetString sends the host's default version; after Init(50) it must send 50,
    // so the loader remembers the version it was given.
    EXPECT_EQ(Received().record.extensionVersion, fmhost::kHostExtensionVersion);
    plugin_.Init(50);
    plugin_.GetString(129, 40);
    const FMExternCallRecord& record = Received().record;
    EXPECT_EQ(record.extensionVersion, 50);
    EXPECT_EQ(record.parameter1, 129);
    EXPECT_EQ(record.parameter2, fmhost::kHostLanguageId);
    EXPECT_EQ(record.parameter3, 40u);
    // For this message the result field carries the buffer address into the module.
    EXPECT_NE(record.result, 0u);
    plugin_.Shutdown(50);
}

TEST_F(ServerFields, TheHostCallbacksRefuseAndRecordTheirUse) {
    plugin_.Send(fmhost::MessageRecord(57, kFMMessageIdle));
    const FMExternCallRecord& record = Received().record;
    EXPECT_EQ(record.startScript(nullptr, nullptr, 0, nullptr), -1);
    EXPECT_EQ(record.currentEnv(nullptr), -1);
    // Each refused callback records one usage error. Taking both here also empties the list, which
    // TearDown requires.
    EXPECT_EQ(fmhost::TakeUsageErrors().size(), 2u);
}

TEST_F(Loader, CallsReachTheCallbackWithTheParameters) {
    plugin_.Init(57);
    ParameterVector parameters;
    parameters.AddText(u"a").AddNumber("2.5");
    fmhost::CallResult result = plugin_.Call("test_echo", parameters);
    EXPECT_TRUE(result.answerSet);
    EXPECT_EQ(result.returnCode, 0);
    // The number is read as a long, so "2.5" keeps its text but gives 2, and "a" gives 0.
    EXPECT_EQ(result.answer, u"n=2|a#0|2.5#2");

    // The int16_t selects the overload that calls by id. Function and script step share id 1 and
    // the same callback.
    EXPECT_EQ(plugin_.Call(int16_t{1}, ParameterVector()).answer, u"n=0");
    EXPECT_EQ(plugin_.CallScriptStep(1, ParameterVector()).answer, u"n=0");
    EXPECT_THROW(plugin_.Call("TEST_Other", parameters), fmhost::NotRegistered);
    EXPECT_THROW(plugin_.Call(int16_t{2}, parameters), fmhost::NotRegistered);
    plugin_.Shutdown(57);
    EXPECT_THROW(plugin_.Call("TEST_Echo", parameters), fmhost::NotRegistered);
}

TEST_F(Loader, CallbackReturnCodeAndMissingResultArePassedOn) {
    plugin_.Init(57);
    ParameterVector parameters;
    parameters.AddText("fail");
    const fmhost::CallResult result = plugin_.Call("TEST_Echo", parameters);
    EXPECT_EQ(result.returnCode, 7);
    // The module returns 7 before it touches the result, so the code is passed on while the answer
    // stays unset and empty.
    EXPECT_FALSE(result.answerSet);
    EXPECT_EQ(result.answer, u"");
    plugin_.Shutdown(57);
}

TEST_F(Loader, ExceptionLeavingTheModuleIsReported) {
    plugin_.Init(57);
    ParameterVector parameters;
    parameters.AddText("throw");
    // The exception thrown in the callback must reach the test as a ModuleError, and the module
    // must still accept Shutdown afterwards.
    EXPECT_THROW(plugin_.Call("TEST_Echo", parameters), fmhost::ModuleError);
    plugin_.Shutdown(57);
}

TEST_F(Loader, GetStringFillsTheBufferWithinItsCapacity) {
    EXPECT_EQ(plugin_.GetString(5), u"string 5");
    // The capacity includes the closing zero, so 4 leaves room for three characters.
    EXPECT_EQ(plugin_.GetString(131, 4), u"str");
    const std::vector<char16_t> untouched = plugin_.GetStringBuffer(5, 0);
    EXPECT_TRUE(untouched.empty());
    const std::vector<char16_t> buffer = plugin_.GetStringBuffer(5, 12);
    // "string 5" takes 8 units and its zero the ninth; the explicit length 9 keeps that zero in
    // the comparison. The last 3 of the 12 units must still hold the 0xFFFF fill.
    EXPECT_EQ(std::u16string(buffer.begin(), buffer.begin() + 9), std::u16string(u"string 5\0", 9));
    EXPECT_TRUE(
        std::all_of(buffer.begin() + 9, buffer.end(), [](char16_t u) { return u == 0xFFFF; }));
    // The test module ignores the capacity for id 255.
    EXPECT_THROW(plugin_.GetString(255, 4), fmhost::ModuleError);
}

TEST_F(Loader, UnloadingForgetsTheModulesRegistrations) {
    {
        // The test sends no Shutdown; the registrations must be gone once the block ends and
        // destroys this object.
        LoadedPlugin second(FMHOST_TEST_MODULE);
        second.Init(57);
        EXPECT_EQ(fmhost::RegisteredFunctions().size(), 1u);
    }
    EXPECT_TRUE(fmhost::RegisteredFunctions().empty());
    EXPECT_TRUE(fmhost::RegisteredScriptSteps().empty());
}

TEST_F(Loader, HostFaultsReachTheModule) {
    // Only the first registration call fails. It still counts as a call, and Init and Shutdown
    // must both get through without the function.
    fmhost::FailNthCall("FM_ExprEnv_RegisterExternalFunctionEx", 1);
    plugin_.Init(57);
    EXPECT_TRUE(fmhost::RegisteredFunctions().empty());
    EXPECT_EQ(fmhost::CallCount("FM_ExprEnv_RegisterExternalFunctionEx"), 1);
    plugin_.Shutdown(57);
}

}  // namespace
}  // namespace velkora::test
