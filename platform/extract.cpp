/*
 * Skips index separators, then copies the run up to the next one or the end, so two adjacent
 * separators enclose an empty item that still answers TRUE.
 */
#include "platform/extract.h"

BOOL AfxExtractSubString(CString& item, const char16_t* full, int index, char16_t separator) {
    item.Empty();
    if (full == nullptr || index < 0) return FALSE;
    const char16_t* p = full;
    for (; index > 0; --index) {
        while (*p != u'\0' && *p != separator) ++p;
        if (*p == u'\0') return FALSE;
        ++p;
    }
    const char16_t* end = p;
    while (*end != u'\0' && *end != separator) ++end;
    item = CString(p, static_cast<int>(end - p));
    return TRUE;
}
