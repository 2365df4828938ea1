// The ids of the host functions; each is also the id of its prototype in the string table, and
// the id plus 200 that of its description.
#pragma once

#include <cstdint>

enum FunctionId : int16_t {
    kFunctionVersion = 150,
    kFunctionGetLastError = 153,
    kFunctionUseCredentials = 200,
    kFunctionListAllFolders = 201,
    kFunctionFetchFolderContents = 202,
    kFunctionGetPropertyForFolderContent = 203,
    kFunctionCreateFolder = 204,
    kFunctionDeleteFolder = 205,
    kFunctionGetObject = 206,
    kFunctionPostObject = 207,
    kFunctionCopyObject = 208,
    kFunctionDeleteObject = 209,
};

constexpr int kDescriptionIdOffset = 200;
