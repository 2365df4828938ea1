/*
 * Converts between timestamps as text and milliseconds since 1970 in UTC. Parsing fills a
 * CivilTime from ISO 8601 or RFC 822 text, checks its ranges, and then turns it into milliseconds
 * with its own calendar arithmetic, so the process's time zone plays no part. Formatting goes the
 * other way through gmtime_r and drops the milliseconds. A text that cannot be parsed leaves the
 * DateTime marked invalid with a time of zero.
 */
#include <aws/core/utils/DateTime.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace Aws {
namespace Utils {
namespace {

constexpr int64_t kMillisPerSecond = 1000;
constexpr int64_t kSecondsPerDay = 86400;
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

struct CivilTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    int offsetMinutes = 0;  // east of UTC
};

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end of the year. For
    // 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
    // 719468 is 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down to their
    // 400-year era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool IsValid(const CivilTime& t) {
    // The month is tested before DaysInMonth uses it as an array index. Lower bounds of the time
    // fields need no test, because Number reads digits without a sign. Second 60 admits a leap
    // second, which ToMillis carries into the next minute.
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) &&
           t.hour <= 23 && t.minute <= 59 && t.second <= 60;
}

int64_t ToMillis(const CivilTime& t) {
    // Local time minus its eastward offset is UTC: 17:50:30 at +0200 has offsetMinutes 120 and
    // becomes 15:50:30.
    const int64_t seconds = DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 +
                            t.minute * 60 + t.second - t.offsetMinutes * 60;
    return seconds * kMillisPerSecond + t.millis;
}

// A cursor over one text; each step answers false when the text does not match.
class Reader {
public:
    explicit Reader(const char* text) : m_text(text) {}

    bool AtEnd() const { return *m_text == '\0'; }
    bool Char(char c) {
        if (*m_text != c) return false;
        ++m_text;
        return true;
    }
    // Exactly minDigits to maxDigits decimal digits.
    bool Number(int minDigits, int maxDigits, int& value) {
        value = 0;
        int count = 0;
        // Surplus digits stay unread for the next step to refuse: a year "20091-" leaves "1", and
        // Char('-') then fails.
        while (count < maxDigits && *m_text >= '0' && *m_text <= '9') {
            value = value * 10 + (*m_text - '0');
            ++m_text;
            ++count;
        }
        return count >= minDigits;
    }
    // Decimal digits after the point, at least one, as milliseconds (the rest is dropped).
    bool Fraction(int& millis) {
        millis = 0;
        int count = 0;
        // Digits past the third are consumed but not added, so a long fraction can neither
        // overflow millis nor block the zone that follows.
        for (; *m_text >= '0' && *m_text <= '9'; ++m_text, ++count) {
            if (count < 3) millis = millis * 10 + (*m_text - '0');
        }
        // Pads short fractions to thousandths: ".5" becomes 500 and ".05" becomes 50.
        for (int scale = count; scale < 3; ++scale) millis *= 10;
        return count > 0;
    }
    void SkipBlanks() {
        while (*m_text == ' ') ++m_text;
    }
    // One of names (three letters each, any case); its index.
    bool Name(const char* const* names, int count, int& index) {
        for (index = 0; index < count; ++index) {
            // The comparison stops at the text's terminating zero, so a match proves that three
            // characters are there to skip. The index found is zero-based.
            if (strncasecmp(m_text, names[index], 3) == 0) {
                m_text += 3;
                return true;
            }
        }
        return false;
    }
    const char* Rest() const { return m_text; }

private:
    const char* m_text;
};

// "2009-10-12T17:50:30.000Z", fraction optional (first three digits kept).
bool ParseIso8601(const char* text, CivilTime& t) {
    Reader r(text);
    if (!r.Number(4, 4, t.year) || !r.Char('-') || !r.Number(2, 2, t.month) || !r.Char('-') ||
        !r.Number(2, 2, t.day) || !(r.Char('T') || r.Char('t')) || !r.Number(2, 2, t.hour) ||
        !r.Char(':') || !r.Number(2, 2, t.minute) || !r.Char(':') || !r.Number(2, 2, t.second)) {
        return false;
    }
    // The point may be absent, but once it is there at least one digit must follow.
    if (r.Char('.') && !r.Fraction(t.millis)) return false;
    // A zone other than Z, such as "+02:00", is refused here, as is any text after the Z.
    return (r.Char('Z') || r.Char('z')) && r.AtEnd();
}

// "Mon, 12 Oct 2009 17:50:30 GMT": weekday optional, zone GMT, UTC, UT, Z or +hhmm / -hhmm.
bool ParseRfc822(const char* text, CivilTime& t) {
    Reader r(text);
    r.SkipBlanks();
    int ignored = 0;
    // The weekday's index is dropped, so a weekday that disagrees with the date is still accepted.
    if (r.Name(kDayNames, 7, ignored)) {
        if (!r.Char(',')) return false;
        r.SkipBlanks();
    }
    if (!r.Number(1, 2, t.day)) return false;
    r.SkipBlanks();
    if (!r.Name(kMonthNames, 12, t.month)) return false;
    // Name counts from 0, while CivilTime months run from 1 to 12.
    ++t.month;
    r.SkipBlanks();
    if (!r.Number(4, 4, t.year)) return false;
    r.SkipBlanks();
    if (!r.Number(2, 2, t.hour) || !r.Char(':') || !r.Number(2, 2, t.minute) || !r.Char(':') ||
        !r.Number(2, 2, t.second)) {
        return false;
    }
    r.SkipBlanks();
    const char* zone = r.Rest();
    // Compares all that is left of the text, so anything after the zone name, even a blank, makes
    // the match fail.
    if (strcasecmp(zone, "GMT") == 0 || strcasecmp(zone, "UTC") == 0 ||
        strcasecmp(zone, "UT") == 0 || strcasecmp(zone, "Z") == 0) {
        return true;
    }
    const bool east = r.Char('+');
    if (!east && !r.Char('-')) return false;
    int hhmm = 0;
    if (!r.Number(4, 4, hhmm) || !r.AtEnd() || hhmm % 100 > 59) return false;
    // "+0530" reads as 530, giving 5 * 60 + 30 = 330 minutes; "-0530" gives -330.
    t.offsetMinutes = (hhmm / 100 * 60 + hhmm % 100) * (east ? 1 : -1);
    return true;
}

bool Parse(const char* text, Aws::Utils::DateFormat format, int64_t& millis) {
    CivilTime t;
    bool parsed = false;
    switch (format) {
        case DateFormat::ISO_8601:
            parsed = ParseIso8601(text, t);
            break;
        case DateFormat::RFC822:
            parsed = ParseRfc822(text, t);
            break;
        case DateFormat::AutoDetect:
            parsed = ParseIso8601(text, t);
            if (!parsed) {
                // Clears what the failed ISO attempt may have filled in; the RFC 822 parser does
                // not write millis itself.
                t = CivilTime();
                parsed = ParseRfc822(text, t);
            }
            break;
    }
    // On failure the caller's millis is left untouched. The range check must come before ToMillis,
    // which relies on a real month.
    if (!parsed || !IsValid(t)) return false;
    millis = ToMillis(t);
    return true;
}

int64_t FloorDiv(int64_t a, int64_t b) {
    // Rounds down where plain division would round toward zero. For -1 ms, -1 / 1000 is 0 with a
    // remainder, so the result is -1 and the time shows as 23:59:59 on 1969-12-31, not as 1970.
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

bool ToBrokenDown(int64_t millis, std::tm& out) {
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(millis, kMillisPerSecond));
    return gmtime_r(&seconds, &out) != nullptr;
}

Aws::String Format(const std::tm& tm, DateFormat format) {
    char buffer[64];
    // Every format other than RFC822, AutoDetect included, is written as ISO 8601.
    if (format == DateFormat::RFC822) {
        std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                      kDayNames[tm.tm_wday % 7], tm.tm_mday, kMonthNames[tm.tm_mon % 12],
                      tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900,
                      tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
    return buffer;
}

}  // namespace

DateTime::DateTime(const std::chrono::system_clock::time_point& timepoint)
    : m_millis(std::chrono::duration_cast<std::chrono::milliseconds>(timepoint.time_since_epoch())
                   .count()) {}

DateTime::DateTime(int64_t millisSinceEpoch) : m_millis(millisSinceEpoch) {}

DateTime::DateTime(const Aws::String& timestamp, DateFormat format)
    : DateTime(timestamp.c_str(), format) {}

DateTime::DateTime(const char* timestamp, DateFormat format) {
    // The null test comes first, so Parse never sees a null pointer.
    m_valid = timestamp != nullptr && Parse(timestamp, format, m_millis);
    if (!m_valid) m_millis = 0;
}

Aws::String DateTime::ToGmtString(DateFormat format) const {
    std::tm tm{};
    if (!ToBrokenDown(m_millis, tm)) return Aws::String();
    return Format(tm, format);
}

Aws::String DateTime::ToGmtString(const char* formatStr) const {
    std::tm tm{};
    char buffer[128];
    if (formatStr == nullptr || !ToBrokenDown(m_millis, tm)) return Aws::String();
    // strftime returns 0 when the result does not fit in the buffer, and its contents are then
    // unspecified; building the string from length gives an empty text in that case.
    const size_t length = std::strftime(buffer, sizeof buffer, formatStr, &tm);
    return Aws::String(buffer, length);
}

std::chrono::system_clock::time_point DateTime::UnderlyingTimestamp() const {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(m_millis));
}

DateTime DateTime::Now() {
    return DateTime(std::chrono::system_clock::now());
}

int64_t DateTime::CurrentTimeMillis() {
    return Now().Millis();
}

}  // namespace Utils
}  // namespace Aws
