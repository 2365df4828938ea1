// The callbacks of the ten cloud functions: each reads its parameters in host order and calls
// one method of the cloud session.
#include "cloud/vk_funcs.h"
#include "plugin/callbacks.h"
#include "plugin/cloud_frame.h"
#include "plugin/delete_flag.h"
#include "plugin/function_ids.h"

// The pattern of the callbacks here: the lambda captures nothing and gets the parameters as p. The
// function's own constant is passed on, while the id and the environment from the host stay
// unnamed and unused.
int16_t Do_VELK_UseCredentials(int16_t, const FMExprEnv*, const FMDataVect* params,
                               FMData* result) {
    return RunCloudCallback(kFunctionUseCredentials, params, result, [](const FMDataVect* p) {
        // The pointers handed to the session come from get() on these locals, so the locals have
        // to live until the call has returned.
        const auto service = ReadTextParameter(p, 0);
        const auto user = ReadTextParameter(p, 1);
        const auto password = ReadTextParameter(p, 2);
        const auto options = ReadTextParameter(p, 3);
        return BooleanAnswer(
            g_pVKFuncs->UseCredentials(service.get(), user.get(), password.get(), options.get()));
    });
}

// Reads no parameter, and the session's answer is itself the result text, with no BooleanAnswer
// around it.
int16_t Do_VELK_ListAllFolders(int16_t, const FMExprEnv*, const FMDataVect* params,
                               FMData* result) {
    return RunCloudCallback(kFunctionListAllFolders, params, result,
                            [](const FMDataVect*) { return g_pVKFuncs->ListAllFolders(); });
}

int16_t Do_VELK_FetchFolderContents(int16_t, const FMExprEnv*, const FMDataVect* params,
                                    FMData* result) {
    return RunCloudCallback(kFunctionFetchFolderContents, params, result, [](const FMDataVect* p) {
        const auto folder = ReadTextParameter(p, 0);
        const auto prefix = ReadTextParameter(p, 1);
        const auto delimiter = ReadTextParameter(p, 2);
        // The key limit goes on as text like its neighbours; it is not turned into a number here.
        const auto maxKeys = ReadTextParameter(p, 3);
        const auto token = ReadTextParameter(p, 4);
        return BooleanAnswer(g_pVKFuncs->FetchFolderContents(
            folder.get(), prefix.get(), delimiter.get(), maxKeys.get(), token.get()));
    });
}

// Answers with the property's text, not with a boolean.
int16_t Do_VELK_GetPropertyForFolderContent(int16_t, const FMExprEnv*, const FMDataVect* params,
                                            FMData* result) {
    return RunCloudCallback(
        kFunctionGetPropertyForFolderContent, params, result, [](const FMDataVect* p) {
            const auto name = ReadTextParameter(p, 0);
            // The index is the one parameter here that is read as a number, and it goes to the
            // session unchanged, with no range check at this level.
            const int32_t index = ReadNumberParameter(p, 1);
            // The CString is built while name still exists, since the locals end with the lambda.
            return CString(g_pVKFuncs->GetPropertyForFolderContent(name.get(), index));
        });
}

// The host's parameter 0 is the name and parameter 1 the region; both are handed on as read.
int16_t Do_VELK_CreateFolder(int16_t, const FMExprEnv*, const FMDataVect* params, FMData* result) {
    return RunCloudCallback(kFunctionCreateFolder, params, result, [](const FMDataVect* p) {
        const auto name = ReadTextParameter(p, 0);
        // The script step offers a region for the new folder.
        const auto region = ReadTextParameter(p, 1);
        return BooleanAnswer(g_pVKFuncs->CreateFolder(name.get(), region.get()));
    });
}

// Takes the name alone; nothing here asks whether the folder still has content.
int16_t Do_VELK_DeleteFolder(int16_t, const FMExprEnv*, const FMDataVect* params, FMData* result) {
    return RunCloudCallback(kFunctionDeleteFolder, params, result, [](const FMDataVect* p) {
        const auto name = ReadTextParameter(p, 0);
        return BooleanAnswer(g_pVKFuncs->DeleteFolder(name.get()));
    });
}

// Parameters 0 to 2 are folder, object and local path, the same order as in Do_VELK_PostObject,
// although the data flows the other way.
int16_t Do_VELK_GetObject(int16_t, const FMExprEnv*, const FMDataVect* params, FMData* result) {
    return RunCloudCallback(kFunctionGetObject, params, result, [](const FMDataVect* p) {
        const auto folder = ReadTextParameter(p, 0);
        const auto object = ReadTextParameter(p, 1);
        const auto path = ReadTextParameter(p, 2);
        return BooleanAnswer(g_pVKFuncs->GetObject(folder.get(), object.get(), path.get()));
    });
}

int16_t Do_VELK_PostObject(int16_t, const FMExprEnv*, const FMDataVect* params, FMData* result) {
    return RunCloudCallback(kFunctionPostObject, params, result, [](const FMDataVect* p) {
        const auto folder = ReadTextParameter(p, 0);
        const auto object = ReadTextParameter(p, 1);
        const auto path = ReadTextParameter(p, 2);
        // The text of parameter 3 is a temporary that lasts to the end of this statement. That is
        // long enough, because only the bool made from it is kept.
        const bool deleteAfterPost = DeleteFlagFromWord(ReadTextParameter(p, 3).get());
        // The flag goes along with the upload, so deleting the local file is left to the session,
        // which knows how the upload ended.
        return BooleanAnswer(
            g_pVKFuncs->PostObject(folder.get(), object.get(), path.get(), deleteAfterPost));
    });
}

// Source folder and object come first, destination folder and object after them. All four are
// texts, so a swapped pair would still compile and copy the wrong way round.
int16_t Do_VELK_CopyObject(int16_t, const FMExprEnv*, const FMDataVect* params, FMData* result) {
    return RunCloudCallback(kFunctionCopyObject, params, result, [](const FMDataVect* p) {
        const auto sourceFolder = ReadTextParameter(p, 0);
        const auto sourceObject = ReadTextParameter(p, 1);
        const auto destinationFolder = ReadTextParameter(p, 2);
        const auto destinationObject = ReadTextParameter(p, 3);
        return BooleanAnswer(g_pVKFuncs->CopyObject(sourceFolder.get(), sourceObject.get(),
                                                    destinationFolder.get(),
                                                    destinationObject.get()));
    });
}

// Parameter 0 is the folder and parameter 1 the object. Both are read the same way, so only their
// positions tell them apart.
int16_t Do_VELK_DeleteObject(int16_t, const FMExprEnv*, const FMDataVect* params, FMData* result) {
    return RunCloudCallback(kFunctionDeleteObject, params, result, [](const FMDataVect* p) {
        const auto folder = ReadTextParameter(p, 0);
        const auto object = ReadTextParameter(p, 1);
        return BooleanAnswer(g_pVKFuncs->DeleteObject(folder.get(), object.get()));
    });
}
