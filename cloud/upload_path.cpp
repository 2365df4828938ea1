#include "cloud/upload_path.h"

#include "platform/files.h"

bool CanUploadFrom(const CString& path) {
    // A FIFO would block the open, a device would be read for ever.
    return path.Find(kPathSeparator) >= 0 && _waccess(path, 0) == 0 && !NamesNonRegularFile(path);
}
