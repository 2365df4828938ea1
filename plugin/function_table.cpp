/*
 * Ties each function id to its argument limits and callback; registration walks the rows, and
 * RunCloudCallback looks a row up again to check the count of an actual call.
 */
#include "plugin/function_table.h"

#include <stdexcept>

#include "plugin/callbacks.h"
#include "plugin/function_ids.h"

// For id 207 the limits are 3 and 4, so RunCloudCallback refuses 2 or 5 parameters.
const FunctionRow kFunctionTable[12] = {
    {kFunctionVersion, 0, 1, Do_VELK_Version},
    {kFunctionGetLastError, 0, 1, Do_VELK_GetLastError},
    {kFunctionUseCredentials, 3, 4, Do_VELK_UseCredentials},
    {kFunctionListAllFolders, 0, 0, Do_VELK_ListAllFolders},
    {kFunctionFetchFolderContents, 1, 5, Do_VELK_FetchFolderContents},
    {kFunctionGetPropertyForFolderContent, 2, 2, Do_VELK_GetPropertyForFolderContent},
    {kFunctionCreateFolder, 1, 2, Do_VELK_CreateFolder},
    {kFunctionDeleteFolder, 1, 1, Do_VELK_DeleteFolder},
    {kFunctionGetObject, 3, 3, Do_VELK_GetObject},
    {kFunctionPostObject, 3, 4, Do_VELK_PostObject},
    {kFunctionCopyObject, 4, 4, Do_VELK_CopyObject},
    {kFunctionDeleteObject, 2, 2, Do_VELK_DeleteObject},
};

// The reference points into the static table, so it stays valid after the call; an unknown id
// throws.
const FunctionRow& FunctionRowFor(int16_t id) {
    for (const FunctionRow& row : kFunctionTable) {
        if (row.id == id) {
            return row;
        }
    }
    throw std::logic_error("function id without a table row");
}
