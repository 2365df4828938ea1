// The file operations of the Windows C runtime and API, on POSIX. Paths are UTF-16, stored as
// UTF-8.
#pragma once

#include <cstdio>

#include "platform/wintypes.h"

constexpr char16_t kPathSeparator = u'/';

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1u;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10u;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80u;

// mode 0: the path exists; mode 2: it is writable. Answers 0, or −1 with errno set.
int _waccess(const char16_t* path, int mode);

// The C library's fopen with a wide path and mode ("rb", "wb", "a+b", ...); null on failure.
FILE* _wfopen(const char16_t* path, const char16_t* mode);

// READONLY when the owner may not write, DIRECTORY for a folder, NORMAL when neither applies.
DWORD GetFileAttributesW(const char16_t* path);

// READONLY set removes every write bit; READONLY clear adds the owner's write bit.
BOOL SetFileAttributesW(const char16_t* path, DWORD attributes);

// The path names something that exists and is not a regular file (a folder, FIFO, socket or
// device), judged by what a symbolic link names. Such a path must never be opened as a file's
// content: a FIFO blocks the open, a device reads for ever.
bool NamesNonRegularFile(const char16_t* path);
