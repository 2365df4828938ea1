/*
 * Connects tests to a running S3 gateway and to a command-line client for it. The first S3Server
 * call reads the env file and also exports the endpoint and keys into this process's environment.
 * RunS3Tool depends on that: it calls S3Server before it spawns Python, which inherits the
 * environment, and then collects the output from temporary files.
 */
#include "tests/support/s3_server_env.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>

extern char** environ;

namespace velkora::test {
namespace {

constexpr size_t kMaxBucketName = 63;

// Reads NAME=VALUE lines and skips those without '='. The first '=' splits the line, so a value
// may contain more of them; a repeated name keeps its last value.
std::map<std::string, std::string> ReadEnvFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read the S3 server env file " + path);
    }
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(file, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return values;
}

std::string Required(const std::map<std::string, std::string>& values, const std::string& name,
                     const std::string& path) {
    const auto found = values.find(name);
    // An empty value counts as missing, so the error names the variable here and not in some later
    // request.
    if (found == values.end() || found->second.empty()) {
        throw std::runtime_error(path + " has no " + name);
    }
    return found->second;
}

S3ServerEnv LoadS3Server() {
    const char* path = std::getenv("VELKORA_S3_ENV");
    if (path == nullptr || *path == '\0') {
        throw std::runtime_error(
            "VELKORA_S3_ENV is not set: run this test through ctest, whose fixture starts the "
            "local S3 gateway");
    }
    const auto values = ReadEnvFile(path);
    S3ServerEnv server;
    server.endpoint = Required(values, "AWS_ENDPOINT_URL", path);
    server.accessKeyId = Required(values, "AWS_ACCESS_KEY_ID", path);
    server.secretKey = Required(values, "AWS_SECRET_ACCESS_KEY", path);
    server.region = Required(values, "S3_SERVER_REGION", path);
    server.httpsEndpoint = Required(values, "VELKORA_S3_HTTPS_ENDPOINT", path);
    server.caBundle = Required(values, "VELKORA_S3_CA_BUNDLE", path);
    server.otherAccessKeyId = Required(values, "VELKORA_S3_OTHER_ACCESS_KEY", path);
    server.otherSecretKey = Required(values, "VELKORA_S3_OTHER_SECRET_KEY", path);
    // These overwrite values already set, so credentials from the developer's shell do not reach
    // the child client.
    setenv("AWS_ENDPOINT_URL", server.endpoint.c_str(), 1);
    setenv("AWS_ACCESS_KEY_ID", server.accessKeyId.c_str(), 1);
    setenv("AWS_SECRET_ACCESS_KEY", server.secretKey.c_str(), 1);
    // Keeps AWS clients from asking the EC2 metadata service for credentials.
    setenv("AWS_EC2_METADATA_DISABLED", "true", 1);
    return server;
}

// A file descriptor that is closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// An unlinked temporary file: it disappears with its descriptor.
Fd TemporaryFile() {
    char name[] = "/tmp/velkora-s3tool-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        throw std::runtime_error("cannot make a temporary file for s3tool output");
    }
    // The open descriptor keeps the file alive without its name, so nothing is left in /tmp even
    // if the test crashes.
    unlink(name);
    // Fd cannot be copied or moved; returning a temporary works because C++17 builds it directly
    // in the caller's variable.
    return Fd(fd);
}

std::string ReadAll(const Fd& file) {
    std::string text;
    char buffer[4096];
    // The child wrote through a duplicate of this descriptor, which shares its offset, so reading
    // must first go back to the start.
    lseek(file.get(), 0, SEEK_SET);
    ssize_t count;
    while ((count = read(file.get(), buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(count));
    }
    return text;
}

// Spawn file actions, destroyed on every path.
class FileActions {
public:
    FileActions() { posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

const S3ServerEnv& S3Server() {
    // Initialized once, even with several threads calling; if loading throws, the next call tries
    // again.
    static const S3ServerEnv server = LoadS3Server();
    return server;
}

std::string FreshBucketName(const std::string& prefix) {
    // Random per name, seeded by the kernel, so parallel test processes never meet.
    thread_local std::mt19937_64 random{std::random_device{}()};
    // A dash, 12 hex digits and the closing null take 14 of the 16 bytes; the mask keeps the
    // number to 48 bits, which is 12 digits.
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%012llx",
                  static_cast<unsigned long long>(random() & 0xffffffffffffull));
    std::string label;
    for (const char c : prefix) {
        const unsigned char u = static_cast<unsigned char>(c);
        label += std::isalnum(u) != 0 ? static_cast<char>(std::tolower(u)) : '-';
    }
    // A bucket name must begin with a letter or digit. A prefix such as "_My_Test" becomes
    // "-my-test" and then "my-test".
    while (!label.empty() && label.front() == '-') {
        label.erase(0, 1);
    }
    if (label.empty()) {
        label = "velkora";
    }
    // The suffix is 13 characters, so the label is cut to 50; cutting the label leaves the random
    // part whole.
    label.resize(std::min(label.size(), kMaxBucketName - std::string(suffix).size()));
    return label + suffix;
}

S3ToolRun RunS3Tool(const std::vector<std::string>& arguments) {
    // Called for its effect on the environment, which the child receives through environ below.
    S3Server();
    const Fd out = TemporaryFile();
    const Fd err = TemporaryFile();
    FileActions actions;
    // The child reads end of file at once and cannot wait for terminal input.
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), out.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), err.get(), STDERR_FILENO);

    std::vector<std::string> command = {"/usr/bin/python3", VELKORA_S3TOOL};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : command) {
        // argv points into the strings of command, so command must stay unchanged until the spawn.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    S3ToolRun run;
    pid_t pid = 0;
    // posix_spawn returns its error instead of setting errno; exitCode then keeps its -1.
    if (posix_spawn(&pid, argv[0], actions.get(), nullptr, argv.data(), environ) != 0) {
        run.err = "cannot start /usr/bin/python3";
        return run;
    }
    int status = 0;
    // Waiting before reading cannot block the child, because its output goes to files and not to
    // pipes that could fill up.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

}  // namespace velkora::test
