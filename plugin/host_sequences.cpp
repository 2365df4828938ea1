/*
 * Moves values between the host's parameters and result and the module's own strings and integers.
 * Host operations go through CallHost, so a failure leaves as an exception and no partial value is
 * returned.
 */
#include "plugin/host_sequences.h"

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "host_interface/fm_contract.h"
#include "plugin/host_failure.h"

namespace {

const FMText* ParameterText(const FMDataVect* params, uint32_t index) {
    return CallHost([&](FMHostError& e) { return FM_DataVect_AtAsText(params, index, e); });
}

}  // namespace

uint32_t ParameterCount(const FMDataVect* params) {
    return CallHost([&](FMHostError& e) { return FM_DataVect_Size(params, e); });
}

std::unique_ptr<CString> ReadTextParameter(const FMDataVect* params, uint32_t index) {
    // Indexes count from 0: with 2 parameters, index 2 is already missing.
    if (ParameterCount(params) <= index) {
        return nullptr;
    }
    const uint32_t size =
        CallHost([&](FMHostError& e) { return FM_Text_GetSize(ParameterText(params, index), e); });
    if (size == 0) {
        return nullptr;
    }
    // A text our wide string cannot hold is treated like memory the host could not give.
    if (size >= static_cast<uint32_t>(std::numeric_limits<int>::max())) {
        throw std::bad_alloc();
    }
    // One unit more than the text, for the terminating zero that CString reads up to: size 5 gives
    // 6. The limit above also keeps this sum within the range of int.
    const uint32_t units = size + 1;
    std::vector<char16_t> buffer(units, u'\0');
    CallHost([&](FMHostError& e) {
        FM_Text_GetUnicode(ParameterText(params, index), buffer.data(), 0, units, e);
    });
    return std::make_unique<CString>(buffer.data());
}

// Does not compare index with the count, unlike ReadTextParameter; the caller has to know that the
// parameter is there.
int32_t ReadNumberParameter(const FMDataVect* params, uint32_t index) {
    const FMFixPt* number =
        CallHost([&](FMHostError& e) { return FM_DataVect_AtAsNumber(params, index, e); });
    return CallHost([&](FMHostError& e) { return FM_FixPt_AsLong(number, e); });
}

void SetTextResult(FMData* result, HostText& text, const CString& answer) {
    text.AssignUnicode(answer.GetString());
    const FMLocale* locale = CallHost([&](FMHostError& e) { return FM_Data_GetLocale(result, e); });
    CallHost([&](FMHostError& e) {
        return FM_Data_SetAsText(result, text.get(), locale, kFMDataTypeText, e);
    });
}
