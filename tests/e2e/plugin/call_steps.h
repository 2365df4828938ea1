// A session through the module written as a table: each row is one call, the answer it must give
// and the text form of the last error it must leave.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/plugin/module_test.h"

namespace velkora::test {

inline const std::u16string kStepOk = u"0";
inline const std::u16string kStepError = u"!!ERROR!!";

struct CallStep {
    std::string function;
    std::vector<std::u16string> texts;
    std::optional<int64_t> index;  // a number parameter after the texts
    std::u16string answer;
    std::optional<std::u16string> error;  // nullopt: not looked at
};

class CallStepsTest : public ModuleTest {
protected:
    void RunSteps(const std::vector<CallStep>& steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            const CallStep& step = steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + ": " + step.function);
            fmhost::ParameterVector parameters;
            for (const std::u16string& text : step.texts) parameters.AddText(text);
            if (step.index) parameters.AddNumber(*step.index);
            EXPECT_EQ(Answer(step.function, parameters), step.answer);
            if (step.error) {
                EXPECT_EQ(LastErrorText(), *step.error);
            }
        }
    }
};

}  // namespace velkora::test
