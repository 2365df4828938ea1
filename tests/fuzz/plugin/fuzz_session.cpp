/*
 * Brings the module up inside the fuzzer process and then leaves its requests aimed at a port that
 * refuses them. The constructor reserves that port, makes a scratch folder, sends the init message
 * and copies the registration tables. In session mode it switches AWS_ENDPOINT_URL to the gateway
 * just long enough to sign in, upload three objects and list them, then switches it back. Restore
 * repeats the init, sign-in and listing but not the uploads, so it relies on the bucket filled at
 * the start.
 */
#include "tests/fuzz/plugin/fuzz_session.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

const std::u16string kOk = u"0";

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "callback fuzzer: %s\n", what.c_str());
    std::exit(1);
}

// A function rather than assert, so the bind, mkdtemp and Call expressions passed to it also run
// in builds with NDEBUG.
void Require(bool condition, const std::string& what) {
    if (!condition) Fail(what);
}

std::u16string Wide(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

SessionMode ModeFromEnvironment() {
    const char* mode = std::getenv("VELKORA_FUZZ_MODE");
    const std::string_view text = mode ? mode : "";
    if (text == "unauthenticated") return SessionMode::kUnauthenticated;
    if (text == "session") return SessionMode::kSession;
    Fail("set VELKORA_FUZZ_MODE to unauthenticated or session");
}

void Send(uint8_t message, int16_t version) {
    FMExternCallRecord record = fmhost::MessageRecord(version, message);
    FMExternCallProc(&record);
}

}  // namespace

FuzzSession::FuzzSession() : mode_(ModeFromEnvironment()) {
    // A bound socket that never listens: its port refuses every connection, and no other process
    // can take the port while the fuzzer runs.
    closedPortSocket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed sin_port makes the kernel pick a free port; getsockname writes it back in network
    // byte order, hence ntohs below. The && chain keeps bind from running on a failed socket.
    Require(
        closedPortSocket_ >= 0 &&
            bind(closedPortSocket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(closedPortSocket_, reinterpret_cast<sockaddr*>(&address), &length) == 0,
        "cannot reserve a closed local port");
    closedEndpoint_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    // The count includes the first try, so 1 means no retries.
    setenv("AWS_MAX_ATTEMPTS", "1", 1);

    char pattern[] = "/tmp/velkora-fuzz-XXXXXX";
    Require(mkdtemp(pattern) != nullptr, "cannot make a scratch folder");
    scratch_ = pattern;
    std::ofstream(scratch_ + "/a", std::ios::binary) << "fuzz";

    if (mode_ == SessionMode::kSession) {
        try {
            gatewayEndpoint_ = S3Server().endpoint;
        } catch (const std::exception& error) {
            Fail(error.what());
        }
        bucket_ = Wide(FreshBucketName("fuzz"));
    }
    // Set before the init message, so the module starts with the closed port in both modes.
    PointAt(closedEndpoint_);

    Send(kFMMessageInit, kHostVersion);
    functions_ = fmhost::RegisteredFunctions();
    steps_ = fmhost::RegisteredScriptSteps();
    // Exact counts: a function or script step added to the module needs this line changed too.
    Require(functions_.size() == 12 && steps_.size() == 12, "the module did not register");

    if (mode_ == SessionMode::kSession) {
        PointAt(gatewayEndpoint_);
        SignIn();
        fmhost::ParameterVector folder;
        folder.AddText(bucket_);
        Require(Call(204, folder) == kOk, "cannot create the fuzz folder");
        for (const char16_t* key : {u"a.txt", u"docs/b", u"c"}) {
            fmhost::ParameterVector p;
            p.AddText(bucket_).AddText(std::u16string_view(key)).AddText(scratch_ + "/a");
            Require(Call(207, p) == kOk, "cannot upload to the fuzz folder");
        }
        // Must run before the switch back, since the listing needs the gateway to answer.
        List();
        PointAt(closedEndpoint_);
    }
    // Taken last, so objects that the setup keeps alive are part of the baseline.
    baseline_ = fmhost::LiveObjectCounts();
}

FuzzSession::~FuzzSession() {
    Send(kFMMessageShutdown, kHostVersion);
    // The error_code overload keeps remove_all from throwing out of the destructor on a file
    // system error.
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
    close(closedPortSocket_);
}

void FuzzSession::Restore() {
    Send(kFMMessageShutdown, kHostVersion);
    Send(kFMMessageInit, kHostVersion);
    if (mode_ == SessionMode::kSession) {
        PointAt(gatewayEndpoint_);
        SignIn();
        List();
        PointAt(closedEndpoint_);
    }
}

void FuzzSession::SignIn() {
    const S3ServerEnv& server = S3Server();
    fmhost::ParameterVector credentials;
    credentials.AddText(std::string_view("s3"))
        .AddText(std::string_view(server.accessKeyId))
        .AddText(std::string_view(server.secretKey))
        .AddText("region=" + server.region);
    Require(Call(200, credentials) == kOk, "the gateway refused the test keys");
}

// Property questions then meet a cache of three objects.
void FuzzSession::List() {
    fmhost::ParameterVector folder;
    folder.AddText(bucket_);
    Require(Call(202, folder) == kOk, "cannot list the fuzz folder");
}

void FuzzSession::PointAt(const std::string& endpoint) {
    setenv("AWS_ENDPOINT_URL", endpoint.c_str(), 1);
}

// Looks the callback up in the current tables and not in functions_, so after Restore it uses what
// the latest init registered. An unknown id ends the process.
std::u16string FuzzSession::Call(int16_t functionId, const fmhost::ParameterVector& parameters) {
    for (const fmhost::RegisteredFunction& row : fmhost::RegisteredFunctions()) {
        if (row.id == functionId) {
            fmhost::ResultData result;
            row.callback(functionId, nullptr, parameters.get(), result.get());
            return result.Text();
        }
    }
    Fail("function " + std::to_string(functionId) + " is not registered");
}

}  // namespace velkora::test
