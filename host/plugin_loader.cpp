/*
 * Loads a plug-in module with the dynamic loader and drives it through its single entry point and
 * the callbacks it registers. Load must succeed before Send can pass a message record to the
 * module. Init makes the module fill the registration tables, which the two Call methods and
 * CallScriptStep search for a callback that Invoke then runs. Exceptions escaping from the module
 * are turned into ModuleError on both paths. The destructor drops the module's table rows before
 * unloading its code.
 */
#include "host/plugin_loader.h"

#include <dlfcn.h>

#include <algorithm>

#include "host/fm_objects.h"
#include "host/module_registrations.h"
#include "host/object_register.h"
#include "host/utf.h"

namespace fmhost {
namespace {

// GetStringBuffer fills the buffer with this value to see which units the module wrote. 0xFFFF is
// a Unicode noncharacter, so ordinary text does not contain it.
constexpr char16_t kUnwritten = 0xFFFF;
constexpr uint32_t kGuardUnits = 16;

// Only A to Z are folded, by adding 32 (65 becomes 97), so accented letters must match exactly.
// The size test comes first because std::equal would otherwise read past the end of a shorter b.
bool SameNameIgnoringAsciiCase(const std::u16string& a, const std::u16string& b) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// A plug-in of this host has no use for the host's script and environment callbacks; a call is
// recorded as a misuse and refused.
constexpr int16_t kCallbackRefused = -1;

int16_t RefuseStartScript(const FMText*, const FMText*, uint8_t, const FMData*) {
    detail::NoteMisuse("start-script callback", "not used by a plug-in of this host");
    return kCallbackRefused;
}

int16_t RefuseCurrentEnv(FMExprEnv*) {
    detail::NoteMisuse("current-environment callback", "not used by a plug-in of this host");
    return kCallbackRefused;
}

// Gives the load address of the library containing the address, which serves as the module's
// identity; null when no loaded library contains it.
const void* ModuleBaseOf(const void* address) {
    Dl_info info{};
    return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

// Works on both tables, as their rows each have a callback. The first match wins, and null tells
// the caller to throw NotRegistered.
template <class Rows, class Match>
FMFunctionCallback FindCallback(const Rows& rows, Match match) {
    const auto found = std::find_if(rows.begin(), rows.end(), match);
    return found == rows.end() ? nullptr : found->callback;
}

}  // namespace

LoadedPlugin::~LoadedPlugin() {
    if (handle_ == nullptr) return;
    const void* base = ModuleBaseOf(reinterpret_cast<const void*>(entry_));
    // This must precede dlclose: dladdr can place the callbacks only while the module is mapped,
    // and rows left behind would point into unloaded code. Rows of other modules have another base
    // and stay.
    detail::ForgetRegistrationsOf([base](FMFunctionCallback callback) {
        return ModuleBaseOf(reinterpret_cast<const void*>(callback)) == base;
    });
    dlclose(handle_);
}

void LoadedPlugin::Load(const std::string& path) {
    if (handle_ != nullptr) throw ModuleError("a module is already loaded");
    // RTLD_NOW resolves the module's function references here, so a missing one fails the load
    // instead of a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // afterwards.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) throw ModuleError("cannot load module " + path + ": " + dlerror());
    void* entry = dlsym(handle, "FMExternCallProc");
    if (entry == nullptr) {
        dlclose(handle);
        throw ModuleError("module " + path + " has no FMExternCallProc");
    }
    // The members are set only once both lookups have succeeded, so a failed Load leaves the
    // object empty and able to try again.
    handle_ = handle;
    entry_ = reinterpret_cast<FMExternCallProcPtr>(entry);
}

FMExternCallRecord MessageRecord(int16_t hostVersion, uint8_t message) {
    FMExternCallRecord record{};
    record.extensionVersion = hostVersion;
    record.message = message;
    return record;
}

// Works on its own copy of the record and returns it, because the module writes its answer into
// the result field. The fields common to all messages are set here, overwriting whatever the
// caller put there.
FMExternCallRecord LoadedPlugin::Send(FMExternCallRecord record) {
    if (handle_ == nullptr) throw ModuleError("no module is loaded");
    record.unusedId = kFMUnusedId;
    record.entryPoint = entry_;
    record.instanceId = reinterpret_cast<uint64_t>(handle_);
    record.startScript = RefuseStartScript;
    record.currentEnv = RefuseCurrentEnv;
    try {
        entry_(&record);
    } catch (...) {
        throw ModuleError("an exception left FMExternCallProc (message " +
                          std::to_string(record.message) + ")");
    }
    return record;
}

int64_t LoadedPlugin::Init(int16_t hostVersion) {
    // Remembered for GetStringBuffer, which has no version argument of its own.
    version_ = hostVersion;
    FMExternCallRecord record = MessageRecord(hostVersion, kFMMessageInit);
    record.parameter1 = kHostApplication;
    record.parameter2 = reinterpret_cast<uint64_t>(kHostVersionText);
    return static_cast<int64_t>(Send(record).result);
}

void LoadedPlugin::Shutdown(int16_t hostVersion) {
    Send(MessageRecord(hostVersion, kFMMessageShutdown));
}

std::vector<char16_t> LoadedPlugin::GetStringBuffer(uint8_t id, uint32_t capacity) {
    // For a capacity of 256 the vector has 272 units, but the module is told 256; the last 16 must
    // still hold kUnwritten afterwards.
    std::vector<char16_t> buffer(size_t{capacity} + kGuardUnits, kUnwritten);
    FMExternCallRecord record = MessageRecord(version_, kFMMessageGetString);
    record.parameter1 = id;
    record.parameter2 = kHostLanguageId;
    record.parameter3 = capacity;
    // For this message the result field carries the buffer's address to the module.
    record.result = reinterpret_cast<uint64_t>(buffer.data());
    Send(record);
    if (std::any_of(buffer.begin() + capacity, buffer.end(),
                    [](char16_t unit) { return unit != kUnwritten; })) {
        throw ModuleError("the module wrote past the answer buffer of string " +
                          std::to_string(id));
    }
    // Only the guard is cut off. Units the module left alone keep kUnwritten, so a caller can see
    // how far it wrote.
    buffer.resize(capacity);
    return buffer;
}

std::u16string LoadedPlugin::GetString(uint8_t id, uint32_t capacity) {
    const std::vector<char16_t> buffer = GetStringBuffer(id, capacity);
    const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
    // A full buffer without a zero is refused rather than returned as a cut-off text. With
    // capacity 0 there is no room for a zero, and the answer is empty.
    if (end == buffer.end() && capacity > 0) {
        throw ModuleError("the answer to string " + std::to_string(id) + " has no end");
    }
    return std::u16string(buffer.begin(), end);
}

CallResult LoadedPlugin::Call(const std::string& name, const ParameterVector& parameters) {
    const std::u16string wanted = Utf8ToUtf16(name);
    for (const RegisteredFunction& row : RegisteredFunctions()) {
        if (SameNameIgnoringAsciiCase(row.name, wanted)) {
            return Invoke(row.callback, row.id, parameters);
        }
    }
    throw NotRegistered("no function " + name + " is registered");
}

CallResult LoadedPlugin::Call(int16_t functionId, const ParameterVector& parameters) {
    const FMFunctionCallback callback = FindCallback(
        RegisteredFunctions(), [&](const RegisteredFunction& row) { return row.id == functionId; });
    if (callback == nullptr) {
        throw NotRegistered("no function " + std::to_string(functionId) + " is registered");
    }
    return Invoke(callback, functionId, parameters);
}

// Steps are looked up in their own table, so a step and a function may share an id.
CallResult LoadedPlugin::CallScriptStep(int16_t stepId, const ParameterVector& parameters) {
    const FMFunctionCallback callback = FindCallback(
        RegisteredScriptSteps(), [&](const RegisteredScriptStep& row) { return row.id == stepId; });
    if (callback == nullptr) {
        throw NotRegistered("no script step " + std::to_string(stepId) + " is registered");
    }
    return Invoke(callback, stepId, parameters);
}

CallResult LoadedPlugin::Invoke(FMFunctionCallback callback, int16_t id,
                                const ParameterVector& parameters) {
    static const FMExprEnv environment{0};
    // A fresh result for each call keeps an earlier answer from showing through when the callback
    // sets none; answerSet then tells an unset answer from an empty one.
    ResultData result;
    CallResult answer;
    try {
        answer.returnCode = callback(id, &environment, parameters.get(), result.get());
    } catch (...) {
        throw ModuleError("an exception left the callback of function " + std::to_string(id));
    }
    answer.answerSet = result.HasText();
    answer.answer = result.Text();
    return answer;
}

}  // namespace fmhost
