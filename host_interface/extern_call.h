// The call record the host hands to FMExternCallProc with every message, laid out as the host
// lays it out on Linux x86-64: packed, no padding between the fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host_interface/fm_contract.h"

extern "C" {

struct FMExternCallRecord;
typedef void (*FMExternCallProcPtr)(FMExternCallRecord* record);
typedef int16_t (*FMStartScriptCallback)(const FMText* fileName, const FMText* scriptName,
                                         uint8_t control, const FMData* parameter);
typedef int16_t (*FMCurrentEnvCallback)(FMExprEnv* env);

struct __attribute__((packed)) FMExternCallRecord {
    int16_t extensionVersion;
    int32_t unusedId;
    FMExternCallProcPtr entryPoint;
    uint8_t unusedFlag;  // always false
    uint8_t message;
    uint8_t unsafeCalls;
    // What the three parameters carry depends on the message; see below.
    uint8_t parameter1;
    uint64_t parameter2;
    uint64_t parameter3;
    uint64_t instanceId;
    uint64_t result;
    uint64_t unused;
    FMStartScriptCallback startScript;
    FMCurrentEnvCallback currentEnv;
};

}  // extern "C"

static_assert(offsetof(FMExternCallRecord, extensionVersion) == 0);
static_assert(offsetof(FMExternCallRecord, unusedId) == 2);
static_assert(offsetof(FMExternCallRecord, entryPoint) == 6);
static_assert(offsetof(FMExternCallRecord, unusedFlag) == 14);
static_assert(offsetof(FMExternCallRecord, message) == 15);
static_assert(offsetof(FMExternCallRecord, unsafeCalls) == 16);
static_assert(offsetof(FMExternCallRecord, parameter1) == 17);
static_assert(offsetof(FMExternCallRecord, parameter2) == 18);
static_assert(offsetof(FMExternCallRecord, parameter3) == 26);
static_assert(offsetof(FMExternCallRecord, instanceId) == 34);
static_assert(offsetof(FMExternCallRecord, result) == 42);
static_assert(offsetof(FMExternCallRecord, unused) == 50);
static_assert(offsetof(FMExternCallRecord, startScript) == 58);
static_assert(offsetof(FMExternCallRecord, currentEnv) == 66);
static_assert(sizeof(FMExternCallRecord) == 74);

// The messages, and what each carries:
//   init              parameter 1 the application type, parameter 2 the address of the host's
//                     version text (UTF-16, zero-terminated); answered in the result
//   idle              parameter 1 the idle level, parameter 2 the session id
//   shutdown          nothing
//   app preferences   nothing
//   get string        parameter 1 the string id, parameter 2 the language id, parameter 3 the
//                     capacity in UTF-16 units of the buffer whose address is in the result
//   session shutdown  parameter 2 the session id
//   file shutdown     parameter 2 the session id, parameter 3 the file id
enum : uint8_t {
    kFMMessageInit = 0,
    kFMMessageIdle = 1,
    kFMMessageShutdown = 4,
    kFMMessageAppPreferences = 5,
    kFMMessageGetString = 7,
    kFMMessageSessionShutdown = 8,
    kFMMessageFileShutdown = 9,
};

// The strings the host asks for with the get-string message.
enum : uint8_t {
    kFMStringName = 128,
    kFMStringAppConfig = 129,
    kFMStringOptions = 131,
    kFMStringHelpUrl = 132,
};

// The application type of a server's script engine, the process that runs server-side scripts.
constexpr uint8_t kFMApplicationScriptEngine = 7;

// The first extension versions whose hosts take a function's description and script steps.
constexpr uint16_t kFMFirstVersionWithDescriptions = 56;
constexpr uint16_t kFMFirstVersionWithScriptSteps = 57;

// The always-negative id the host puts in unusedId.
constexpr int32_t kFMUnusedId = -1;
