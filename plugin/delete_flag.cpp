/*
 * Compares the whole word with a short list, ignoring case; the false words need no list, since
 * whatever matches nothing is false.
 */
#include "plugin/delete_flag.h"

#include "platform/wide_runtime.h"

namespace {

const char16_t* const kTrueWords[] = {u"TRUE", u"1", u"YES", u"ON", u"Y"};

}  // namespace

bool DeleteFlagFromWord(const CString* word) {
    if (word == nullptr) {
        return false;
    }
    for (const char16_t* trueWord : kTrueWords) {
        if (_wcsicmp(word->GetString(), trueWord) == 0) {
            return true;
        }
    }
    return false;
}
