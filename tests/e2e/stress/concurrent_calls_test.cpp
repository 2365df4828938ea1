// A server evaluates calculations on several threads at once: 16 host threads call every function
// of one signed-in session side by side. Nothing may crash or race, and every answer must be one
// that its function can give; calls whose outcome depends only on their own request must answer
// exactly as they would alone.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/plugin/module_test.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

namespace fs = std::filesystem;

// Signs in once, then lets 16 threads run a rotating mix of calls against the same loaded module
// and the same bucket. Each thread starts the rotation at its own index, so different functions
// overlap from the first moment. Every answer is judged by a predicate: exact where the request
// alone decides the outcome, loose where other threads can change it. Wrong answers collect in the
// thread's own Worker, and the main thread reports them after all threads have been joined.
constexpr int kThreads = 16;
// With 15 kinds, 200 calls make 13 full rounds and 5 calls more, so each thread runs every kind 13
// or 14 times, and all threads together make 3200 calls.
constexpr int kCallsPerThread = 200;

const std::u16string kOk = u"0";
const std::u16string kError = u"!!ERROR!!";
// The line end is deliberate: the file is written and read in binary mode, so a changed CR or LF
// shows up in the comparison.
const std::string kSeedContent = "seed object content\r\n";

std::u16string Wide(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

bool IsCount(const std::u16string& text) {
    // The empty text needs its own test, since all_of is true for an empty range.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// What one thread owns: its local files, its keys, the folder it created last.
struct Worker {
    int index = 0;
    std::string folder;  // local
    // Set between a create and the delete that follows it; empty means there is nothing to delete.
    std::optional<std::u16string> createdFolder;
    // Written by the owning thread alone until the join, so it needs no lock.
    std::vector<std::string> failures;

    // Worker 3 at call 7 gets "t3/object7". The index keeps threads apart and the call number
    // keeps the rounds of one thread apart.
    std::u16string Name(const std::string& what, int call) const {
        return Wide("t" + std::to_string(index) + "/" + what + std::to_string(call));
    }
};

class ConcurrentCalls : public ModuleTest {
protected:
    void SetUp() override {
        server_ = &S3Server();
        ModuleTest::SetUp();
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/velkora-stress-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch_ = pattern;
        bucket_ = Wide(FreshBucketName("stress"));
        StartSession();
        ASSERT_EQ(Answer("VELK_UseCredentials", SignInParameters()), kOk);
        ASSERT_EQ(Answer("VELK_CreateFolder", Texts({bucket_})), kOk);
        const std::string seed = scratch_ + "/seed";
        std::ofstream(seed, std::ios::binary) << kSeedContent;
        // The mix reads these keys but never writes or deletes them: seed/1 is downloaded, seed/2
        // is copied, and the prefix seed/ is listed. The workers' own keys begin with "t", so they
        // cannot touch them.
        for (const char16_t* key : {u"seed/0", u"seed/1", u"seed/2"}) {
            ASSERT_EQ(Answer("VELK_PostObject", Texts({bucket_, key, Wide(seed)})), kOk);
        }
    }

    void TearDown() override {
        fs::remove_all(scratch_);
        ModuleTest::TearDown();
    }

    fmhost::ParameterVector SignInParameters() const {
        return Texts({u"s3", Wide(server_->accessKeyId), Wide(server_->secretKey),
                      u"region=" + Wide(server_->region)});
    }

    // One call of the mix; `kind` chooses the function, `call` makes its names unique.
    void CallOne(Worker& worker, int kind, int call) {
        switch (kind) {
            case 0:
                return Expect(
                    worker, "VELK_Version", Texts({u"Long"}),
                    [](const std::u16string& a) { return a == u"Velkora 1.0.0.0 64 bit"; });
            case 1:
                return Expect(worker, "VELK_GetLastError", Texts({u"Number"}),
                              [](const std::u16string& a) {
                                  // Calls on other threads decide which error was last, so a set
                                  // of codes is accepted instead of one.
                                  return a == u"0" || a == u"-3" || a == u"-4" || a == u"-17000";
                              });
            case 2:
                return Expect(worker, "VELK_GetLastError", Texts({u"Text"}),
                              [](const std::u16string& a) { return !a.empty() && a != kError; });
            case 3:
                // Repeats the sign-in with the same keys while other threads are using the
                // session, which must go on working for them.
                return Expect(worker, "VELK_UseCredentials", SignInParameters(), Is(kOk));
            case 4:
                // Refused for its count before it reaches the session, which stays signed in
                // for the other threads (refused keys would sign it out).
                return Expect(worker, "VELK_UseCredentials", Texts({u"s3", u"NOSUCHKEY"}),
                              Is(kError));
            case 5:
                return Expect(worker, "VELK_ListAllFolders", fmhost::ParameterVector(),
                              [this](const std::u16string& a) {
                                  // Other threads create and delete folders meanwhile, so only the
                                  // shared bucket is certain to be listed. Finding it first also
                                  // proves the text is not empty before back() reads it.
                                  return a.find(bucket_ + u"\n") != std::u16string::npos &&
                                         a.back() == u'\n';
                              });
            case 6:
                return Expect(worker, "VELK_FetchFolderContents", Texts({bucket_, u"seed/"}),
                              Is(kOk));
            case 7: {
                // The cache is whichever listing ran last, of any thread.
                fmhost::ParameterVector parameters;
                parameters.AddText(u"count").AddNumber(0);
                return Expect(worker, "VELK_GetPropertyForFolderContent", parameters,
                              [](const std::u16string& a) { return IsCount(a) || a == kError; });
            }
            case 8: {
                const std::u16string folder =
                    Wide(FreshBucketName("stress-t" + std::to_string(worker.index)));
                Expect(worker, "VELK_CreateFolder", Texts({folder}), Is(kOk));
                // Remembered for kind 9, which is this thread's next call.
                worker.createdFolder = folder;
                return;
            }
            case 9: {
                // Happens on thread 9 at call 0, which starts at kind 9 without having created a
                // folder. Deleting a name that was never created must then fail.
                if (!worker.createdFolder) {
                    return Expect(worker, "VELK_DeleteFolder", Texts({bucket_ + u"-none"}),
                                  Is(kError));
                }
                Expect(worker, "VELK_DeleteFolder", Texts({*worker.createdFolder}), Is(kOk));
                worker.createdFolder.reset();
                return;
            }
            case 10: {
                const std::string path = worker.folder + "/upload";
                // The temporary stream closes at the end of this statement, so the content is on
                // disk before the upload reads it.
                std::ofstream(path, std::ios::binary) << "upload " << call;
                return Expect(worker, "VELK_PostObject",
                              Texts({bucket_, worker.Name("object", call), Wide(path)}), Is(kOk));
            }
            case 11: {
                const std::string path = worker.folder + "/download";
                Expect(worker, "VELK_GetObject", Texts({bucket_, u"seed/1", Wide(path)}), Is(kOk));
                std::ifstream in(path, std::ios::binary);
                if (std::string(std::istreambuf_iterator<char>(in), {}) != kSeedContent) {
                    worker.failures.push_back("VELK_GetObject wrote another content");
                }
                return;
            }
            case 12:
                return Expect(worker, "VELK_CopyObject",
                              Texts({bucket_, u"seed/2", bucket_, worker.Name("copy", call)}),
                              Is(kOk));
            case 13:
                // Kind 13 directly follows kind 12, so call - 1 names the copy just made. Thread
                // 13 starts here and deletes "copy-1", which does not exist; S3 reports success
                // for a missing key too.
                return Expect(worker, "VELK_DeleteObject",
                              Texts({bucket_, worker.Name("copy", call - 1)}), Is(kOk));
            default:
                return Expect(worker, "VELK_ListAllFolders", Texts({u"extra"}), Is(kError));
        }
    }

    // Counts the cases 0 to 13 and the default, which is kind 14. A new case has to raise it, or
    // the rotation never reaches the new kind.
    static constexpr int kKinds = 15;

    static std::function<bool(const std::u16string&)> Is(const std::u16string& expected) {
        // Captures a copy, so the predicate does not depend on how long the caller's text lives.
        return [expected](const std::u16string& answer) { return answer == expected; };
    }

    // Notes a wrong answer and returns normally, so the thread carries on with its remaining
    // calls.
    void Expect(Worker& worker, const std::string& function,
                const fmhost::ParameterVector& parameters,
                const std::function<bool(const std::u16string&)>& acceptable) {
        const fmhost::CallResult result = plugin_.Call(function, parameters);
        if (result.returnCode != 0 || !result.answerSet || !acceptable(result.answer)) {
            worker.failures.push_back(function + " answered \"" + Printable(result.answer) +
                                      "\" (host code " + std::to_string(result.returnCode) + ")");
        }
    }

    const S3ServerEnv* server_ = nullptr;
    std::string scratch_;
    std::u16string bucket_;
};

TEST_F(ConcurrentCalls, SixteenThreadsMixingEveryFunctionInOneSession) {
    // Sized before any thread starts and not resized later, so the references the threads hold
    // stay valid.
    std::vector<Worker> workers(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        workers[t].index = t;
        workers[t].folder = scratch_ + "/t" + std::to_string(t);
        fs::create_directory(workers[t].folder);
    }

    std::promise<void> go;
    const std::shared_future<void> start = go.get_future().share();
    std::vector<std::thread> threads;
    for (Worker& worker : workers) {
        // Each thread gets its own copy of the shared future, as one shared_future object must not
        // be used by several threads at once.
        threads.emplace_back([&, start] {
            start.wait();
            for (int call = 0; call < kCallsPerThread; ++call) {
                CallOne(worker, (call + worker.index) % kKinds, call);
            }
        });
    }
    // Releases the threads only after all have been created; otherwise the first ones could be
    // well ahead before the last one exists.
    go.set_value();
    for (std::thread& thread : threads) thread.join();

    for (const Worker& worker : workers) {
        if (!worker.failures.empty()) {
            ADD_FAILURE() << "thread " << worker.index << ": " << worker.failures.size()
                          << " wrong answers, the first: " << worker.failures.front();
        }
        // A thread whose last call was kind 8 still has its folder. That is thread 4: (199 + 4) %
        // 15 = 8.
        if (worker.createdFolder) {
            EXPECT_EQ(Answer("VELK_DeleteFolder", Texts({*worker.createdFolder})), kOk);
        }
    }
}

}  // namespace
}  // namespace velkora::test
