// A signed-in module session against the local gateway, whose next operations can be sent
// through a fault proxy. Setup and the checks afterwards go to the gateway directly.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "tests/e2e/faults/signed_curl.h"
#include "tests/e2e/plugin/module_test.h"
#include "tests/support/fault_proxy.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {

// The operations of the module that send a request, each with the arguments the session set up.
enum class Operation {
    kUseCredentials,
    kListAllFolders,
    kFetchFolderContents,
    kCreateFolder,
    kDeleteFolder,
    kGetObjectOverFile,  // the target file exists
    kGetObjectToNewFile,
    kPostObject,  // with the delete flag
    kCopyObject,
    kDeleteObject,
};

const char* OperationName(Operation operation);

// Printable bytes that differ at every offset from the same pattern with another salt.
std::string Pattern(size_t bytes, int salt);

// What a call left behind: its answer and the two forms of the last error.
struct CallOutcome {
    std::u16string answer;
    std::u16string errorText;
    std::u16string errorNumber;
};

class FaultedSession : public ModuleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sends the next calls through a new proxy with this plan (kept in proxy_ so that tests can
    // count), with AWS_MAX_ATTEMPTS set to attempts (nullopt: the default budget).
    void UseProxy(const FaultPlan& plan, std::optional<int> attempts);
    // Sends the next calls to the gateway directly, with the default budget.
    void UseGateway();
    CallOutcome RunThroughProxy(Operation operation, const FaultPlan& plan,
                                std::optional<int> attempts);
    CallOutcome Run(Operation operation);
    // The answer of a call together with the last error it left.
    CallOutcome Outcome(const std::u16string& answer);

    // Checks the state that a failed call must leave: local files and the objects it touches.
    // gatewayMayHaveActed: the whole request may have reached the gateway (only the answer was
    // spoilt), so the operation may have taken effect there.
    void ExpectNothingDamaged(Operation operation, bool gatewayMayHaveActed);
    // Checks that the operation took effect.
    void ExpectDone(Operation operation, const CallOutcome& outcome);

    std::string ObjectUrl(const std::string& bucket, const std::string& key) const;
    // The object's body at the gateway, or nullopt when it does not exist.
    std::optional<std::string> StoredObject(const std::string& bucket, const std::string& key);
    std::set<std::string> Entries(const std::string& folder) const;
    static std::string FileContent(const std::string& path);

    const S3ServerEnv* server_ = nullptr;
    std::unique_ptr<SignedCurl> direct_;
    std::unique_ptr<FaultProxy> proxy_;
    std::string root_;                                // everything local of the test
    std::string files_;                               // the download targets and the upload source
    std::string tempDir_;                             // TMPDIR during the test
    std::string bucket_;                              // holds "seed", "earlier" and "doomed"
    std::string emptyBucket_;                         // for DeleteFolder
    std::string newBucket_;                           // for CreateFolder
    const std::string seed_ = Pattern(64 * 1024, 1);  // content of "seed"
    const std::string earlier_ = "the object before the upload\n";  // of "earlier"
    const std::string upload_ = Pattern(96 * 1024, 2);              // the upload source
    const std::string localBefore_ = "the local file before the download\n";
};

}  // namespace velkora::test
