/*
 * Copies a string of the table into the caller's buffer, cut to fit: with capacity 4, "Hello" is
 * stored as "Hel" and the answer is 3.
 */
#include "platform/load_string.h"

#include "platform/wide_runtime.h"
#include "resources/string_table.h"

int LoadStringW(HINSTANCE /*instance*/, UINT id, char16_t* buffer, int capacity) {
    if (buffer == nullptr || capacity < 1) return 0;
    const char16_t* text = FindResourceString(id);
    size_t length = WideLength(text);
    size_t room = static_cast<size_t>(capacity) - 1;
    size_t count = length < room ? length : room;
    for (size_t i = 0; i < count; ++i) buffer[i] = text[i];
    buffer[count] = u'\0';
    return static_cast<int>(count);
}
