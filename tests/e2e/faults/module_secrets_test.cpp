// The secret key of a session never leaves the module: not in an answer, not in the last error,
// not on the wire, not in any file, whether the calls succeed or fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/faults/faulted_session.h"

namespace velkora::test {
namespace {

namespace fs = std::filesystem;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A secret the gateway refuses: it must not leak from a failed credential call either.
const std::string kWrongSecret = "KnownWrongSecret/For+Velkora0123456789xyz";

class ModuleSecrets : public FaultedSession {
protected:
    void Keep(const CallOutcome& outcome) {
        for (const std::u16string* text :
             {&outcome.answer, &outcome.errorText, &outcome.errorNumber})
            texts_.push_back(*text);
    }
    void KeepHeads(const FaultProxy& proxy) {
        for (const std::string& head : proxy.RequestHeads()) heads_.push_back(head);
    }

    std::vector<std::u16string> texts_;
    std::vector<std::string> heads_;
};

TEST_F(ModuleSecrets, TheSecretKeyAppearsNowhere) {
    const std::string secret = server_->secretKey;
    const std::string cwd = root_ + "/cwd";
    fs::create_directory(cwd);
    const fs::path startFolder = fs::current_path();
    fs::current_path(cwd);

    const std::u16string bucket = Wide(bucket_);
    UseProxy(FaultPlan{}, std::nullopt);
    Keep(Outcome(Answer("VELK_UseCredentials",
                        Texts({u"s3", Wide(server_->accessKeyId), Wide(kWrongSecret)}))));
    EXPECT_EQ(texts_.front(), u"!!ERROR!!");
    for (Operation operation :
         {Operation::kUseCredentials, Operation::kListAllFolders, Operation::kFetchFolderContents,
          Operation::kCreateFolder, Operation::kGetObjectToNewFile, Operation::kCopyObject,
          Operation::kDeleteObject, Operation::kPostObject, Operation::kDeleteFolder})
        Keep(Run(operation));
    Keep(Outcome(Answer("VELK_GetObject", Texts({bucket, u"no-such-key", Wide(files_ + "/x")}))));
    Keep(Outcome(Answer("VELK_CreateFolder", Texts({u"Not A Valid Bucket Name"}))));
    KeepHeads(*proxy_);

    // Failures of the network and of the service carry texts of their own.
    FaultPlan reset;
    reset.fault = Fault::kReset;
    reset.atByte = 1;
    UseProxy(reset, 1);
    Keep(Run(Operation::kGetObjectOverFile));
    KeepHeads(*proxy_);
    FaultPlan internalError;
    internalError.fault = Fault::kInternalError;
    UseProxy(internalError, 1);
    Keep(Run(Operation::kFetchFolderContents));
    KeepHeads(*proxy_);
    UseGateway();
    fs::current_path(startFolder);

    ASSERT_GT(texts_.size(), 30u);
    for (const std::u16string& text : texts_) {
        EXPECT_EQ(text.find(Wide(secret)), std::u16string::npos);
        EXPECT_EQ(text.find(Wide(kWrongSecret)), std::u16string::npos);
    }
    ASSERT_GT(heads_.size(), 12u);
    for (const std::string& head : heads_) {
        EXPECT_NE(head.find("AWS4-HMAC-SHA256 Credential=" + server_->accessKeyId),
                  std::string::npos)
            << head;
        EXPECT_EQ(head.find(secret), std::string::npos) << head;
        EXPECT_EQ(head.find(kWrongSecret), std::string::npos) << head;
    }
    // The module writes no file of its own: nothing in the working folder or the temporary
    // folder, and the secret in no file anywhere under the test's folder.
    EXPECT_TRUE(Entries(cwd).empty());
    EXPECT_TRUE(Entries(tempDir_).empty());
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
        if (!entry.is_regular_file()) continue;
        const std::string content = FileContent(entry.path().string());
        EXPECT_EQ(content.find(secret), std::string::npos) << entry.path();
        EXPECT_EQ(content.find(kWrongSecret), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace velkora::test
