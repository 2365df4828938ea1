// The module's strings, in one language (English, United States). Ids as the host (its string ids)
// and the function table use them; the texts are the plug-in's own, word for word.
#include "resources/string_table.h"

#include "host_interface/extern_call.h"

namespace {

// One row of the table. The text is a pointer to a string literal, so a row owns nothing and its
// text stays valid for as long as the module is loaded.
struct StringEntry {
    unsigned id;
    const char16_t* text;
};

// Rows are found by id, not by position, so their order is free, but each id must be unique: the
// search stops at the first match. A function's description has the id of its prototype plus 200:
// 150 pairs with 350, and 209 with 409. Keep that distance when adding a function. Row 1 is the
// options string, which the host requests under kFMStringOptions.
constexpr StringEntry kStrings[] = {
    {1, u"VELK1nnYnnn"},
    {kFMStringName, u"Velkora v1.0.0.0"},
    {kFMStringAppConfig,
     u"This plug-in allows FileMaker to upload and download file content and manipulate various "
     u"cloud torage hosting services.\nMade by Velkora."},
    {kFMStringHelpUrl, u"https://velkora.example/docs/functions"},
    {140, u"Velkora v1.0.0.0 Server-side"},
    {150, u"VELK_Version( Type )"},
    {153, u"VELK_GetLastError( Type )"},
    {200, u"VELK_UseCredentials( Service ; Username ; Password ; optParams )"},
    {201, u"VELK_ListAllFolders"},
    {202,
     u"VELK_FetchFolderContents( FolderID ; optPrefix ; optDelimiter ; optMaxKeys ; "
     u"optContinuationToken )"},
    {203, u"VELK_GetPropertyForFolderContent( PropertyName ; ContentIndex )"},
    {204, u"VELK_CreateFolder( FolderName )"},
    {205, u"VELK_DeleteFolder( FolderID )"},
    {206, u"VELK_GetObject( FolderID ; ObjectID ; FilePath )"},
    {207, u"VELK_PostObject( FolderID ; ObjectID ; FilePath ; optDeleteAfterPost )"},
    {208, u"VELK_CopyObject( SrcFolderID ; SrcObjectID ; DestFolderID ; DestObjectID )"},
    {209, u"VELK_DeleteObject( FolderID ; ObjectID )"},
    {350, u"|Returns the current version of the plug-in. Parameters are \"Long\" or \"Short\"."},
    {353,
     u"|Returns the last error encountered by the plug-in, as either a Number value or a "
     u"human-readable Text string."},
    {400,
     u"|Loads credentials for the provided service, accepting a username and password, and an "
     u"optional list of key=value parameter pairs. Must be called at least once per FileMaker "
     u"session."},
    {401,
     u"|Returns a return-separated list of all folders or buckets belonging to the authenticated "
     u"user for the authenticated service."},
    {402,
     u"|Fetches the contents of a specified folder, separating out information by prefix, "
     u"delimiter, max keys, and optionally a continuation token. Contents can be accessed with "
     u"VELK_GetPropertyForFolderContent."},
    {403,
     u"|Returns the value of the specified property. This function will get folder or object "
     u"properties. Refer to the Functions Guide for a list of valid properties."},
    {404,
     u"|Creates a folder with the specified name for the currently-authenticated user. The folder "
     u"name must be all lower-case."},
    {405,
     u"|Deletes the specified folder from the service. The folder must not have any existing "
     u"objects in it."},
    {406,
     u"|Downloads the specific object from its parent folder, saving it to a system-provided file "
     u"path."},
    {407,
     u"|Uploads a file at the specified system-format file path to the provided folder, assigning "
     u"it an object ID. Optionally the system can delete the file from the llocal system after the "
     u"upload."},
    {408,
     u"|Copies the object from one folder to another, changing the object's ID to the destination "
     u"object ID."},
    {409, u"|Deletes the specified object from the provided folder."},
};

}  // namespace

// Compares the id as given and doesn't translate kFMStringOptions, so a host request has to pass
// through StringIdFor first to reach row 1. The caller gets a pointer into static storage and must
// not free it.
const char16_t* FindResourceString(unsigned id) {
    // A linear scan is enough for a table this small, and it allows gaps between ids, such as the
    // one from 153 to 200.
    for (const StringEntry& entry : kStrings) {
        if (entry.id == id) return entry.text;
    }
    // An id without a row, such as 151, ends here, so callers have to check for null before they
    // read the text.
    return nullptr;
}
