// The host's operations that the module calls, under the names the host's library
// (libFMWrapper.so) exports with C linkage, with its parameter order and types. Each takes the
// error record last, by reference. Where the host's own declaration takes an object by reference
// (a text, a locale, a plug-in id), it is taken here by address: the same call on x86-64.
#pragma once

#include <cstdint>

#include "host_interface/fm_contract.h"

#define FM_API __attribute__((visibility("default")))

extern "C" {

FM_API FMQuadChar* FM_QuadChar_Constructor2(char c0, char c1, char c2, char c3, FMHostError&);
FM_API void FM_QuadChar_Delete(FMQuadChar*, FMHostError&);

FM_API FMText* FM_Text_Constructor1(FMHostError&);
FM_API void FM_Text_Delete(FMText*, FMHostError&);
FM_API void FM_Text_Assign(FMText*, const char* text, int32_t encoding, FMHostError&);
FM_API void FM_Text_AssignUnicode(FMText*, const char16_t* text, FMHostError&);
FM_API uint32_t FM_Text_GetSize(const FMText*, FMHostError&);
FM_API void FM_Text_GetUnicode(const FMText*, char16_t* buffer, uint32_t position, uint32_t count,
                               FMHostError&);
FM_API uint32_t FM_Text_Find(const FMText*, const FMText* other, uint32_t position, FMHostError&);
FM_API void FM_Text_DeleteText(FMText*, uint32_t position, uint32_t count, FMHostError&);

FM_API int32_t FM_FixPt_AsLong(const FMFixPt*, FMHostError&);

FM_API const FMLocale* FM_Data_GetLocale(const FMData*, FMHostError&);
FM_API int16_t FM_Data_SetAsText(FMData*, const FMText*, const FMLocale*, int32_t nativeType,
                                 FMHostError&);

FM_API uint32_t FM_DataVect_Size(const FMDataVect*, FMHostError&);
FM_API const FMText* FM_DataVect_AtAsText(const FMDataVect*, uint32_t index, FMHostError&);
FM_API const FMFixPt* FM_DataVect_AtAsNumber(const FMDataVect*, uint32_t index, FMHostError&);

FM_API int16_t FM_ExprEnv_RegisterExternalFunction(const FMQuadChar* pluginId, int16_t functionId,
                                                   const FMText* name, const FMText* prototype,
                                                   int16_t minArgs, int16_t maxArgs, uint32_t flags,
                                                   FMFunctionCallback, FMHostError&);
FM_API int16_t FM_ExprEnv_RegisterExternalFunctionEx(const FMQuadChar* pluginId, int16_t functionId,
                                                     const FMText* name, const FMText* prototype,
                                                     const FMText* description, int16_t minArgs,
                                                     int16_t maxArgs, uint32_t flags,
                                                     FMFunctionCallback, FMHostError&);
FM_API int16_t FM_ExprEnv_RegisterScriptStep(const FMQuadChar* pluginId, int16_t stepId,
                                             const FMText* name, const FMText* definition,
                                             const FMText* description, uint32_t flags,
                                             FMFunctionCallback, FMHostError&);
FM_API int16_t FM_ExprEnv_UnRegisterExternalFunction(const FMQuadChar* pluginId, int16_t functionId,
                                                     FMHostError&);
FM_API int16_t FM_ExprEnv_UnRegisterScriptStep(const FMQuadChar* pluginId, int16_t stepId,
                                               FMHostError&);

}  // extern "C"
