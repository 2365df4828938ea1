// The body of an answer as a readable stream buffer. The first 8 MiB stay in memory; the rest
// goes to an unlinked temporary file, so memory stays flat whatever the object's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

namespace Aws {
namespace Internal {

class ResponseBuffer : public std::streambuf {
public:
    static constexpr std::size_t kMemoryLimit = 8 * 1024 * 1024;

    explicit ResponseBuffer(std::size_t memoryLimit = kMemoryLimit);
    ~ResponseBuffer() override;
    ResponseBuffer(const ResponseBuffer&) = delete;
    ResponseBuffer& operator=(const ResponseBuffer&) = delete;

    // Adds received bytes at the end; false when the temporary file cannot be made or written.
    bool Append(const char* data, std::size_t size);
    // Forgets everything received (before a retry); the read position returns to the start.
    void Clear();
    std::uint64_t Size() const { return m_memory.size() + m_fileSize; }
    // Up to maxBytes from the start, for error and listing bodies; the read position stays.
    std::string ReadPrefix(std::size_t maxBytes) const;

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* destination, std::streamsize count) override;
    std::streamsize showmanyc() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode mode) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override;

private:
    std::uint64_t Position() const;
    void MoveTo(std::uint64_t position);
    // Reads 1 to size bytes of the spilled part at fileOffset (below its size); throws when
    // the file cannot be read.
    std::size_t ReadSpilled(char* destination, std::size_t size, std::uint64_t fileOffset) const;
    bool OpenSpillFile();
    bool WriteToFile(const char* data, std::size_t size);

    std::size_t m_memoryLimit;
    std::string m_memory;
    int m_file = -1;
    std::uint64_t m_fileSize = 0;
    // Reads past the memory part go through this window; eback() sits at m_windowStart.
    std::vector<char> m_window;
    std::uint64_t m_windowStart = 0;
};

}  // namespace Internal
}  // namespace Aws
