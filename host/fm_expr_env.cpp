// FM_ExprEnv_*: the tables of registered functions and script steps.
#include <algorithm>
#include <string>
#include <vector>

#include "host/fm_objects.h"
#include "host/module_registrations.h"
#include "host/object_register.h"
#include "host/operation_guard.h"
#include "host/registration_tables.h"

using fmhost::kRegistrationRefused;
using fmhost::RegisteredFunction;
using fmhost::RegisteredScriptStep;
using fmhost::detail::GuardedOperation;
using fmhost::detail::IsLive;
using fmhost::detail::Misuse;
using fmhost::detail::ObjectKind;

namespace {

// Functions and steps have separate tables, so one plug-in may use the same id for a function and
// a step. Rows stay in the order of registration.
struct Tables {
    std::vector<RegisteredFunction> functions;
    std::vector<RegisteredScriptStep> steps;
};

// The local static is built on first use, so a registration cannot reach the tables before they
// exist.
Tables& Registrations() {
    static Tables tables;
    return tables;
}

// The liveness test comes first, because the characters may be read only from a live object.
std::string PluginIdOf(const char* operation, const FMQuadChar* id) {
    if (!IsLive(id, ObjectKind::QuadChar)) Misuse(operation, "not a live plug-in id");
    // The explicit length takes the whole array: no terminator is needed, and a zero byte stays
    // part of the id.
    return std::string(id->chars, sizeof id->chars);
}

// Accepts texts made by the module or by the host. The result refers to the text's own units and
// is valid only while that text lives.
const std::u16string& TextOf(const char* operation, const FMText* text) {
    if (!IsLive(text, ObjectKind::ModuleText) && !IsLive(text, ObjectKind::HostText)) {
        Misuse(operation, "not a live text");
    }
    return text->units;
}

// A clash needs both parts to match: two plug-ins may each register id 100, but one plug-in may
// not do so twice in the same table.
template <class Row>
bool Taken(const std::vector<Row>& rows, const std::string& pluginId, int16_t id) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const Row& row) { return row.pluginId == pluginId && row.id == id; });
}

template <class Row>
int16_t Remove(std::vector<Row>& rows, const std::string& pluginId, int16_t id) {
    // std::remove_if moves the rows to keep to the front, in their old order, and returns the end
    // of them.
    const auto end = std::remove_if(rows.begin(), rows.end(), [&](const Row& row) {
        return row.pluginId == pluginId && row.id == id;
    });
    // When no row matched, that end is the table's own end, and the answer is a refusal with the
    // table unchanged.
    if (end == rows.end()) return kRegistrationRefused;
    rows.erase(end, rows.end());
    return 0;
}

// Shared by both ways of registering a function, so they follow the same rules and fill the same
// table.
int16_t AddFunction(const char* operation, RegisteredFunction row) {
    // A missing callback is reported as misuse by the module, unlike a taken id, which is an
    // ordinary answer.
    if (row.callback == nullptr) Misuse(operation, "no callback");
    // A taken id is refused by the answer, as a host refuses a name clash; the first row stays.
    if (Taken(Registrations().functions, row.pluginId, row.id)) return kRegistrationRefused;
    // Reached only when all checks have passed, so a refused or misused call leaves no partial row
    // behind.
    Registrations().functions.push_back(std::move(row));
    return int16_t{0};
}

}  // namespace

extern "C" {

int16_t FM_ExprEnv_RegisterExternalFunction(const FMQuadChar* pluginId, int16_t functionId,
                                            const FMText* name, const FMText* prototype,
                                            int16_t minArgs, int16_t maxArgs, uint32_t flags,
                                            FMFunctionCallback callback, FMHostError& error) {
    // One constant names the operation for the guard and for each misuse report, so the two cannot
    // differ.
    constexpr const char* kOperation = "FM_ExprEnv_RegisterExternalFunction";
    return GuardedOperation<int16_t>(kOperation, error, kRegistrationRefused, [&] {
        // This form takes no description: the row gets an empty one and false, where the Ex form
        // passes true.
        return AddFunction(
            kOperation,
            RegisteredFunction{PluginIdOf(kOperation, pluginId), functionId,
                               TextOf(kOperation, name), TextOf(kOperation, prototype),
                               std::u16string(), false, minArgs, maxArgs, flags, callback});
    });
}

int16_t FM_ExprEnv_RegisterExternalFunctionEx(const FMQuadChar* pluginId, int16_t functionId,
                                              const FMText* name, const FMText* prototype,
                                              const FMText* description, int16_t minArgs,
                                              int16_t maxArgs, uint32_t flags,
                                              FMFunctionCallback callback, FMHostError& error) {
    constexpr const char* kOperation = "FM_ExprEnv_RegisterExternalFunctionEx";
    return GuardedOperation<int16_t>(kOperation, error, kRegistrationRefused, [&] {
        // The true goes with a description that was supplied, so an empty description given here
        // differs from none at all. The id must be free among the functions registered without a
        // description too.
        return AddFunction(
            kOperation, RegisteredFunction{PluginIdOf(kOperation, pluginId), functionId,
                                           TextOf(kOperation, name), TextOf(kOperation, prototype),
                                           TextOf(kOperation, description), true, minArgs, maxArgs,
                                           flags, callback});
    });
}

int16_t FM_ExprEnv_RegisterScriptStep(const FMQuadChar* pluginId, int16_t stepId,
                                      const FMText* name, const FMText* definition,
                                      const FMText* description, uint32_t flags,
                                      FMFunctionCallback callback, FMHostError& error) {
    constexpr const char* kOperation = "FM_ExprEnv_RegisterScriptStep";
    return GuardedOperation<int16_t>(kOperation, error, kRegistrationRefused, [&] {
        // A braced list is evaluated from left to right, so with several bad arguments the first
        // is the one reported: plug-in id, name, definition, then description. The callback is
        // looked at after them.
        RegisteredScriptStep row{PluginIdOf(kOperation, pluginId),
                                 stepId,
                                 TextOf(kOperation, name),
                                 TextOf(kOperation, definition),
                                 TextOf(kOperation, description),
                                 flags,
                                 callback};
        if (row.callback == nullptr) Misuse(kOperation, "no callback");
        // Looks among the steps only, and as with functions the first row stays.
        if (Taken(Registrations().steps, row.pluginId, row.id)) return kRegistrationRefused;
        Registrations().steps.push_back(std::move(row));
        return int16_t{0};
    });
}

// Unregistering an id that is not registered is refused quietly: modules clear whole id ranges.
int16_t FM_ExprEnv_UnRegisterExternalFunction(const FMQuadChar* pluginId, int16_t functionId,
                                              FMHostError& error) {
    constexpr const char* kOperation = "FM_ExprEnv_UnRegisterExternalFunction";
    return GuardedOperation<int16_t>(kOperation, error, kRegistrationRefused, [&] {
        // The plug-in id has to be live even when nothing is registered under it. Unregistering
        // the same function twice answers 0 and then a refusal.
        return Remove(Registrations().functions, PluginIdOf(kOperation, pluginId), functionId);
    });
}

int16_t FM_ExprEnv_UnRegisterScriptStep(const FMQuadChar* pluginId, int16_t stepId,
                                        FMHostError& error) {
    constexpr const char* kOperation = "FM_ExprEnv_UnRegisterScriptStep";
    return GuardedOperation<int16_t>(kOperation, error, kRegistrationRefused, [&] {
        // Works on the step table alone, so a function with the same id stays registered.
        return Remove(Registrations().steps, PluginIdOf(kOperation, pluginId), stepId);
    });
}

}  // extern "C"

namespace fmhost {

// Returns a copy, so a caller can go through the rows while modules register or unregister, and
// its list does not follow later changes.
std::vector<RegisteredFunction> RegisteredFunctions() {
    return Registrations().functions;
}

// A copy as well, independent of the table from then on.
std::vector<RegisteredScriptStep> RegisteredScriptSteps() {
    return Registrations().steps;
}

// Empties both tables for all plug-ins at once, whereas ForgetRegistrationsOf takes out the rows
// of one module.
void ClearRegistrations() {
    Registrations().functions.clear();
    Registrations().steps.clear();
}

namespace detail {

// Rows are chosen by where their callback belongs and not by plug-in id, so modules that share an
// id are told apart. Dropping the rows matters when a module goes away, since their callbacks
// would point to code that is no longer loaded.
void ForgetRegistrationsOf(const std::function<bool(FMFunctionCallback)>& belongsToModule) {
    auto& functions = Registrations().functions;
    // std::remove_if only gathers the rows to keep, and erase then cuts off the rest. With no
    // match the range is empty and nothing changes.
    functions.erase(std::remove_if(functions.begin(), functions.end(),
                                   [&](const auto& row) { return belongsToModule(row.callback); }),
                    functions.end());
    // Steps hold callbacks too, so they need the same pass.
    auto& steps = Registrations().steps;
    steps.erase(std::remove_if(steps.begin(), steps.end(),
                               [&](const auto& row) { return belongsToModule(row.callback); }),
                steps.end());
}

}  // namespace detail
}  // namespace fmhost
