// The cloud session: one object holds the accepted credentials, the session region and the
// cache of the last object listing, and offers one method per cloud operation.
#pragma once

#include <aws/core/Aws.h>
#include <aws/core/auth/AWSCredentials.h>
#include <aws/core/utils/memory/stl/AWSString.h>
#include <aws/core/utils/memory/stl/AWSVector.h>
#include <aws/s3/S3Client.h>
#include <aws/s3/model/Object.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/cstring.h"

class VKFuncs {
public:
    VKFuncs();
    VKFuncs(const VKFuncs&) = delete;
    VKFuncs& operator=(const VKFuncs&) = delete;

    bool UseCredentials(const CString* service, const CString* user, const CString* password,
                        const CString* optParams);

    CString ListAllFolders();
    // An absent or empty region means the session region.
    bool CreateFolder(const CString* name, const CString* region);
    bool DeleteFolder(const CString* name);

    bool FetchFolderContents(const CString* folder, const CString* prefix, const CString* delimiter,
                             const CString* maxKeys, const CString* continuationToken);
    CString GetPropertyForFolderContent(const CString* propertyName, int32_t index);

    bool GetObject(const CString* folder, const CString* object, const CString* filePath);
    bool PostObject(const CString* folder, const CString* object, const CString* filePath,
                    bool deleteAfterPost);

    bool CopyObject(const CString* sourceFolder, const CString* sourceObject,
                    const CString* destinationFolder, const CString* destinationObject);
    bool DeleteObject(const CString* folder, const CString* object);

private:
    // A text argument that must be given, and the detail recorded when it is missing.
    struct RequiredText {
        const CString* text;
        const char16_t* detail;
    };
    // The session region, or its account region (see AccountRegion).
    enum class ClientRegion { kSession, kAccount };

    // Clears the last error, checks the session and then each argument in order; records the
    // first failure and answers false.
    bool BeginOperation(std::initializer_list<RequiredText> arguments) const;
    // A client of this call only, from the stored credentials.
    std::unique_ptr<Aws::S3::S3Client> NewClient(ClientRegion region) const;
    // The same under a region of the caller's (absent or empty: the default).
    std::unique_ptr<Aws::S3::S3Client> NewClientIn(const CString* region) const;
    // BeginOperation and then NewClient; null when a check failed.
    std::unique_ptr<Aws::S3::S3Client> OpenOperation(
        std::initializer_list<RequiredText> arguments) const;
    // Empties the cache of the last object listing.
    void ClearListing();

    std::unique_ptr<CString> m_pRegion;
    Aws::String m_nextContinuationToken;
    bool m_isTruncated = false;
    Aws::Vector<Aws::S3::Model::Object> m_contents;
    int32_t m_authenticated = 0;
    Aws::SDKOptions m_sdkOptions;
    Aws::Auth::AWSCredentials m_credentials;
};

// The single session of the plug-in; written only by CreateVKFuncsSession.
extern VKFuncs* g_pVKFuncs;

// Makes a new session, stores it in g_pVKFuncs and answers it. Earlier sessions stay alive
// (owned here) until the process ends.
VKFuncs* CreateVKFuncsSession();
