// Downloads through the loaded module: parallel ranged parts, what a failure leaves, targets
// that are not regular files, the rules of the target file, and two processes on one path.
// Every call that could hang runs under a deadline.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/faults/faulted_session.h"
#include "tests/support/call_deadline.h"

namespace velkora::test {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMiB = 1024 * 1024;
constexpr std::chrono::seconds kCallLimit{60};
constexpr std::u16string_view kSaveFailed =
    u"Undefined error. \rFailed to save the file. Check the file path and try again.";

// Widens byte by byte, which is right for ASCII only; the buckets, keys and paths passed here must
// stay within it.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string Printable(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Follows links, so a link gives the mode of the file it names. A file that can't be examined
// gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// The request heads of GET requests, each reduced to its range and its If-Match value.
struct RangedGet {
    std::string range;
    // Empty when the request had no such header.
    std::string ifMatch;
};

// The name must begin a line, so "range" doesn't match inside "If-Range". It goes into the pattern
// unescaped and must hold no regex characters. Group 1 is the line start, so the value is group 2;
// a missing header gives an empty string.
std::string HeaderValue(const std::string& head, const std::string& name) {
    const std::regex line("(^|\r\n)" + name + ":[ ]*([^\r\n]*)", std::regex::icase);
    std::smatch match;
    return std::regex_search(head, match, line) ? match[2].str() : std::string();
}

// Keeps the order of the heads given, so the first entry is the first GET among them.
std::vector<RangedGet> RangedGets(const std::vector<std::string>& heads) {
    std::vector<RangedGet> gets;
    for (const std::string& head : heads) {
        if (head.compare(0, 4, "GET ") == 0) {
            gets.push_back({HeaderValue(head, "range"), HeaderValue(head, "if-match")});
        }
    }
    return gets;
}

class ModuleDownload : public FaultedSession {
protected:
    void SetUp() override {
        FaultedSession::SetUp();
        // A fatal failure in the base SetUp returns from that function only; without this check
        // the upload would go on with a half-built session.
        if (HasFatalFailure()) return;
        ASSERT_EQ(direct_->Put(ObjectUrl(bucket_, "large"), large_).status, 200);
    }

    CallOutcome Download(const std::string& key, const std::string& path) {
        // The deadline lives until the function returns, so it covers the call and the reading of
        // its last error.
        const CallDeadline deadline("VELK_GetObject " + path, kCallLimit);
        return Outcome(Answer("VELK_GetObject", Texts({Wide(bucket_), Wide(key), Wide(path)})));
    }

    // Downloads "large" while another client replaces it, once the first answer has begun.
    CallOutcome DownloadWhileReplaced(const std::string& path) {
        // The replacement has the same size as "large" but differs from it at every byte, so the
        // length can't give the change away.
        const std::string replacement = Pattern(40 * kMiB, 6);
        int replaced = 0;
        // The new file beside the target shows that the first answer, of the old version, began.
        const auto firstAnswerBegan = [&] {
            for (const std::string& name : Entries(fs::path(path).parent_path())) {
                if (name.rfind(".velkora-", 0) == 0) return true;
            }
            return false;
        };
        std::thread replacer([&] {
            // Waits at most 3000 times 10 ms, about 30 s, and then uploads anyway, so the thread
            // ends and join returns even if the download never creates its file.
            for (int wait = 0; wait < 3000 && !firstAnswerBegan(); ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // The thread has a client of its own and shares no connection object with the test's
            // thread.
            SignedCurl other(*server_);
            replaced = static_cast<int>(other.Put(ObjectUrl(bucket_, "large"), replacement).status);
        });
        const CallOutcome outcome = Download("large", path);
        replacer.join();
        // replaced is read after join, which makes the thread's write visible. Without a
        // successful upload the object would not have changed and the caller's checks would mean
        // nothing.
        EXPECT_EQ(replaced, 200);
        return outcome;
    }

    // Compares the whole text, so an error that carries other or further detail doesn't pass as a
    // failure to save.
    void ExpectSaveFailed(const CallOutcome& outcome) {
        EXPECT_EQ(outcome.answer, u"!!ERROR!!");
        EXPECT_EQ(outcome.errorNumber, u"-17000");
        EXPECT_EQ(outcome.errorText, kSaveFailed) << Printable(outcome.errorText);
    }

    // 40 MiB: the first answer's 16 MiB and three parts of 8 MiB.
    const std::string large_ = Pattern(40 * kMiB, 5);
};

TEST_F(ModuleDownload, ALargeObjectComesInRangedPartsByteForByte) {
    // The proxy is here for its record of the request heads; the plan sets no fault.
    UseProxy(FaultPlan(), std::nullopt);
    const CallOutcome outcome = Download("large", files_ + "/new");
    UseGateway();
    ASSERT_EQ(outcome.answer, u"0") << Printable(outcome.errorText);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the 40 MiB strings on a mismatch.
    EXPECT_TRUE(FileContent(files_ + "/new") == large_);
    EXPECT_EQ(Entries(files_), (std::set<std::string>{"existing", "new", "upload"}));

    std::vector<RangedGet> gets = RangedGets(proxy_->RequestHeads());
    ASSERT_EQ(gets.size(), 4u);
    // Ranges include their last byte: 16 MiB is 16777216 bytes, so the first range ends at
    // 16777215 and the next part starts at 16777216.
    EXPECT_EQ(gets[0].range, "bytes=0-16777215");
    EXPECT_EQ(gets[0].ifMatch, "") << "the first answer names the version";
    std::set<std::string> parts;
    // The parts run in parallel and may arrive in any order, hence the set. A range asked for
    // twice would leave fewer than three entries. All parts must name one version, or the file
    // could mix two.
    for (size_t i = 1; i < gets.size(); ++i) {
        parts.insert(gets[i].range);
        EXPECT_FALSE(gets[i].ifMatch.empty());
        EXPECT_EQ(gets[i].ifMatch, gets[1].ifMatch);
    }
    EXPECT_EQ(parts, (std::set<std::string>{"bytes=16777216-25165823", "bytes=25165824-33554431",
                                            "bytes=33554432-41943039"}));
}

TEST_F(ModuleDownload, TheBodyIsWrittenOnceAndOnlyBesideTheTarget) {
    // Straight to the gateway: the proxy's own relaying would count as this process's writes.
    const auto writtenSoFar = [] {
        // On Linux wchar counts the bytes this process handed to write calls, whether or not they
        // reached a disk. The name is read together with its colon.
        std::ifstream io("/proc/self/io");
        std::string name;
        unsigned long long value = 0;
        while (io >> name >> value) {
            if (name == "wchar:") return value;
        }
        // If the counter can't be read, both readings are 0 and the lower bound below fails, so
        // the test can't pass unmeasured.
        return 0ull;
    };
    const unsigned long long before = writtenSoFar();
    const CallOutcome outcome = Download("large", files_ + "/new");
    const unsigned long long written = writtenSoFar() - before;
    ASSERT_EQ(outcome.answer, u"0") << Printable(outcome.errorText);
    EXPECT_TRUE(FileContent(files_ + "/new") == large_);
    EXPECT_GE(written, large_.size());
    // The count must lie from 41943040 up to but not including 42991616. The spare 1 MiB leaves
    // room for small writes, while a second copy of even one 8 MiB part would exceed it.
    EXPECT_LT(written, large_.size() + kMiB) << "the body was written more than once";
    EXPECT_EQ(Entries(files_), (std::set<std::string>{"existing", "new", "upload"}));
    EXPECT_TRUE(Entries(tempDir_).empty());
}

TEST_F(ModuleDownload, AnObjectReplacedDuringTheDownloadFailsAndKeepsTheTarget) {
    FaultPlan partsSentAgain;
    // The parts' first attempts never reach the gateway: they stall, are cut off and are sent
    // again, asking with If-Match for a version that is gone by then.
    partsSentAgain.fault = Fault::kStall;
    partsSentAgain.onRequest = true;
    // The first request passes, and the next three are the parts.
    partsSentAgain.skipRequests = 1;
    partsSentAgain.firstRequests = 3;
    partsSentAgain.stallMs = 2500;
    // The first answer stalls after its first megabyte and is sent again, then of another
    // version than the parts.
    FaultPlan firstSentAgain;
    firstSentAgain.fault = Fault::kStall;
    firstSentAgain.firstRequests = 1;
    firstSentAgain.atByte = kMiB;
    firstSentAgain.stallMs = 2500;
    const struct {
        const char* name;
        FaultPlan plan;
        std::u16string detail;
    } rows[] = {
        {"parts sent again", partsSentAgain, u"PreconditionFailed"},
        {"first answer sent again", firstSentAgain, u"The object changed during the download."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The row before left the replacement under this key, so each row starts by putting the
        // old version back.
        ASSERT_EQ(direct_->Put(ObjectUrl(bucket_, "large"), large_).status, 200);
        UseProxy(row.plan, std::nullopt);
        const CallOutcome outcome = DownloadWhileReplaced(files_ + "/existing");
        UseGateway();
        EXPECT_EQ(outcome.answer, u"!!ERROR!!");
        EXPECT_EQ(outcome.errorNumber, u"-17000");
        // PreconditionFailed is the S3 error for an If-Match that no longer holds. The detail is
        // searched for because it is just a piece of the error text.
        EXPECT_NE(outcome.errorText.find(row.detail), std::u16string::npos)
            << Printable(outcome.errorText);
        EXPECT_EQ(FileContent(files_ + "/existing"), localBefore_);
        EXPECT_EQ(Entries(files_), (std::set<std::string>{"existing", "upload"}));
    }
}

TEST_F(ModuleDownload, APartCutOffIsFetchedAgainByItself) {
    FaultPlan plan;
    plan.fault = Fault::kReset;
    // The first request passes, the second, whichever part that is, is reset after 1 MiB, and the
    // later ones pass again.
    plan.skipRequests = 1;
    plan.firstRequests = 1;
    plan.atByte = kMiB;
    UseProxy(plan, std::nullopt);
    const CallOutcome outcome = Download("large", files_ + "/existing");
    UseGateway();
    ASSERT_EQ(outcome.answer, u"0") << Printable(outcome.errorText);
    EXPECT_TRUE(FileContent(files_ + "/existing") == large_);
    const std::vector<RangedGet> gets = RangedGets(proxy_->RequestHeads());
    ASSERT_EQ(gets.size(), 5u) << "the first answer, three parts and one part again";
    // The order of the parts isn't fixed, so this compares versions and not ranges: the repeated
    // part must ask for the same version as the others.
    EXPECT_EQ(gets[4].ifMatch, gets[1].ifMatch);
    EXPECT_EQ(Entries(files_), (std::set<std::string>{"existing", "upload"}));
}

// A full disk is local: the call fails at once, without another request, and the target on
// that disk stays as it was.
TEST_F(ModuleDownload, AFullDiskFailsAtOnceAndKeepsTheTarget) {
    const std::string small = Pattern(12 * kMiB, 7);
    ASSERT_EQ(direct_->Put(ObjectUrl(bucket_, "small"), small).status, 200);
    const std::string disk = root_ + "/small-disk";
    fs::create_directory(disk);
    // "small" has 12 MiB and fits in the first answer's 16 MiB, so it takes one request and
    // overfills the 4 MiB disk. The 20 MiB disk has room for the first answer of "large" but not
    // for its 40 MiB, so the failure comes with the three parts requested: 1 + 3 = 4.
    const struct {
        const char* key;
        const char* diskSize;
        int requests;  // the first answer, and for the large object its three parts
    } rows[] = {{"small", "size=4m", 1}, {"large", "size=20m", 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, row.diskSize) != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        }
        // Each row mounts a new, empty disk, so the target is written again. The temporary stream
        // closes at the end of this statement, before the download starts.
        std::ofstream(disk + "/existing", std::ios::binary) << localBefore_;
        UseProxy(FaultPlan(), std::nullopt);
        const CallOutcome outcome = Download(row.key, disk + "/existing");
        UseGateway();
        ExpectSaveFailed(outcome);
        EXPECT_EQ(proxy_->Requests(), row.requests) << "a local failure is not retried";
        EXPECT_EQ(FileContent(disk + "/existing"), localBefore_);
        EXPECT_EQ(Entries(disk), (std::set<std::string>{"existing"}));
        // Unmounting fails while a file on the disk is open, so this also shows that the call
        // closed its files. The checks between mount and here are non-fatal on purpose of reaching
        // this line: a fatal one would return with the disk still mounted.
        ASSERT_EQ(umount(disk.c_str()), 0);
    }
}

TEST_F(ModuleDownload, TargetsThatAreNotRegularFilesAreRefusedUnsent) {
    const std::string fifo = files_ + "/fifo";
    // Nobody reads this fifo, so a plain open for writing would block.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string socketPath = files_ + "/socket";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // bind creates the socket file at this path. The path must fit in sun_path, since snprintf
    // cuts a longer one.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string linkToFifo = files_ + "/link-to-fifo";
    fs::create_symlink(fifo, linkToFifo);

    UseProxy(FaultPlan(), std::nullopt);
    // "seed" exists at the gateway, so the target is the one reason to refuse. The link shows that
    // the file it names is what counts, and the last entry is a folder.
    for (const std::string& target : {fifo, socketPath, linkToFifo, std::string("/dev/zero"),
                                      std::string("/dev/null"), files_}) {
        SCOPED_TRACE(target);
        ExpectSaveFailed(Download("seed", target));
    }
    UseGateway();
    close(listener);
    EXPECT_EQ(proxy_->Requests(), 0) << "nothing may be sent for such a target";
    // A rename onto these paths would have put a regular file in their place.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_socket(socketPath));
    EXPECT_EQ(Entries(files_),
              (std::set<std::string>{"existing", "fifo", "link-to-fifo", "socket", "upload"}));
}

TEST_F(ModuleDownload, ALinkStaysALinkAndTheFileItNamesKeepsItsPermissions) {
    fs::create_directory(files_ + "/elsewhere");
    const std::string named = files_ + "/elsewhere/named";
    std::ofstream(named, std::ios::binary) << localBefore_;
    ASSERT_EQ(chmod(named.c_str(), 0640), 0);
    // The link's text is relative and resolves against files_, the folder that holds the link, not
    // against the working folder of the process.
    fs::create_symlink("elsewhere/named", files_ + "/link");

    const CallOutcome outcome = Download("seed", files_ + "/link");
    ASSERT_EQ(outcome.answer, u"0") << Printable(outcome.errorText);
    // Renaming the new file onto the link's own path would replace the link and leave the named
    // file with its old content.
    EXPECT_TRUE(fs::is_symlink(files_ + "/link"));
    EXPECT_TRUE(FileContent(named) == seed_);
    // A newly created file gets its mode from the umask, commonly 0644, so 0640 shows that the old
    // file's mode was carried over.
    EXPECT_EQ(ModeOf(named), 0640u);
    EXPECT_EQ(Entries(files_ + "/elsewhere"), (std::set<std::string>{"named"}));
    EXPECT_EQ(Entries(files_), (std::set<std::string>{"elsewhere", "existing", "link", "upload"}));
}

TEST_F(ModuleDownload, AReadOnlyTargetIsRefusedAlsoForRoot) {
    // Root may open a file for writing whatever its mode, and a rename needs write permission on
    // the folder alone, so the refusal has to come from a look at the mode itself.
    ASSERT_EQ(chmod((files_ + "/existing").c_str(), 0444), 0);
    ExpectSaveFailed(Download("seed", files_ + "/existing"));
    EXPECT_EQ(FileContent(files_ + "/existing"), localBefore_);
    EXPECT_EQ(ModeOf(files_ + "/existing"), 0444u);
    EXPECT_EQ(Entries(files_), (std::set<std::string>{"existing", "upload"}));
}

TEST_F(ModuleDownload, AFileDirectlyUnderTheRootFolderIsLikeAnyOther) {
    if (access("/", W_OK) != 0) {
        GTEST_SKIP() << "the root folder may not be written here";
    }
    // The parent of this path is "/" itself, where cutting the path at its last slash would leave
    // an empty folder name. The name of root_ keeps the file apart from those of other tests.
    const std::string target = "/" + fs::path(root_).filename().string() + "-download";
    const CallOutcome outcome = Download("seed", target);
    // Content is read and the file removed before the first fatal check, which would otherwise
    // return and leave the file in the root folder.
    const std::string content = FileContent(target);
    fs::remove(target);
    ASSERT_EQ(outcome.answer, u"0") << Printable(outcome.errorText);
    EXPECT_TRUE(content == seed_);
}

// Each process downloads its own object to the one path several times over; every rename
// puts one whole object in place, so the file is always one of them.
TEST_F(ModuleDownload, TwoProcessesOnOnePathLeaveOneWholeObject) {
    // The 20 MiB object differs from "large" in size and in every byte they share, so a mixture
    // equals neither.
    const std::string other = Pattern(20 * kMiB, 8);
    ASSERT_EQ(direct_->Put(ObjectUrl(bucket_, "small"), other).status, 200);
    const std::string target = files_ + "/shared";
    const auto command = [&](const std::string& key) {
        // One host process runs all five calls, so the credentials set by the first serve the four
        // downloads. The single quotes keep the shell from touching the double quotes inside; a
        // value with a single quote would break the line.
        std::string line = "timeout 120 " VELKORA_FMHOST_PATH " --plugin " VELKORA_MODULE_PATH;
        line += " 'VELK_UseCredentials(\"s3\";\"" + server_->accessKeyId + "\";\"" +
                server_->secretKey + "\";\"region=" + server_->region + "\")'";
        for (int round = 0; round < 4; ++round) {
            line += " 'VELK_GetObject(\"" + bucket_ + "\";\"" + key + "\";\"" + target + "\")'";
        }
        return line + " > " + root_ + "/" + key + ".out 2>&1";
    };
    std::string results[2];
    // std::system returns the wait status, which is 0 only for a clean exit. If timeout has to
    // stop the host, it exits with 124, which shows here as 124 * 256 = 31744. Each thread writes
    // its own element, read after join.
    std::thread first([&] { results[0] = std::to_string(std::system(command("large").c_str())); });
    std::thread second([&] { results[1] = std::to_string(std::system(command("small").c_str())); });
    first.join();
    second.join();
    for (const char* key : {"large", "small"}) {
        // One line for the credentials and one for each of the four downloads.
        EXPECT_EQ(FileContent(root_ + "/" + key + ".out"), "0\n0\n0\n0\n0\n") << key;
    }
    EXPECT_EQ(results[0], "0");
    EXPECT_EQ(results[1], "0");
    const std::string content = FileContent(target);
    EXPECT_TRUE(content == large_ || content == other) << content.size() << " bytes, mixed";
    // Neither process may leave its temporary file beside the shared target.
    EXPECT_EQ(Entries(files_), (std::set<std::string>{"existing", "shared", "upload"}));
}

}  // namespace
}  // namespace velkora::test
