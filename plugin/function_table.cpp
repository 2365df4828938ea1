#include "plugin/function_table.h"

#include <stdexcept>

#include "plugin/callbacks.h"
#include "plugin/function_ids.h"

const FunctionRow kFunctionTable[12] = {
    {kFunctionVersion, u"VELK_Version", 0, 1, Do_VELK_Version},
    {kFunctionGetLastError, u"VELK_GetLastError", 0, 1, Do_VELK_GetLastError},
    {kFunctionUseCredentials, u"VELK_UseCredentials", 3, 4, Do_VELK_UseCredentials},
    {kFunctionListAllFolders, u"VELK_ListAllFolders", 0, 0, Do_VELK_ListAllFolders},
    {kFunctionFetchFolderContents, u"VELK_FetchFolderContents", 1, 5, Do_VELK_FetchFolderContents},
    {kFunctionGetPropertyForFolderContent, u"VELK_GetPropertyForFolderContent", 2, 2,
     Do_VELK_GetPropertyForFolderContent},
    {kFunctionCreateFolder, u"VELK_CreateFolder", 1, 2, Do_VELK_CreateFolder},
    {kFunctionDeleteFolder, u"VELK_DeleteFolder", 1, 1, Do_VELK_DeleteFolder},
    {kFunctionGetObject, u"VELK_GetObject", 3, 3, Do_VELK_GetObject},
    {kFunctionPostObject, u"VELK_PostObject", 3, 4, Do_VELK_PostObject},
    {kFunctionCopyObject, u"VELK_CopyObject", 4, 4, Do_VELK_CopyObject},
    {kFunctionDeleteObject, u"VELK_DeleteObject", 2, 2, Do_VELK_DeleteObject},
};

const FunctionRow& FunctionRowFor(int16_t id) {
    for (const FunctionRow& row : kFunctionTable) {
        if (row.id == id) {
            return row;
        }
    }
    throw std::logic_error("function id without a table row");
}
