// Uploads through the module: only a regular file is sent, a file that changes while it is sent
// is reported and kept, a local read failure is not retried, and over plain HTTP the body goes
// chunk-signed.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/e2e/faults/faulted_session.h"
#include "tests/support/call_deadline.h"

namespace velkora::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::u16string_view kUndefinedError = u"Undefined error. \r";

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

class ModuleUpload : public FaultedSession {
protected:
    // Uploads path as "earlier" with the delete flag, bounded in time.
    CallOutcome Post(const std::string& path) {
        CallDeadline deadline("VELK_PostObject of " + path, 60s);
        return Outcome(
            Answer("VELK_PostObject", Texts({Wide(bucket_), u"earlier", Wide(path), u"1"})));
    }

    static std::u16string Detail(const CallOutcome& outcome) {
        if (outcome.errorText.substr(0, kUndefinedError.size()) != kUndefinedError) return u"?";
        return outcome.errorText.substr(kUndefinedError.size());
    }
};

// A listening-free socket file: it exists and is not a regular file.
void MakeSocketFile(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    path.copy(address.sun_path, path.size());
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(fd);
}

TEST_F(ModuleUpload, NonRegularSourceIsRefusedBeforeAnythingIsSent) {
    const std::string fifo = files_ + "/fifo", socketFile = files_ + "/socket";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    MakeSocketFile(socketFile);
    fs::create_symlink(fifo, files_ + "/to-fifo");
    fs::create_directory(files_ + "/folder");
    UseProxy(FaultPlan{}, 1);
    for (const std::string& source :
         {fifo, files_ + "/to-fifo", socketFile, std::string("/dev/zero"), files_ + "/folder"}) {
        SCOPED_TRACE(source);
        const CallOutcome outcome = Post(source);
        EXPECT_EQ(outcome.answer, u"!!ERROR!!");
        EXPECT_EQ(outcome.errorNumber, u"-17000");
        EXPECT_EQ(Detail(outcome), u"File not found. Check the file path and try again.");
    }
    EXPECT_EQ(proxy_->Requests(), 0) << "nothing may be sent";
    UseGateway();
    EXPECT_TRUE(fs::exists(fifo) && fs::exists(socketFile));
    EXPECT_TRUE(StoredObject(bucket_, "earlier") == earlier_);
}

struct ChangeRow {
    const char* name;
    std::function<void(const std::string& path)> change;
    int requests;  // the stalled attempt and the retry
};

void PrintTo(const ChangeRow& row, std::ostream* out) {
    *out << row.name;
}

class ChangedUpload : public ModuleUpload, public ::testing::WithParamInterface<ChangeRow> {};

// The first attempt stalls inside the body while the test changes the file; the retry then
// sends what the file holds, and the answer says that the file changed. The file is kept.
TEST_P(ChangedUpload, IsReportedAndTheFileKept) {
    FaultPlan stall;
    stall.fault = Fault::kStall;
    stall.firstRequests = 1;
    stall.onRequest = true;
    stall.atByte = 40000;
    stall.stallMs = 1500;
    UseProxy(stall, std::nullopt);
    const std::string path = files_ + "/upload";
    std::thread changer([&] {
        for (int i = 0; i < 500 && proxy_->Requests() == 0; ++i) std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(200ms);
        GetParam().change(path);
    });
    const CallOutcome outcome = Post(path);
    changer.join();
    EXPECT_EQ(outcome.answer, u"!!ERROR!!");
    EXPECT_EQ(outcome.errorNumber, u"-17000");
    EXPECT_EQ(Detail(outcome), u"The file changed during the upload.");
    EXPECT_EQ(proxy_->Requests(), GetParam().requests);
    UseGateway();
    EXPECT_TRUE(fs::is_regular_file(path)) << "a changed file must never be deleted";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedUpload,
    ::testing::Values(
        ChangeRow{"Grown",
                  [](const std::string& path) {
                      std::ofstream(path, std::ios::binary | std::ios::app) << "more";
                  },
                  2},
        ChangeRow{"RewrittenSameSize",
                  [](const std::string& path) { WriteFile(path, Pattern(96 * 1024, 9)); }, 2},
        // The retry finds the file short: a local failure, not retried again.
        ChangeRow{"Shrunk", [](const std::string& path) { fs::resize_file(path, 1000); }, 2},
        ChangeRow{"Replaced",
                  [](const std::string& path) {
                      WriteFile(path + ".new", "another file");
                      fs::rename(path + ".new", path);
                  },
                  2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModuleUpload, PlainHttpBodyGoesChunkSigned) {
    UseProxy(FaultPlan{}, 1);
    const std::string path = files_ + "/upload";
    const CallOutcome outcome = Post(path);
    ASSERT_EQ(outcome.answer, u"0") << Printable(outcome.errorText);
    ASSERT_EQ(proxy_->RequestHeads().size(), 1u);
    const std::string head = proxy_->RequestHeads().front();
    EXPECT_NE(head.find("x-amz-content-sha256: STREAMING-AWS4-HMAC-SHA256-PAYLOAD"),
              std::string::npos)
        << head;
    EXPECT_NE(head.find("content-encoding: aws-chunked"), std::string::npos) << head;
    UseGateway();
    EXPECT_TRUE(StoredObject(bucket_, "earlier") == upload_);
}

}  // namespace
}  // namespace velkora::test
