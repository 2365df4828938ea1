// The owner of a four-character host id the module creates: it is deleted when its owner goes
// out of scope, also while an exception from a failed host operation passes.
#pragma once

#include "host_interface/fm_operations.h"

class HostQuadChar {
public:
    HostQuadChar(char c0, char c1, char c2, char c3);
    ~HostQuadChar();
    HostQuadChar(const HostQuadChar&) = delete;
    HostQuadChar& operator=(const HostQuadChar&) = delete;

    const FMQuadChar* get() const { return quad_; }

private:
    FMQuadChar* quad_;
};
