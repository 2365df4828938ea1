// The host's tables of the functions and script steps a module registered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/fmhost_api.h"
#include "host_interface/fm_operations.h"

namespace fmhost {

// The registration operations' answer when the host refuses (an id already taken, bad arguments).
constexpr int16_t kRegistrationRefused = -1;

struct RegisteredFunction {
    std::string pluginId;
    int16_t id = 0;
    std::u16string name;
    std::u16string prototype;
    std::u16string description;
    bool withDescription = false;  // registered by FM_ExprEnv_RegisterExternalFunctionEx
    int16_t minArgs = 0;
    int16_t maxArgs = 0;
    uint32_t flags = 0;
    FMFunctionCallback callback = nullptr;
};

struct RegisteredScriptStep {
    std::string pluginId;
    int16_t id = 0;
    std::u16string name;
    std::u16string definition;
    std::u16string description;
    uint32_t flags = 0;
    FMFunctionCallback callback = nullptr;
};

// In the order of registration.
FMHOST_API std::vector<RegisteredFunction> RegisteredFunctions();
FMHOST_API std::vector<RegisteredScriptStep> RegisteredScriptSteps();
FMHOST_API void ClearRegistrations();

}  // namespace fmhost
