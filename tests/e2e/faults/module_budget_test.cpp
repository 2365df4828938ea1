// Beyond the matrix: the whole default retry budget, a steady answer slower than the stall
// limit, and a download cut off past its first megabytes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/e2e/faults/faulted_session.h"

namespace velkora::test {
namespace {

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

using ModuleBudget = FaultedSession;

TEST_F(ModuleBudget, TheDefaultBudgetIsTenRetries) {
    FaultPlan plan;
    plan.fault = Fault::kSlowDown;
    UseProxy(plan, std::nullopt);
    const CallOutcome outcome = Run(Operation::kFetchFolderContents);
    UseGateway();
    EXPECT_EQ(outcome.answer, u"!!ERROR!!");
    EXPECT_EQ(outcome.errorNumber, u"-17000");
    EXPECT_EQ(proxy_->Requests(), 11) << "one attempt and ten retries";
}

TEST_F(ModuleBudget, ASteadyAnswerSlowerThanTheStallLimitCompletes) {
    const std::string small = Pattern(600, 3);
    ASSERT_EQ(direct_->Put(ObjectUrl(bucket_, "small"), small).status, 200);
    // About 190 bytes/s: the whole answer takes longer than the 3 s stall limit.
    FaultPlan plan;
    plan.fault = Fault::kSlowSend;
    plan.slowChunk = 48;
    plan.slowIntervalMs = 250;
    UseProxy(plan, 1);
    const CallOutcome outcome =
        Outcome(Answer("VELK_GetObject", Texts({Wide(bucket_), u"small", Wide(files_ + "/new")})));
    UseGateway();
    EXPECT_EQ(outcome.answer, u"0")
        << std::string(outcome.errorText.begin(), outcome.errorText.end());
    EXPECT_TRUE(FileContent(files_ + "/new") == small);
    EXPECT_EQ(proxy_->Requests(), 1);
}

// A cut-off transfer must leave no temporary file behind, neither beside the target nor in the
// temporary folder, and a retry must start its body afresh.
TEST_F(ModuleBudget, ADownloadCutMidwayLeavesNoTemporaryFile) {
    const std::string large = Pattern(9 * 1024 * 1024 + 123, 4);
    ASSERT_EQ(direct_->Put(ObjectUrl(bucket_, "large"), large).status, 200);
    FaultPlan plan;
    plan.fault = Fault::kShortBody;
    plan.atByte = 9 * 1024 * 1024;

    plan.firstRequests = 1;
    UseProxy(plan, std::nullopt);
    CallOutcome healed = Outcome(
        Answer("VELK_GetObject", Texts({Wide(bucket_), u"large", Wide(files_ + "/existing")})));
    EXPECT_EQ(healed.answer, u"0");
    EXPECT_EQ(proxy_->Requests(), 2);
    EXPECT_TRUE(FileContent(files_ + "/existing") == large) << "the retry's body was not fresh";
    EXPECT_TRUE(Entries(tempDir_).empty());

    plan.firstRequests = -1;
    UseProxy(plan, 2);
    CallOutcome failed =
        Outcome(Answer("VELK_GetObject", Texts({Wide(bucket_), u"large", Wide(files_ + "/new")})));
    UseGateway();
    EXPECT_EQ(failed.answer, u"!!ERROR!!");
    EXPECT_EQ(failed.errorNumber, u"-17000");
    EXPECT_EQ(proxy_->Requests(), 2);
    EXPECT_EQ(Entries(files_), (std::set<std::string>{"existing", "upload"}));
    EXPECT_TRUE(Entries(tempDir_).empty());
    EXPECT_TRUE(FileContent(files_ + "/existing") == large);
}

}  // namespace
}  // namespace velkora::test
