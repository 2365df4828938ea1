// The session the callback fuzzer drives: the module's code linked into the fuzzer, brought up
// through FMExternCallProc, with every request sent to a local port where nobody listens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_control.h"
#include "host/plugin_loader.h"
#include "host/registration_tables.h"
#include "host_interface/extern_call.h"

extern "C" void FMExternCallProc(FMExternCallRecord* record);

namespace velkora::test {

constexpr int16_t kHostVersion = 57;

// unauthenticated: credentials were never accepted, so only the checks before a request run
// (and the credential test, which meets the closed port).
// session: credentials accepted and a listing cached against the local gateway first, so that
// every operation builds and sends its request, which then meets the closed port.
enum class SessionMode { kUnauthenticated, kSession };

class FuzzSession {
public:
    // Reads the mode from $VELKORA_FUZZ_MODE ("unauthenticated" or "session"); the session mode
    // needs the gateway of $VELKORA_S3_ENV. Exits the process with a message when it cannot start.
    FuzzSession();
    ~FuzzSession();
    FuzzSession(const FuzzSession&) = delete;
    FuzzSession& operator=(const FuzzSession&) = delete;

    SessionMode Mode() const { return mode_; }
    const std::vector<fmhost::RegisteredFunction>& Functions() const { return functions_; }
    const std::vector<fmhost::RegisteredScriptStep>& ScriptSteps() const { return steps_; }
    const fmhost::LiveObjects& Baseline() const { return baseline_; }
    // The only folder in which a file path of an input may name a file.
    const std::string& ScratchFolder() const { return scratch_; }

    // Brings the module back to the state it had before the first input, after an input sent an
    // init or a shutdown message.
    void Restore();

private:
    void SignIn();
    void List();
    void PointAt(const std::string& endpoint);
    std::u16string Call(int16_t functionId, const fmhost::ParameterVector& parameters);

    SessionMode mode_ = SessionMode::kUnauthenticated;
    int closedPortSocket_ = -1;
    std::string closedEndpoint_;
    std::string gatewayEndpoint_;
    std::string scratch_;
    std::u16string bucket_;
    std::vector<fmhost::RegisteredFunction> functions_;
    std::vector<fmhost::RegisteredScriptStep> steps_;
    fmhost::LiveObjects baseline_;
};

}  // namespace velkora::test
