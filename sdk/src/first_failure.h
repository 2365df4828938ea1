// The first failure of the parts of a transfer running side by side; the others only follow
// from it.
#pragma once

#include <aws/s3/S3Errors.h>

#include <mutex>
#include <optional>

namespace Aws {
namespace Internal {

class FirstFailure {
public:
    void Record(const Aws::S3::S3Error& error) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_error) m_error = error;
    }
    std::optional<Aws::S3::S3Error> Error() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_error;
    }

private:
    std::mutex m_lock;
    std::optional<Aws::S3::S3Error> m_error;
};

}  // namespace Internal
}  // namespace Aws
