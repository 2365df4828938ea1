// The module as the host sees it: loaded from the build, driven through FMExternCallProc and the
// callbacks it registered, and nothing else.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "host/host_control.h"
#include "host/plugin_loader.h"
#include "host/registration_tables.h"

namespace velkora::test {

constexpr int16_t kCurrentHostVersion = 57;

// An ASCII text for test names and messages.
inline std::string Printable(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

// Parameters that are all texts, in host order.
inline fmhost::ParameterVector Texts(std::initializer_list<std::u16string_view> texts) {
    fmhost::ParameterVector parameters;
    for (std::u16string_view text : texts) {
        parameters.AddText(text);
    }
    return parameters;
}

// Loads a fresh module; tests that start a session shut it down again in TearDown.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        fmhost::ResetFaults();
        fmhost::ClearRegistrations();
        baseline_ = fmhost::LiveObjectCounts();
        plugin_.Load(VELKORA_MODULE_PATH);
    }

    void TearDown() override {
        if (initialized_) {
            plugin_.Shutdown(kCurrentHostVersion);
        }
        EXPECT_EQ(fmhost::LiveObjectCounts(), baseline_) << "host objects left behind";
        EXPECT_TRUE(fmhost::TakeUsageErrors().empty());
    }

    // Init at the current host version; shut down at the end of the test.
    void StartSession() {
        ASSERT_EQ(plugin_.Init(kCurrentHostVersion), 59);
        initialized_ = true;
    }

    std::u16string Answer(const std::string& function, const fmhost::ParameterVector& parameters) {
        const fmhost::CallResult result = plugin_.Call(function, parameters);
        EXPECT_EQ(result.returnCode, 0) << function;
        EXPECT_TRUE(result.answerSet) << function;
        return result.answer;
    }

    std::u16string Answer(const std::string& function) {
        return Answer(function, fmhost::ParameterVector());
    }

    std::u16string LastErrorText() { return Answer("VELK_GetLastError", Texts({u"Text"})); }
    std::u16string LastErrorNumber() { return Answer("VELK_GetLastError", Texts({u"Number"})); }

    fmhost::LoadedPlugin plugin_;
    fmhost::LiveObjects baseline_;
    bool initialized_ = false;
};

}  // namespace velkora::test
