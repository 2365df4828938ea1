// The callbacks of the twelve host functions, all with the host's callback signature.
#pragma once

#include <cstdint>

#include "host_interface/fm_operations.h"

// Spells the signature once, so that the declarations below cannot drift apart. The definitions
// write it out in full; one with other parameter types would be a separate overload and leave the
// declared function undefined.
#define VELKORA_CALLBACK(name) \
    int16_t name(int16_t functionId, const FMExprEnv* env, const FMDataVect* params, FMData* result)

VELKORA_CALLBACK(Do_VELK_Version);
VELKORA_CALLBACK(Do_VELK_GetLastError);
VELKORA_CALLBACK(Do_VELK_UseCredentials);
VELKORA_CALLBACK(Do_VELK_ListAllFolders);
VELKORA_CALLBACK(Do_VELK_FetchFolderContents);
VELKORA_CALLBACK(Do_VELK_GetPropertyForFolderContent);
VELKORA_CALLBACK(Do_VELK_CreateFolder);
VELKORA_CALLBACK(Do_VELK_DeleteFolder);
VELKORA_CALLBACK(Do_VELK_GetObject);
VELKORA_CALLBACK(Do_VELK_PostObject);
VELKORA_CALLBACK(Do_VELK_CopyObject);
VELKORA_CALLBACK(Do_VELK_DeleteObject);

#undef VELKORA_CALLBACK
