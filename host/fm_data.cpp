// FM_FixPt_*, FM_Data_* and FM_DataVect_*: the numbers, results and parameter vectors of calls,
// and the host-side objects that own them.
#include <stdexcept>
#include <string>

#include "host/decimal.h"
#include "host/fm_objects.h"
#include "host/host_control.h"
#include "host/object_register.h"
#include "host/operation_guard.h"
#include "host/utf.h"

using fmhost::detail::AddLive;
using fmhost::detail::GuardedOperation;
using fmhost::detail::IsLive;
using fmhost::detail::Misuse;
using fmhost::detail::ObjectKind;
using fmhost::detail::RemoveLive;

namespace {

// The fallback answer handed to the guard of FM_Data_SetAsText, distinct from the 0 of a completed
// call.
constexpr int16_t kDataRefused = -1;

// Tests that the vector is live before reading through the pointer, then the index, which counts
// from 0: with two parameters 0 and 1 are accepted. The code relies on Misuse not returning.
const FMDataVect::Parameter& ParameterAt(const char* operation, const FMDataVect* vector,
                                         uint32_t index) {
    if (!IsLive(vector, ObjectKind::DataVect)) Misuse(operation, "not a live parameter vector");
    if (index >= vector->parameters.size()) Misuse(operation, "index out of range");
    return *vector->parameters[index];
}

// Cuts blanks at the ends only. In u" 12 " first is 1 and last is 2, so the length is 2 - 1 + 1 =
// 2 and the result is "12". A text of blanks alone gives an empty string.
std::string TrimmedAscii(const std::u16string& text) {
    const size_t first = text.find_first_not_of(u" \t\r\n");
    if (first == std::u16string::npos) return std::string();
    const size_t last = text.find_last_not_of(u" \t\r\n");
    return fmhost::Utf16ToUtf8(std::u16string_view(text).substr(first, last - first + 1));
}

}  // namespace

extern "C" {

// The integer part, truncated toward zero and clamped to 32 bits.
int32_t FM_FixPt_AsLong(const FMFixPt* number, FMHostError& error) {
    return GuardedOperation<int32_t>("FM_FixPt_AsLong", error, 0, [&] {
        if (!IsLive(number, ObjectKind::FixPt)) Misuse("FM_FixPt_AsLong", "not a live number");
        // The conversion stops at the decimal point, so "-2.7" answers -2.
        return fmhost::DecimalToInt32(number->decimal);
    });
}

const FMLocale* FM_Data_GetLocale(const FMData* data, FMHostError& error) {
    return GuardedOperation<const FMLocale*>("FM_Data_GetLocale", error, nullptr, [&] {
        if (!IsLive(data, ObjectKind::Data)) Misuse("FM_Data_GetLocale", "not a live data");
        return data->locale;
    });
}

int16_t FM_Data_SetAsText(FMData* data, const FMText* text, const FMLocale* locale,
                          int32_t nativeType, FMHostError& error) {
    return GuardedOperation<int16_t>("FM_Data_SetAsText", error, kDataRefused, [&] {
        if (!IsLive(data, ObjectKind::Data)) Misuse("FM_Data_SetAsText", "not a live data");
        // A text may come from either side: one the module made itself, or a parameter of the host
        // that it passes straight on.
        if (!IsLive(text, ObjectKind::ModuleText) && !IsLive(text, ObjectKind::HostText)) {
            Misuse("FM_Data_SetAsText", "not a live text");
        }
        // Compares pointers, so a locale has to be the one FM_Data_GetLocale hands out for a
        // result, not an equal copy.
        if (locale != fmhost::detail::DefaultLocale()) {
            Misuse("FM_Data_SetAsText", "not a locale of the host");
        }
        if (nativeType != kFMDataTypeText) Misuse("FM_Data_SetAsText", "not the text type");
        // Copies the units, so the result does not depend on the module's text afterwards.
        data->text = text->units;
        // Tells a result set to an empty text from one that was never set.
        data->hasText = true;
        return int16_t{0};
    });
}

uint32_t FM_DataVect_Size(const FMDataVect* vector, FMHostError& error) {
    return GuardedOperation<uint32_t>("FM_DataVect_Size", error, 0, [&] {
        if (!IsLive(vector, ObjectKind::DataVect)) {
            Misuse("FM_DataVect_Size", "not a live parameter vector");
        }
        return static_cast<uint32_t>(vector->parameters.size());
    });
}

const FMText* FM_DataVect_AtAsText(const FMDataVect* vector, uint32_t index, FMHostError& error) {
    return GuardedOperation<const FMText*>("FM_DataVect_AtAsText", error, nullptr, [&] {
        // The pointer leads into the parameter itself. The vector keeps ownership, so the pointer
        // is valid only while the vector holds that parameter.
        return &ParameterAt("FM_DataVect_AtAsText", vector, index).text;
    });
}

const FMFixPt* FM_DataVect_AtAsNumber(const FMDataVect* vector, uint32_t index,
                                      FMHostError& error) {
    return GuardedOperation<const FMFixPt*>("FM_DataVect_AtAsNumber", error, nullptr, [&] {
        // The number was worked out when the parameter was added, so a text parameter can be read
        // as a number without conversion here.
        return &ParameterAt("FM_DataVect_AtAsNumber", vector, index).number;
    });
}

}  // extern "C"

namespace fmhost {
namespace {

// A parameter's objects are live for as long as its vector holds it.
std::unique_ptr<FMDataVect::Parameter> MakeParameter(std::u16string text, std::string decimal) {
    // The parameter has its own heap allocation, so its address stays the same when the vector
    // grows. The live register and the pointers given to modules depend on that.
    auto parameter = std::make_unique<FMDataVect::Parameter>();
    parameter->text.units = std::move(text);
    parameter->number.decimal = std::move(decimal);
    AddLive(&parameter->text, ObjectKind::HostText);
    AddLive(&parameter->number, ObjectKind::FixPt);
    return parameter;
}

// Takes the objects off the live register and frees nothing, so it must run while they still
// exist. A null vector is what a moved-from ParameterVector holds.
void Release(FMDataVect* vector) {
    if (vector == nullptr) return;
    for (const auto& parameter : vector->parameters) {
        RemoveLive(&parameter->text);
        RemoveLive(&parameter->number);
    }
    RemoveLive(vector);
}

}  // namespace

ParameterVector::ParameterVector() : vector_(std::make_unique<FMDataVect>()) {
    AddLive(vector_.get(), ObjectKind::DataVect);
}

ParameterVector::~ParameterVector() {
    Release(vector_.get());
}

// Moving hands over the pointer only: the objects keep their addresses, so their live entries
// still hold. The source is left with a null vector and may only be destroyed or assigned to,
// since adding and Size read through it.
ParameterVector::ParameterVector(ParameterVector&&) noexcept = default;

ParameterVector& ParameterVector::operator=(ParameterVector&& other) noexcept {
    // Moving onto itself would otherwise unregister objects that stay in use.
    if (this != &other) {
        // Must come before the assignment, which frees the old vector and its parameters.
        Release(vector_.get());
        vector_ = std::move(other.vector_);
    }
    return *this;
}

ParameterVector& ParameterVector::AddText(std::u16string_view text) {
    // The text is stored untouched, and only the number is taken from the trimmed form: " 007 "
    // keeps its blanks as text and counts as "7", while "abc" counts as "0".
    const std::string trimmed = TrimmedAscii(std::u16string(text));
    std::string decimal = IsDecimalNumber(trimmed) ? NormalizeDecimal(trimmed) : "0";
    vector_->parameters.push_back(MakeParameter(std::u16string(text), std::move(decimal)));
    return *this;
}

ParameterVector& ParameterVector::AddText(std::string_view utf8) {
    return AddText(Utf8ToUtf16(utf8));
}

ParameterVector& ParameterVector::AddNumber(std::string_view decimal) {
    if (!IsDecimalNumber(decimal)) {
        throw std::invalid_argument("not a decimal number: " + std::string(decimal));
    }
    // Text and number both come from the canonical form, so "+1.50" reads as the text "1.5".
    std::string canonical = NormalizeDecimal(decimal);
    std::u16string text = Utf8ToUtf16(canonical);
    vector_->parameters.push_back(MakeParameter(std::move(text), std::move(canonical)));
    return *this;
}

// Going through the decimal text keeps the full 64-bit value. Clamping to 32 bits happens only
// when a module asks for an integer.
ParameterVector& ParameterVector::AddNumber(int64_t number) {
    return AddNumber(std::to_string(number));
}

uint32_t ParameterVector::Size() const {
    return static_cast<uint32_t>(vector_->parameters.size());
}

ResultData::ResultData() : data_(std::make_unique<FMData>()) {
    // FM_Data_SetAsText accepts this locale alone, so the result has to offer it from the start.
    data_->locale = detail::DefaultLocale();
    AddLive(data_.get(), ObjectKind::Data);
}

ResultData::~ResultData() {
    // Runs before the member's own destructor frees the object, so the register never lists a
    // freed address.
    RemoveLive(data_.get());
}

bool ResultData::HasText() const {
    return data_->hasText;
}

std::u16string ResultData::Text() const {
    return data_->text;
}

}  // namespace fmhost
