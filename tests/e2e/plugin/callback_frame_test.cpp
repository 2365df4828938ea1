// The frame of the cloud callbacks, without a service: parameter-count bounds, and host failures
// injected at every host operation of one call.
#include <string>
#include <vector>

#include "tests/e2e/plugin/module_test.h"

namespace velkora::test {
namespace {

// Calls the cloud functions with parameter counts inside and just outside their limits, then
// repeats a few chosen calls with one host operation made to fail in each round. Each test opens
// its own session and never gives accepted credentials, so a cloud call with a valid count still
// answers the error word. The reason is read afterwards through LastErrorText and LastErrorNumber,
// so these must follow the call they explain.
const std::u16string kError = u"!!ERROR!!";
const std::u16string kNoSession = u"Undefined error. \rInvalid service module specified";

// Both limits are inclusive: {3, 4} accepts three or four parameters.
struct BoundsCase {
    std::string function;
    int minArgs;
    int maxArgs;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoundsCase.
void PrintTo(const BoundsCase& c, std::ostream* out) {
    *out << c.function;
}

const BoundsCase kCloudFunctions[] = {
    {"VELK_UseCredentials", 3, 4},      {"VELK_ListAllFolders", 0, 0},
    {"VELK_FetchFolderContents", 1, 5}, {"VELK_GetPropertyForFolderContent", 2, 2},
    {"VELK_CreateFolder", 1, 2},        {"VELK_DeleteFolder", 1, 1},
    {"VELK_GetObject", 3, 3},           {"VELK_PostObject", 3, 4},
    {"VELK_CopyObject", 4, 4},          {"VELK_DeleteObject", 2, 2},
};

fmhost::ParameterVector Filled(int count) {
    fmhost::ParameterVector parameters;
    for (int i = 0; i < count; ++i) {
        parameters.AddText(u"x");
    }
    return parameters;
}

class CountBounds : public ModuleTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(CountBounds, OutsideTheBoundsFailsWithTheCountError) {
    const BoundsCase& c = GetParam();
    StartSession();
    // Limits of 3 and 4 give the counts 2, 5 and 7; limits of 0 and 0 give -1, 1 and 3.
    for (int count : {c.minArgs - 1, c.maxArgs + 1, c.maxArgs + 3}) {
        // Filled(-1) would build an empty list, which is a valid count for a function whose
        // minimum is 0, and the expected error would not come.
        if (count < 0) {
            continue;
        }
        SCOPED_TRACE(count);
        EXPECT_EQ(Answer(c.function, Filled(count)), kError);
        EXPECT_EQ(LastErrorText(), u"Invalid Number of Parameters");
        EXPECT_EQ(LastErrorNumber(), u"-3");
    }
}

// Inside the bounds the call reaches the session, which has no credentials yet; the credential
// call itself refuses the unknown service word "x" without a request.
TEST_P(CountBounds, InsideTheBoundsReachesTheSession) {
    const BoundsCase& c = GetParam();
    StartSession();
    for (int count = c.minArgs; count <= c.maxArgs; ++count) {
        SCOPED_TRACE(count);
        EXPECT_EQ(Answer(c.function, Filled(count)), kError);
        EXPECT_EQ(LastErrorText(), kNoSession);
    }
}

INSTANTIATE_TEST_SUITE_P(CloudFunctions, CountBounds, ::testing::ValuesIn(kCloudFunctions),
                         [](const auto& info) { return info.param.function; });

TEST_F(ModuleTest, CredentialsWithEmptyTextsAreMissingParameters) {
    StartSession();
    EXPECT_EQ(Answer("VELK_UseCredentials", Texts({u"s3", u"", u"secret"})), kError);
    EXPECT_EQ(LastErrorText(),
              u"Invalid Parameter value(s)\rService, username, or password cannot be empty.");
}

TEST_F(ModuleTest, ACountErrorReplacesTheWholeRecord) {
    StartSession();
    // This failure leaves a number and a detail after the \r; the count error below has no detail,
    // so any remnant of the first record would break the comparison.
    EXPECT_EQ(Answer("VELK_DeleteObject", Texts({u"a", u"b"})), kError);
    EXPECT_EQ(LastErrorNumber(), u"-17000");
    EXPECT_EQ(Answer("VELK_DeleteFolder", Texts({u"folder", u"eu-west-1"})), kError);
    EXPECT_EQ(LastErrorText(), u"Invalid Number of Parameters");
}

// One call, made again with a host failure at its first, second, ... host operation.
struct FaultCase {
    std::string name;
    std::string function;
    std::vector<std::u16string> texts;
    bool withIndex;  // a number parameter after the texts
    std::u16string answer;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

fmhost::ParameterVector ParametersOf(const FaultCase& c) {
    fmhost::ParameterVector parameters;
    for (const std::u16string& text : c.texts) {
        parameters.AddText(text);
    }
    if (c.withIndex) {
        parameters.AddNumber(int64_t{1});
    }
    return parameters;
}

class HostFailures : public ModuleTest,
                     public ::testing::WithParamInterface<std::tuple<FaultCase, int>> {};

TEST_P(HostFailures, EveryOperationOfOneCallMayFail) {
    const auto& [c, code] = GetParam();
    StartSession();
    // Built before the counters are reset, so that making the parameters is not counted among the
    // operations of the call.
    const fmhost::ParameterVector parameters = ParametersOf(c);
    fmhost::ResetFaults();
    EXPECT_EQ(Answer(c.function, parameters), c.answer);
    // The faultless run sets the number of rounds: with 12 operations, n goes from 1 to 12. The
    // check below keeps the loop from passing by hardly running.
    const int operations = fmhost::CallCount("*");
    ASSERT_GT(operations, 3);
    for (int n = 1; n <= operations; ++n) {
        SCOPED_TRACE("host failure at operation " + std::to_string(n));
        const fmhost::LiveObjects before = fmhost::LiveObjectCounts();
        fmhost::ResetFaults();
        fmhost::FailNthCall("*", n, code);
        // Call is used instead of Answer because the host's failure code must come back unchanged
        // as the return code.
        const fmhost::CallResult failed = plugin_.Call(c.function, parameters);
        EXPECT_EQ(failed.returnCode, code);
        EXPECT_EQ(fmhost::LiveObjectCounts(), before) << "a host object was left behind";
        // Disarms the failure before the repeat. For the LastError row, the empty answer also
        // shows that the failed round recorded nothing.
        fmhost::ResetFaults();
        EXPECT_EQ(Answer(c.function, parameters), c.answer) << "the next call still works";
    }
    EXPECT_TRUE(fmhost::TakeUsageErrors().empty());
}

// The cloud rows expect the error word even without a fault, as no credentials are set; an
// injected fault shows in the return code instead.
const FaultCase kFaultCases[] = {
    {"Version", "VELK_Version", {u"Short"}, false, u"1.0.0.0"},
    // Right after init the record is empty, and the text form with it.
    {"LastError", "VELK_GetLastError", {u"Text"}, false, u""},
    {"FetchFolderContents",
     "VELK_FetchFolderContents",
     {u"folder", u"prefix/", u"/", u"2", u"token"},
     false,
     kError},
    {"GetPropertyForFolderContent", "VELK_GetPropertyForFolderContent", {u"key"}, true, kError},
    {"PostObject", "VELK_PostObject", {u"folder", u"object", u"/tmp/file", u"yes"}, false, kError},
};

// Five rows with two failure codes make ten tests, named like Version_code1.
INSTANTIATE_TEST_SUITE_P(Callbacks, HostFailures,
                         ::testing::Combine(::testing::ValuesIn(kFaultCases),
                                            ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_code" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace velkora::test
