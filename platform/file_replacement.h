// A new file that takes another file's place by one rename once it is complete. It is made in
// the folder of the file that the target path names (symbolic links followed), so the rename
// never crosses a file system, and it is removed again unless it replaced the target.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>

class FileReplacement {
public:
    // What the target path names, judged through symbolic links.
    enum class Target {
        kMissing,   // nothing yet: the new file gets the permission bits a new file gets
        kWritable,  // a regular file with the owner's write bit: its permission bits carry over
        kRefused,   // anything else: read-only, not a regular file, a link loop, unreadable
    };

    // path is UTF-8; nothing is created yet.
    explicit FileReplacement(const std::string& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    Target TargetState() const { return m_state; }
    // Creates the new file; false when the target is refused or the folder cannot take it.
    bool Create();
    // Writes the bytes at offset of the new file; false on any failure (a full disk included).
    bool WriteAt(std::uint64_t offset, const char* data, std::size_t size);
    // Cuts the new file to size, closes it and renames it over the target; false on any
    // failure, and the new file is removed then.
    bool Replace(std::uint64_t size);

private:
    std::string m_target;  // the file that is replaced: the path with its links followed
    Target m_state = Target::kRefused;
    std::string m_newName;
    int m_file = -1;
    bool m_replaced = false;
};

// A stream buffer that writes at any position of a FileReplacement's new file, unbuffered.
class FileReplacementBuffer : public std::streambuf {
public:
    explicit FileReplacementBuffer(FileReplacement& file) : m_file(file) {}
    bool Failed() const { return m_failed; }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int_type overflow(int_type character) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode mode) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override;

private:
    FileReplacement& m_file;
    std::uint64_t m_position = 0;
    bool m_failed = false;
};
