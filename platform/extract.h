// AfxExtractSubString: the n-th item of a separated text.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

// Item 0 is the text before the first separator (the whole text when there is none); item n lies
// between the n-th separator and the next. An index past the last separator, a negative index or a
// null text gives an empty item and FALSE.
BOOL AfxExtractSubString(CString& item, const char16_t* full, int index,
                         char16_t separator = u'\n');
