/*
 * Creation throws on a host error or a null object; deletion drops its error, because a destructor
 * must not throw.
 */
#include "plugin/host_quad_char.h"

#include "plugin/host_failure.h"

HostQuadChar::HostQuadChar(char c0, char c1, char c2, char c3)
    : quad_(RequireHostObject(
          CallHost([&](FMHostError& e) { return FM_QuadChar_Constructor2(c0, c1, c2, c3, e); }))) {}

HostQuadChar::~HostQuadChar() {
    FMHostError error{kFMHostErrorKind, kFMHostErrorNone};
    FM_QuadChar_Delete(quad_, error);
}
