// The Windows file calls on POSIX: wide paths become their UTF-8 names.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/codepage.h"

std::string FileSystemName(const char16_t* path) {
    return WideToAnsi(path);
}

// Mode 6 asks for both rights at once. Any other mode, 1 included, ends in EINVAL before the path
// is looked at.
int _waccess(const char16_t* path, int mode) {
    int how;
    switch (mode) {
        case 0:
            how = F_OK;
            break;
        case 2:
            how = W_OK;
            break;
        case 4:
            how = R_OK;
            break;
        case 6:
            how = R_OK | W_OK;
            break;
        default:
            errno = EINVAL;
            return -1;
    }
    if (path == nullptr) {
        errno = EINVAL;
        return -1;
    }
    return access(FileSystemName(path).c_str(), how) == 0 ? 0 : -1;
}

FILE* _wfopen(const char16_t* path, const char16_t* mode) {
    if (path == nullptr || mode == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(FileSystemName(path).c_str(), WideToAnsi(mode).c_str());
}

bool NamesNonRegularFile(const char16_t* path) {
    struct stat info {};
    // False also covers a path that cannot be examined, so it does not prove that a regular file
    // is there.
    if (path == nullptr || stat(FileSystemName(path).c_str(), &info) != 0) return false;
    return !S_ISREG(info.st_mode);
}

// Works in a fixed order: note the bits, add the write bit, remove, and put the old bits back if
// the removal failed.
FileRemoval RemoveClearingReadOnly(const char16_t* path) {
    if (path == nullptr) return FileRemoval::kFailed;
    const std::string name = FileSystemName(path);
    struct stat info {};
    // Only a regular file itself has its read-only bit cleared; a link's target keeps its bits.
    const bool readOnly =
        lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
    const mode_t mode = info.st_mode & 07777;
    // A file of mode 0444 becomes 0644 for the removal. When the change fails, cleared stays false
    // and the removal is tried all the same.
    const bool cleared =
        readOnly && fchmodat(AT_FDCWD, name.c_str(), mode | S_IWUSR, AT_SYMLINK_NOFOLLOW) == 0;
    if (std::remove(name.c_str()) == 0) return FileRemoval::kRemoved;
    // Saved at once, because the fchmodat that restores the bits may overwrite errno before the
    // switch reads it.
    const int failure = errno;
    if (cleared) fchmodat(AT_FDCWD, name.c_str(), mode, AT_SYMLINK_NOFOLLOW);
    switch (failure) {
        case ENOENT:
            return FileRemoval::kNotFound;
        case EACCES:
        case EPERM:
            return FileRemoval::kAccessDenied;
        default:
            return FileRemoval::kFailed;
    }
}
