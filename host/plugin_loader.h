// Loads a module and drives it as the host does: the messages through FMExternCallProc, then
// calls of the registered callbacks with a parameter vector and a result Data.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/fmhost_api.h"
#include "host/host_control.h"
#include "host_interface/extern_call.h"
#include "host_interface/fm_operations.h"

namespace fmhost {

// The module could not be loaded, or broke the host's rules (an exception, a buffer overrun).
class FMHOST_API ModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No registered function or script step answers to the name or id.
class FMHOST_API NotRegistered : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What this host puts in the messages that carry host facts, as a server does: the application
// type and version text of message 0, the language id of message 7 (English, United States).
constexpr uint8_t kHostApplication = kFMApplicationScriptEngine;
constexpr char16_t kHostVersionText[] = u"Server 21.1.1";
constexpr uint64_t kHostLanguageId = 0x0409;
// The extension version a server puts in every message; this host announces the one of its last
// init message, and this one before the first.
constexpr int16_t kHostExtensionVersion = 57;

// A record of the message with every parameter zero; LoadedPlugin::Send fills in the fields that
// a server sets the same way in every message.
FMHOST_API FMExternCallRecord MessageRecord(int16_t hostVersion, uint8_t message);

struct CallResult {
    std::u16string answer;   // the result Data's text, empty when none was set
    bool answerSet = false;  // FM_Data_SetAsText reached the result
    int16_t returnCode = 0;  // the callback's answer to the host
};

class FMHOST_API LoadedPlugin {
public:
    LoadedPlugin() = default;
    explicit LoadedPlugin(const std::string& path) { Load(path); }
    // Drops the registrations whose callbacks lie in the module, then unloads it.
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    // Throws ModuleError naming the path and the loader's reason.
    void Load(const std::string& path);
    bool IsLoaded() const { return handle_ != nullptr; }
    // The module handle the host passes as `instance`.
    void* Handle() const { return handle_; }

    // Hands the record to FMExternCallProc and answers it as the module left it. The fields a
    // server sets the same way in every message are filled in first: the unused id (-1), the
    // entry point, the instance (the module handle) and the two host callbacks.
    FMExternCallRecord Send(FMExternCallRecord record);
    // Message 0 with this host's application type and version text; the module's answer,
    // sign-extended from `result`.
    int64_t Init(int16_t hostVersion);
    // Message 4.
    void Shutdown(int16_t hostVersion);
    // Message 7 with this host's language id into a buffer of `capacity` units: the text before
    // the first zero. Throws
    // ModuleError when the module writes past the buffer or leaves it without a zero.
    std::u16string GetString(uint8_t id, uint32_t capacity = 2048);
    // Message 7: the whole buffer afterwards; units the module did not write hold 0xFFFF.
    std::vector<char16_t> GetStringBuffer(uint8_t id, uint32_t capacity);

    // Calls the registered function (name compared without regard to ASCII case, or id).
    CallResult Call(const std::string& name, const ParameterVector& parameters);
    CallResult Call(int16_t functionId, const ParameterVector& parameters);
    // Calls the registered script step of that id.
    CallResult CallScriptStep(int16_t stepId, const ParameterVector& parameters);

private:
    CallResult Invoke(FMFunctionCallback callback, int16_t id, const ParameterVector& parameters);

    void* handle_ = nullptr;
    FMExternCallProcPtr entry_ = nullptr;
    int16_t version_ = kHostExtensionVersion;
};

}  // namespace fmhost
