// The test host's side of the plug-in interface: what a host builds for a call (parameters, the
// result Data), what the module registered, the fault switch and the counters of live objects.
// Its state (live objects, usage errors, the fault switch) is guarded, so that host threads may
// call a module's callbacks side by side; the registration tables change only at the init and
// shutdown messages, which must not overlap calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/fmhost_api.h"
#include "host/registration_tables.h"
#include "host_interface/fm_operations.h"

namespace fmhost {

// The parameters of one call, host-owned. A text parameter read as a number is its decimal value
// (0 when it is not a number); a number parameter read as text is its canonical decimal text.
class FMHOST_API ParameterVector {
public:
    ParameterVector();
    ~ParameterVector();
    ParameterVector(ParameterVector&&) noexcept;
    ParameterVector& operator=(ParameterVector&&) noexcept;
    ParameterVector(const ParameterVector&) = delete;
    ParameterVector& operator=(const ParameterVector&) = delete;

    ParameterVector& AddText(std::u16string_view text);
    ParameterVector& AddText(std::string_view utf8);
    // Throws std::invalid_argument unless the text is a decimal number ("3", "-1.5").
    ParameterVector& AddNumber(std::string_view decimal);
    ParameterVector& AddNumber(int64_t number);

    uint32_t Size() const;
    const FMDataVect* get() const { return vector_.get(); }

private:
    std::unique_ptr<FMDataVect> vector_;
};

// The result slot of one call, with the host's locale.
class FMHOST_API ResultData {
public:
    ResultData();
    ~ResultData();
    ResultData(const ResultData&) = delete;
    ResultData& operator=(const ResultData&) = delete;

    FMData* get() { return data_.get(); }
    bool HasText() const;
    std::u16string Text() const;

private:
    std::unique_ptr<FMData> data_;
};

// Host objects the module made and has not deleted yet.
struct LiveObjects {
    size_t texts = 0;
    size_t quadChars = 0;
    bool operator==(const LiveObjects& other) const {
        return texts == other.texts && quadChars == other.quadChars;
    }
};
FMHOST_API LiveObjects LiveObjectCounts();

// Makes the n-th call (from 1, counted from now) of the FM_* operation report the host error code
// (1 out of memory, 2 other failure) and do nothing; "*" counts calls of every operation. A failed
// delete still releases its object, so the live counts measure only the module.
FMHOST_API void FailNthCall(const std::string& operation, int n, int code = 2);
// Disarms every fault and sets the call counts back to zero.
FMHOST_API void ResetFaults();
// Calls of the operation ("*": of all) since the last ResetFaults().
FMHOST_API int CallCount(const std::string& operation);

// The module's wrong uses of the host (a dead or foreign pointer, an index out of range, ...)
// since the last time they were taken, each "operation: what".
FMHOST_API std::vector<std::string> TakeUsageErrors();

}  // namespace fmhost
