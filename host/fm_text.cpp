// FM_QuadChar_* and FM_Text_*: plug-in ids and UTF-16 texts.
#include <algorithm>
#include <memory>

#include "host/fm_objects.h"
#include "host/host_control.h"
#include "host/object_register.h"
#include "host/operation_guard.h"
#include "host/utf.h"

using fmhost::detail::GuardedOperation;
using fmhost::detail::IsLive;
using fmhost::detail::Misuse;
using fmhost::detail::ObjectKind;

namespace {

// Looks the pointer up in the register before dereferencing it, so a null, deleted or foreign
// pointer is refused without its memory being touched. Misuse throws, so callers must run inside
// GuardedOperation, which turns the throw into an error code.
const FMText& ReadableText(const char* operation, const FMText* text) {
    if (!IsLive(text, ObjectKind::ModuleText) && !IsLive(text, ObjectKind::HostText)) {
        Misuse(operation, "not a live text");
    }
    return *text;
}

// Narrower than ReadableText: a live HostText is refused as well, so the operations that change a
// text reach only those registered as ModuleText.
FMText& WritableText(const char* operation, FMText* text) {
    if (!IsLive(text, ObjectKind::ModuleText)) Misuse(operation, "not a live text of the module");
    return *text;
}

}  // namespace

extern "C" {

FMQuadChar* FM_QuadChar_Constructor2(char c0, char c1, char c2, char c3, FMHostError& error) {
    return GuardedOperation<FMQuadChar*>("FM_QuadChar_Constructor2", error, nullptr, [&] {
        // The unique_ptr keeps ownership until the register has the id: if AddLive throws, the id
        // is freed and the caller gets null with an error code. Releasing first would leak it on
        // that path.
        auto id = std::make_unique<FMQuadChar>(FMQuadChar{{c0, c1, c2, c3}});
        fmhost::detail::AddLive(id.get(), ObjectKind::QuadChar);
        return id.release();
    });
}

void FM_QuadChar_Delete(FMQuadChar* id, FMHostError& error) {
    // Liveness is tested outside the guard, so an armed fault cannot keep a live id from being
    // deleted. For a dead id an armed fault takes precedence: its code is reported and no usage
    // error is noted.
    if (!IsLive(id, ObjectKind::QuadChar)) {
        GuardedOperation<int>("FM_QuadChar_Delete", error, 0, [] {
            return Misuse("FM_QuadChar_Delete", "not a live plug-in id"), 0;
        });
        return;
    }
    fmhost::detail::RemoveLive(id);
    delete id;
    GuardedOperation<int>("FM_QuadChar_Delete", error, 0, [] { return 0; });
}

FMText* FM_Text_Constructor1(FMHostError& error) {
    return GuardedOperation<FMText*>("FM_Text_Constructor1", error, nullptr, [] {
        auto text = std::make_unique<FMText>();
        fmhost::detail::AddLive(text.get(), ObjectKind::ModuleText);
        return text.release();
    });
}

void FM_Text_Delete(FMText* text, FMHostError& error) {
    if (!IsLive(text, ObjectKind::ModuleText)) {
        GuardedOperation<int>("FM_Text_Delete", error, 0, [] {
            return Misuse("FM_Text_Delete", "not a live text of the module"), 0;
        });
        return;
    }
    // The entry goes before the memory does: a freed address may at once be reused by another
    // thread's new text, and a late RemoveLive would strike that text from the register.
    fmhost::detail::RemoveLive(text);
    delete text;
    // The text is already gone; the empty operation counts the call and lets an armed fault set
    // the error code.
    GuardedOperation<int>("FM_Text_Delete", error, 0, [] { return 0; });
}

void FM_Text_Assign(FMText* text, const char* content, int32_t encoding, FMHostError& error) {
    GuardedOperation<int>("FM_Text_Assign", error, 0, [&] {
        FMText& target = WritableText("FM_Text_Assign", text);
        if (content == nullptr) Misuse("FM_Text_Assign", "no text");
        // The native encoding of this host is UTF-8.
        if (encoding != kFMEncodingUtf8 && encoding != kFMEncodingNative) {
            Misuse("FM_Text_Assign", "unknown encoding");
        }
        // The conversion finishes before the assignment, so if it throws the text keeps its former
        // units.
        target.units = fmhost::Utf8ToUtf16(content);
        return 0;
    });
}

void FM_Text_AssignUnicode(FMText* text, const char16_t* content, FMHostError& error) {
    GuardedOperation<int>("FM_Text_AssignUnicode", error, 0, [&] {
        FMText& target = WritableText("FM_Text_AssignUnicode", text);
        if (content == nullptr) Misuse("FM_Text_AssignUnicode", "no text");
        target.units = content;
        return 0;
    });
}

uint32_t FM_Text_GetSize(const FMText* text, FMHostError& error) {
    return GuardedOperation<uint32_t>("FM_Text_GetSize", error, 0, [&] {
        return static_cast<uint32_t>(ReadableText("FM_Text_GetSize", text).units.size());
    });
}

// Copies at most count units from position, then a terminating zero when count leaves room.
void FM_Text_GetUnicode(const FMText* text, char16_t* buffer, uint32_t position, uint32_t count,
                        FMHostError& error) {
    GuardedOperation<int>("FM_Text_GetUnicode", error, 0, [&] {
        const std::u16string& units = ReadableText("FM_Text_GetUnicode", text).units;
        if (position > units.size()) Misuse("FM_Text_GetUnicode", "position past the end");
        if (buffer == nullptr && count > 0) Misuse("FM_Text_GetUnicode", "no buffer");
        // With 5 units, position 3 and count 4, 2 units are copied, buffer[2] becomes zero and
        // buffer[3] stays untouched. With count 2 the same 2 units fill the buffer and no zero
        // follows.
        const size_t copied = std::min<size_t>(count, units.size() - position);
        std::copy_n(units.begin() + position, copied, buffer);
        if (copied < count) buffer[copied] = u'\0';
        return 0;
    });
}

uint32_t FM_Text_Find(const FMText* text, const FMText* other, uint32_t position,
                      FMHostError& error) {
    return GuardedOperation<uint32_t>("FM_Text_Find", error, 0, [&] {
        const std::u16string& units = ReadableText("FM_Text_Find", text).units;
        const std::u16string& sought = ReadableText("FM_Text_Find", other).units;
        if (position > units.size()) return kFMTextNotFound;
        // The result counts from the start of the text, not from position: "bc" sought in "abcabc"
        // from 2 gives 4.
        const size_t found = units.find(sought, position);
        return found == std::u16string::npos ? kFMTextNotFound : static_cast<uint32_t>(found);
    });
}

// Removes at most count units at position; at or past the end nothing is removed.
void FM_Text_DeleteText(FMText* text, uint32_t position, uint32_t count, FMHostError& error) {
    GuardedOperation<int>("FM_Text_DeleteText", error, 0, [&] {
        std::u16string& units = WritableText("FM_Text_DeleteText", text).units;
        // The test keeps erase from throwing on a position past the end; erase itself cuts count
        // to what is left, so position 4 and count 10 turn "abcdef" into "abcd".
        if (position < units.size()) units.erase(position, count);
        return 0;
    });
}

}  // extern "C"
