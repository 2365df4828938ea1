// The delete-after-post word of an upload.
#pragma once

#include "platform/cstring.h"

// True for "TRUE", "1", "YES", "ON" or "Y" in any case; false for no word, the false words
// ("FALSE", "0", "NO", "N", "OFF") and any other text.
bool DeleteFlagFromWord(const CString* word);
