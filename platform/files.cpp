// The Windows file calls on POSIX: wide paths become their UTF-8 names.
#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/codepage.h"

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
    return access(WideToAnsi(path).c_str(), how) == 0 ? 0 : -1;
}

FILE* _wfopen(const char16_t* path, const char16_t* mode) {
    if (path == nullptr || mode == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(WideToAnsi(path).c_str(), WideToAnsi(mode).c_str());
}

DWORD GetFileAttributesW(const char16_t* path) {
    struct stat info {};
    if (path == nullptr || stat(WideToAnsi(path).c_str(), &info) != 0)
        return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = 0;
    if ((info.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

BOOL SetFileAttributesW(const char16_t* path, DWORD attributes) {
    if (path == nullptr || attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
    std::string name = WideToAnsi(path);
    struct stat info {};
    if (stat(name.c_str(), &info) != 0) return FALSE;
    mode_t mode = info.st_mode & 07777;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
        mode |= S_IWUSR;
    }
    return chmod(name.c_str(), mode) == 0 ? TRUE : FALSE;
}

bool NamesNonRegularFile(const char16_t* path) {
    struct stat info {};
    if (path == nullptr || stat(WideToAnsi(path).c_str(), &info) != 0) return false;
    return !S_ISREG(info.st_mode);
}
