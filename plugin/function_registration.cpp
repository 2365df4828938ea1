/*
 * Loads a function's texts from the string table into host texts and offers them to the host,
 * choosing the registration calls by host version. The host objects are locals, so an exception
 * from a failed call releases them on its way to the caller, and the remaining registration calls
 * for that id are not made.
 */
#include "plugin/function_registration.h"

#include "platform/load_string.h"
#include "plugin/call_record.h"
#include "plugin/function_ids.h"
#include "plugin/host_failure.h"
#include "plugin/script_steps.h"
#include "plugin/string_ids.h"

namespace {

constexpr uint32_t kFunctionFlags = kFMDisplayInAllDialogs | kFMMayEvaluateOnServer;
constexpr int kStringBufferUnits = 2048;

}  // namespace

int16_t RegisterPluginFunction(int16_t id, int16_t minArgs, int16_t maxArgs,
                               FMFunctionCallback callback) {
    const uint16_t version = HostVersion();
    PluginId pluginId;
    HostText name;
    HostText prototype;
    HostText description;
    // Both texts come from the same string: name keeps what precedes the parenthesis, prototype
    // keeps it whole.
    LoadFunctionString(id, name, true);
    LoadFunctionString(id, prototype, false);

    int16_t answer = 0;
    if (version < kFMFirstVersionWithDescriptions) {
        answer = CallHost([&](FMHostError& e) {
            return FM_ExprEnv_RegisterExternalFunction(pluginId.get(), id, name.get(),
                                                       prototype.get(), minArgs, maxArgs,
                                                       kFunctionFlags, callback, e);
        });
    } else {
        LoadFunctionString(id + kDescriptionIdOffset, description, false);
        answer = CallHost([&](FMHostError& e) {
            return FM_ExprEnv_RegisterExternalFunctionEx(
                pluginId.get(), id, name.get(), prototype.get(), description.get(), minArgs,
                maxArgs, kFunctionFlags, callback, e);
        });
    }
    if (version >= kFMFirstVersionWithScriptSteps) {
        // The step reuses the function's id, name and callback, and its answer replaces the one
        // from the function registration.
        HostText definition;
        GetScriptStepDefinition(id, definition);
        answer = CallHost([&](FMHostError& e) {
            return FM_ExprEnv_RegisterScriptStep(pluginId.get(), id, name.get(), definition.get(),
                                                 description.get(), kFunctionFlags, callback, e);
        });
    }
    return answer;
}

void LoadFunctionString(int id, HostText& text, bool nameOnly) {
    const UINT stringId = StringIdFor(static_cast<UINT>(id));
    // Zero-filled, so the text comes out empty when no string is loaded; a longer string is cut to
    // 2047 units and a zero.
    char16_t buffer[kStringBufferUnits] = {};
    LoadStringW(HostInstance(), stringId, buffer, kStringBufferUnits);
    text.AssignUnicode(buffer);
    if (nameOnly) {
        const uint32_t size = text.GetSize();
        HostText parenthesis;
        parenthesis.AssignUnicode(u"(");
        // For example, "Abc(x)" has size 6 and its parenthesis at 3, so 3 units are deleted from
        // position 3 and "Abc" remains.
        const uint32_t position = text.Find(parenthesis, 0);
        // The host finds "(" at or past the end when there is none; nothing is removed then.
        text.DeleteText(position, position < size ? size - position : 0);
    }
}
