// The host's plug-in interface as the module sees it: a C interface whose operations all report
// through a trailing host error record. The host library (fmhost_interface) implements it.
#pragma once

#include <cstdint>

// Default visibility exports these functions even from a library built with hidden visibility.
#define FM_API __attribute__((visibility("default")))

extern "C" {

// CallHost starts each operation with a fresh record, kind 1 and code 0, and has the code checked
// afterwards: 1 becomes std::bad_alloc, any other nonzero code a HostFailure.
struct FMHostError {
    int32_t kind;  // 1
    int32_t code;  // 0 ok, 1 out of memory, 2 other failure
};

// These types are only declared, so the module can hold pointers to them but cannot create or copy
// one itself. Quad chars and texts come from the constructors below and need the matching delete;
// the rest have neither here and are only borrowed from the host.
typedef struct FMQuadChar FMQuadChar;
typedef struct FMText FMText;
typedef struct FMData FMData;
typedef struct FMDataVect FMDataVect;
typedef struct FMFixPt FMFixPt;
typedef struct FMExprEnv FMExprEnv;
typedef struct FMLocale FMLocale;

// One signature serves functions and script steps, so the same callback can be registered for
// both. The answer goes into result; the id lets a shared frame such as RunCloudCallback find the
// table row.
typedef int16_t (*FMFunctionCallback)(int16_t functionId, const FMExprEnv* env,
                                      const FMDataVect* params, FMData* result);

// Field order and widths are a binary layout shared with the host. With the usual 64-bit alignment
// the fields start at bytes 0, 2, 3, 4, 8 and 16, so inserting or resizing one shifts what the
// other side reads.
struct ExternCallRecord {
    int16_t version;
    uint8_t message;
    uint8_t stringId;
    uint32_t bufferSize;
    void* instance;
    uint64_t result;  // message 7: holds the char16_t* answer buffer
};

enum { kMessageInit = 0, kMessageIdle = 1, kMessageShutdown = 4, kMessageGetString = 7 };

typedef void (*FMExternCallProcPtr)(ExternCallRecord*);

FM_API FMQuadChar* FM_QuadChar_Constructor2(char c0, char c1, char c2, char c3, FMHostError*);
FM_API void FM_QuadChar_Delete(FMQuadChar*, FMHostError*);

FM_API FMText* FM_Text_Constructor1(FMHostError*);
FM_API void FM_Text_Delete(FMText*, FMHostError*);
FM_API void FM_Text_Assign(FMText*, const char* text, int32_t encoding /*1 UTF-8, 0 native*/,
                           FMHostError*);
FM_API void FM_Text_AssignUnicode(FMText*, const char16_t* text, FMHostError*);
FM_API uint32_t FM_Text_GetSize(const FMText*, FMHostError*);
FM_API void FM_Text_GetUnicode(const FMText*, char16_t* buffer, uint32_t position, uint32_t count,
                               FMHostError*);
// The answer is unsigned, with no separate value for a miss: LoadFunctionString takes a position
// at or past the text's size as not found.
FM_API uint32_t FM_Text_Find(const FMText*, const FMText* other, uint32_t position, FMHostError*);
FM_API void FM_Text_DeleteText(FMText*, uint32_t position, uint32_t count, FMHostError*);

FM_API int32_t FM_FixPt_AsLong(const FMFixPt*, FMHostError*);

FM_API const FMLocale* FM_Data_GetLocale(const FMData*, FMHostError*);
FM_API int16_t FM_Data_SetAsText(FMData*, const FMText*, const FMLocale*,
                                 int32_t nativeType /*1 text*/, FMHostError*);

FM_API uint32_t FM_DataVect_Size(const FMDataVect*, FMHostError*);
FM_API const FMText* FM_DataVect_AtAsText(const FMDataVect*, uint32_t index, FMHostError*);
FM_API const FMFixPt* FM_DataVect_AtAsNumber(const FMDataVect*, uint32_t index, FMHostError*);

FM_API int16_t FM_ExprEnv_RegisterExternalFunction(const FMQuadChar* pluginId, int16_t functionId,
                                                   const FMText* name, const FMText* prototype,
                                                   int16_t minArgs, int16_t maxArgs, uint32_t flags,
                                                   FMFunctionCallback, FMHostError*);
FM_API int16_t FM_ExprEnv_RegisterExternalFunctionEx(const FMQuadChar* pluginId, int16_t functionId,
                                                     const FMText* name, const FMText* prototype,
                                                     const FMText* description, int16_t minArgs,
                                                     int16_t maxArgs, uint32_t flags,
                                                     FMFunctionCallback, FMHostError*);
// Takes no argument counts, unlike the function registrations; the definition text describes the
// parameters instead.
FM_API int16_t FM_ExprEnv_RegisterScriptStep(const FMQuadChar* pluginId, int16_t stepId,
                                             const FMText* name, const FMText* definition,
                                             const FMText* description, uint32_t flags,
                                             FMFunctionCallback, FMHostError*);
// Shares its parameter list with the script-step counterpart below, which lets UnregisterRange
// take either one.
FM_API int16_t FM_ExprEnv_UnRegisterExternalFunction(const FMQuadChar* pluginId, int16_t functionId,
                                                     FMHostError*);
FM_API int16_t FM_ExprEnv_UnRegisterScriptStep(const FMQuadChar* pluginId, int16_t stepId,
                                               FMHostError*);

}  // extern "C"
