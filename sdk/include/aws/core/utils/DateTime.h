#pragma once

#include <aws/core/utils/memory/stl/AWSString.h>

#include <chrono>
#include <cstdint>

namespace Aws {
namespace Utils {

enum class DateFormat { RFC822, ISO_8601, AutoDetect };

// A point in time to the millisecond, read from and written as the service's stamps.
class DateTime {
public:
    // The epoch.
    DateTime() = default;
    explicit DateTime(const std::chrono::system_clock::time_point& timepoint);
    explicit DateTime(int64_t millisSinceEpoch);
    // "2009-10-12T17:50:30.000Z" (millis optional) or "Mon, 12 Oct 2009 17:50:30 GMT".
    // A text that does not parse gives an object whose WasParseSuccessful() is false.
    DateTime(const Aws::String& timestamp, DateFormat format);
    DateTime(const char* timestamp, DateFormat format);

    bool WasParseSuccessful() const { return m_valid; }

    // ISO_8601: "%Y-%m-%dT%H:%M:%SZ"; RFC822: "%a, %d %b %Y %H:%M:%S GMT".
    Aws::String ToGmtString(DateFormat format) const;
    // strftime pattern over the UTC time, e.g. "%Y%m%dT%H%M%SZ" for the signing stamp.
    Aws::String ToGmtString(const char* formatStr) const;

    int64_t Millis() const { return m_millis; }
    std::chrono::system_clock::time_point UnderlyingTimestamp() const;

    static DateTime Now();
    static int64_t CurrentTimeMillis();

    bool operator==(const DateTime& other) const { return m_millis == other.m_millis; }
    bool operator!=(const DateTime& other) const { return m_millis != other.m_millis; }
    bool operator<(const DateTime& other) const { return m_millis < other.m_millis; }
    // The distance between two points in time.
    std::chrono::milliseconds operator-(const DateTime& other) const {
        return std::chrono::milliseconds(m_millis - other.m_millis);
    }

private:
    int64_t m_millis = 0;
    bool m_valid = true;
};

}  // namespace Utils
}  // namespace Aws
