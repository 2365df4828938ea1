// The file operations of the Windows C runtime and API, on POSIX. Paths are UTF-16, stored as
// UTF-8.
#pragma once

#include <cstdio>
#include <string>

constexpr char16_t kPathSeparator = u'/';

// The name the file system knows a path by: its text in the 8-bit code page. Null → "".
std::string FileSystemName(const char16_t* path);

// mode 0: the path exists; mode 2: it is writable. Answers 0, or −1 with errno set.
int _waccess(const char16_t* path, int mode);

// The C library's fopen with a wide path and mode ("rb", "wb", "a+b", ...); null on failure.
FILE* _wfopen(const char16_t* path, const char16_t* mode);

// How a removal ended: errno ENOENT is "no such file", EACCES and EPERM are "access denied".
enum class FileRemoval { kRemoved, kNotFound, kAccessDenied, kFailed };

// Removes the file, clearing its read-only attribute first; a removal that fails puts the
// attribute back. A symbolic link is removed as itself, and no bit of any file is changed
// through it.
FileRemoval RemoveClearingReadOnly(const char16_t* path);

// The path names something that exists and is not a regular file (a folder, FIFO, socket or
// device), judged by what a symbolic link names. Such a path must never be opened as a file's
// content: a FIFO blocks the open, a device reads for ever.
bool NamesNonRegularFile(const char16_t* path);
