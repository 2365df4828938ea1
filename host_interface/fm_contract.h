// The constants and plain types of the host's plug-in interface, each defined once: the error
// record every operation fills, the opaque host types, the callback shapes and the fixed values.
#pragma once

#include <cstdint>

extern "C" {

// Filled by every FM_* operation, which takes it last and by reference.
struct FMHostError {
    int32_t kind;
    int32_t code;
};

typedef struct FMQuadChar FMQuadChar;
typedef struct FMText FMText;
typedef struct FMData FMData;
typedef struct FMDataVect FMDataVect;
typedef struct FMFixPt FMFixPt;
typedef struct FMExprEnv FMExprEnv;
typedef struct FMLocale FMLocale;

// The callback of a registered function or script step; the host's own declaration takes the
// environment, the parameters and the result by reference, which is the same call on x86-64.
typedef int16_t (*FMFunctionCallback)(int16_t functionId, const FMExprEnv* env,
                                      const FMDataVect* params, FMData* result);

}  // extern "C"

// The one kind of error record the host knows, and its codes.
constexpr int32_t kFMHostErrorKind = 1;
constexpr int32_t kFMHostErrorNone = 0;
constexpr int32_t kFMHostErrorOutOfMemory = 1;
constexpr int32_t kFMHostErrorOther = 2;

// Text encodings of FM_Text_Assign.
constexpr int32_t kFMEncodingNative = 0;
constexpr int32_t kFMEncodingUtf8 = 1;

// The native data type of text, for FM_Data_SetAsText.
constexpr int32_t kFMDataTypeText = 1;

// FM_Text_Find's answer when the text does not occur.
constexpr uint32_t kFMTextNotFound = 0xFFFFFFFF;

// Registration flags: may evaluate on the server; shown in all of the calculation dialogs.
constexpr uint32_t kFMMayEvaluateOnServer = 0x0001;
constexpr uint32_t kFMDisplayInAllDialogs = 0xFF00;
