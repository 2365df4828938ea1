/*
 * Creates the stream on first use, then serves positioned writes and the final flush under one
 * lock, which Ready relies on its callers to hold.
 */
#include "sdk/src/download_target.h"

namespace Aws {
namespace Internal {

bool DownloadTarget::Ready() {
    if (!m_made) {
        // Set before the call, so a null stream is remembered and m_make is not tried again.
        m_made = true;
        m_stream = m_make();
    }
    return m_stream != nullptr && m_stream->good();
}

bool DownloadTarget::WriteAt(std::uint64_t offset, const char* data, std::size_t size) {
    if (m_abandoned) return false;
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Ready()) return false;
    m_stream->seekp(static_cast<std::streamoff>(offset));
    m_stream->write(data, static_cast<std::streamsize>(size));
    return m_stream->good();
}

bool DownloadTarget::Finish() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!Ready()) return false;
    m_stream->flush();
    return m_stream->good();
}

}  // namespace Internal
}  // namespace Aws
