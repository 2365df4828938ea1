/*
 * Wraps a host text so that its operations run through CallHost and report failure by throwing;
 * only the destructor drops the error. The pointer is non-null from construction until Delete, and
 * the other methods hand it to the host unchecked, so nothing but destruction should follow
 * Delete.
 */
#include "plugin/host_text.h"

#include "plugin/host_failure.h"

HostText::HostText()
    : text_(RequireHostObject(CallHost([](FMHostError& e) { return FM_Text_Constructor1(e); }))) {}

HostText::~HostText() {
    if (text_ == nullptr) {
        return;
    }
    // A destructor cannot report; the host keeps whatever it could not delete.
    FMHostError error{kFMHostErrorKind, kFMHostErrorNone};
    FM_Text_Delete(text_, error);
}

void HostText::Delete() {
    // Cleared before the call, so that if the host fails and CallHost throws, the destructor does
    // not delete the text a second time.
    FMText* text = text_;
    text_ = nullptr;
    CallHost([&](FMHostError& e) { FM_Text_Delete(text, e); });
}

void HostText::Assign(const char* text, int32_t encoding) {
    CallHost([&](FMHostError& e) { FM_Text_Assign(text_, text, encoding, e); });
}

void HostText::AssignUnicode(const char16_t* text) {
    CallHost([&](FMHostError& e) { FM_Text_AssignUnicode(text_, text, e); });
}

uint32_t HostText::GetSize() const {
    return CallHost([&](FMHostError& e) { return FM_Text_GetSize(text_, e); });
}

uint32_t HostText::Find(const HostText& other, uint32_t position) const {
    return CallHost([&](FMHostError& e) { return FM_Text_Find(text_, other.text_, position, e); });
}

void HostText::DeleteText(uint32_t position, uint32_t count) {
    CallHost([&](FMHostError& e) { FM_Text_DeleteText(text_, position, count, e); });
}
