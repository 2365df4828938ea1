// The owner of a host text the module creates: it is deleted when its owner goes out of scope,
// also while an exception from a failed host operation passes.
#pragma once

#include <cstdint>

#include "host_interface/fm_operations.h"

class HostText {
public:
    HostText();
    ~HostText();
    HostText(const HostText&) = delete;
    HostText& operator=(const HostText&) = delete;

    FMText* get() const { return text_; }

    // Deletes the text now, so that a failure of the host reaches the caller; otherwise the
    // destructor deletes it.
    void Delete();

    void Assign(const char* text, int32_t encoding);
    void AssignUnicode(const char16_t* text);
    uint32_t GetSize() const;
    uint32_t Find(const HostText& other, uint32_t position) const;
    void DeleteText(uint32_t position, uint32_t count);

private:
    FMText* text_;
};
