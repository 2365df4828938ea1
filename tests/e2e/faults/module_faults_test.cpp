// The module through the fault proxy: every operation under every fault that can touch it.
// A failure must be reported (never "0"), name its cause, leave local files and objects as they
// were, and come back within the attempts that the retry strategy allows; a transient fault
// within that budget must heal.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/faults/faulted_session.h"

namespace velkora::test {
namespace {

constexpr std::u16string_view kUndefinedError = u"Undefined error. \r";

struct FaultRow {
    std::string name;
    Operation operation;
    FaultPlan plan;
    std::optional<int> attempts;  // AWS_MAX_ATTEMPTS, nullopt: the default budget
    bool heals;
    int requests;  // that the proxy must have seen
};

FaultPlan Plan(Fault fault, int firstRequests = -1, size_t atByte = 0, bool onRequest = false) {
    FaultPlan plan;
    plan.fault = fault;
    plan.firstRequests = firstRequests;
    plan.atByte = atByte;
    plan.onRequest = onRequest;
    return plan;
}

// Text that the detail of a failure under this fault must hold.
std::u16string DetailNaming(const FaultPlan& plan) {
    switch (plan.fault) {
        case Fault::kRefuse:
            return u"curlCode: 7,";
        case Fault::kNeverAccept:
        case Fault::kStall:
            return u"curlCode: 28,";
        case Fault::kReset:
            return u"curlCode: ";
        case Fault::kShortBody:
            return u"curlCode: 18,";
        case Fault::kSlowDown:
            return u"Please reduce your request rate.";
        case Fault::kInternalError:
            return u"We encountered an internal error.";
        default:
            return u"";
    }
}

// Only the answer was spoilt: the gateway got the whole request and may have acted on it.
bool GatewayMayHaveActed(const FaultPlan& plan) {
    return !plan.onRequest && (plan.fault == Fault::kReset || plan.fault == Fault::kStall ||
                               plan.fault == Fault::kShortBody);
}

const std::vector<Operation> kAllOperations = {
    Operation::kUseCredentials,     Operation::kListAllFolders, Operation::kFetchFolderContents,
    Operation::kCreateFolder,       Operation::kDeleteFolder,   Operation::kGetObjectOverFile,
    Operation::kGetObjectToNewFile, Operation::kPostObject,     Operation::kCopyObject,
    Operation::kDeleteObject};
// Operations whose answer has a body, so it can end short.
const std::vector<Operation> kAnswersWithBody = {
    Operation::kUseCredentials,    Operation::kListAllFolders,     Operation::kFetchFolderContents,
    Operation::kGetObjectOverFile, Operation::kGetObjectToNewFile, Operation::kCopyObject};
// Operations whose answer is XML that the client must parse.
const std::vector<Operation> kAnswersInXml = {
    Operation::kUseCredentials, Operation::kListAllFolders, Operation::kFetchFolderContents,
    Operation::kCopyObject};
// Operations that a repetition after a lost answer does not change.
const std::vector<Operation> kRepeatable = {
    Operation::kUseCredentials,    Operation::kListAllFolders,     Operation::kFetchFolderContents,
    Operation::kGetObjectOverFile, Operation::kGetObjectToNewFile, Operation::kPostObject,
    Operation::kCopyObject,        Operation::kDeleteObject};

void Add(std::vector<FaultRow>& rows, const std::vector<Operation>& operations,
         const std::string& label, const FaultPlan& plan, std::optional<int> attempts, bool heals,
         int requests) {
    for (Operation operation : operations) {
        rows.push_back({std::string(OperationName(operation)) + "_" + label, operation, plan,
                        attempts, heals, requests});
    }
}

std::vector<FaultRow> Rows() {
    std::vector<FaultRow> rows;
    // Faults on every request: the call fails after exactly the attempts allowed.
    Add(rows, kAllOperations, "SlowDownExhausts3", Plan(Fault::kSlowDown), 3, false, 3);
    Add(rows, kAllOperations, "InternalErrorExhausts2", Plan(Fault::kInternalError), 2, false, 2);
    Add(rows, kAllOperations, "RefusedConnect", Plan(Fault::kRefuse), 3, false, 0);
    Add(rows, kAllOperations, "ResetInAnswerHead", Plan(Fault::kReset, -1, 1), 2, false, 2);
    Add(rows, kAnswersWithBody, "ShortBody", Plan(Fault::kShortBody), 2, false, 2);
    Add(rows, kAnswersInXml, "MalformedXml", Plan(Fault::kMalformedXml), 3, false, 1);
    Add(rows, {Operation::kFetchFolderContents, Operation::kPostObject}, "OneAttemptOnly",
        Plan(Fault::kSlowDown), 1, false, 1);
    Add(rows, {Operation::kGetObjectOverFile, Operation::kGetObjectToNewFile}, "ResetInBody",
        Plan(Fault::kReset, -1, 40000), 2, false, 2);
    Add(rows, {Operation::kPostObject}, "ResetInUploadBody", Plan(Fault::kReset, -1, 40000, true),
        2, false, 2);
    Add(rows, {Operation::kUseCredentials, Operation::kGetObjectOverFile, Operation::kPostObject},
        "ConnectNeverCompletes", Plan(Fault::kNeverAccept), 2, false, 0);
    Add(rows, {Operation::kGetObjectOverFile}, "StallInBody", Plan(Fault::kStall, -1, 1000), 1,
        false, 1);
    Add(rows, {Operation::kPostObject}, "StallInUploadBody", Plan(Fault::kStall, -1, 40000, true),
        1, false, 1);

    // Transient faults within the default budget: the call heals.
    Add(rows, kAllOperations, "SlowDownTwiceHeals", Plan(Fault::kSlowDown, 2), std::nullopt, true,
        3);
    Add(rows, kAllOperations, "InternalErrorOnceHeals", Plan(Fault::kInternalError, 1),
        std::nullopt, true, 2);
    Add(rows, kRepeatable, "ResetTwiceHeals", Plan(Fault::kReset, 2, 1), std::nullopt, true, 3);
    Add(rows, {Operation::kGetObjectOverFile}, "ShortBodyOnceHeals",
        Plan(Fault::kShortBody, 1, 40000), std::nullopt, true, 2);
    Add(rows, {Operation::kListAllFolders}, "ShortBodyOnceHeals", Plan(Fault::kShortBody, 1),
        std::nullopt, true, 2);
    Add(rows, {Operation::kPostObject}, "UploadResetTwiceHeals",
        Plan(Fault::kReset, 2, 40000, true), std::nullopt, true, 3);
    Add(rows, {Operation::kGetObjectToNewFile}, "StallOnceHeals", Plan(Fault::kStall, 1, 1000),
        std::nullopt, true, 2);
    FaultPlan slow = Plan(Fault::kSlowSend);
    slow.slowChunk = 4096;
    slow.slowIntervalMs = 20;
    Add(rows, {Operation::kGetObjectOverFile, Operation::kUseCredentials}, "SlowSendSucceeds", slow,
        1, true, 1);
    return rows;
}

void PrintTo(const FaultRow& row, std::ostream* out) {
    *out << row.name;
}

class ModuleFaults : public FaultedSession, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(ModuleFaults, FailsCleanlyOrHeals) {
    const FaultRow& row = GetParam();
    const CallOutcome outcome = RunThroughProxy(row.operation, row.plan, row.attempts);
    EXPECT_EQ(proxy_->Requests(), row.requests) << "attempts seen by the proxy";
    if (row.heals) {
        ExpectDone(row.operation, outcome);
        return;
    }
    ExpectNothingDamaged(row.operation, GatewayMayHaveActed(row.plan));
    // The bucket listing answers an empty text for a failed request; as an empty list is also an
    // answer, only the last error tells the two apart.
    EXPECT_EQ(outcome.answer, row.operation == Operation::kListAllFolders ? u"" : u"!!ERROR!!");
    EXPECT_EQ(outcome.errorNumber, u"-17000");
    ASSERT_EQ(outcome.errorText.substr(0, kUndefinedError.size()), kUndefinedError)
        << std::string(outcome.errorText.begin(), outcome.errorText.end());
    const std::u16string detail = outcome.errorText.substr(kUndefinedError.size());
    const std::string printable(detail.begin(), detail.end());
    EXPECT_FALSE(detail.empty());
    if (row.operation == Operation::kUseCredentials) {
        EXPECT_EQ(detail, u"Failed to authenticate.");
    } else {
        EXPECT_NE(detail.find(DetailNaming(row.plan)), std::u16string::npos) << printable;
    }
}

INSTANTIATE_TEST_SUITE_P(Matrix, ModuleFaults, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velkora::test
