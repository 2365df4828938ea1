/*
 * Reads the session region from an options text, tests a region's form and picks the region for
 * account requests. Reading does not validate: SessionRegionFromOptions can return unfit text, and
 * IsValidRegion is a separate step.
 */
#include "cloud/session_region.h"

#include "cloud/argument_text.h"
#include "platform/extract.h"
#include "platform/wide_runtime.h"

namespace {

constexpr int kMaxRegionLength = 32;

bool IsRegionCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-';
}

bool StartsWithAnyCase(const CString& text, const char16_t* prefix) {
    // _wcsicmp compares whole texts, so the text is cut to the prefix's length first.
    const int length = static_cast<int>(WideLength(prefix));
    return text.GetLength() >= length && _wcsicmp(text.Left(length), prefix) == 0;
}

}  // namespace

CString SessionRegionFromOptions(const CString* optParams) {
    if (IsMissingOrEmpty(optParams)) {
        return CString(kDefaultRegion);
    }
    CString item;
    AfxExtractSubString(item, *optParams, 0, u';');
    CString key;
    AfxExtractSubString(key, item, 0, u'=');
    if (_wcsicmp(key, u"region") != 0) {
        return CString(kDefaultRegion);
    }
    // "Region=eu-west-1=x;a=b" gives "eu-west-1". A bare "region" has no second part and gives the
    // empty text, not kDefaultRegion.
    CString value;
    AfxExtractSubString(value, item, 1, u'=');
    return value;
}

bool IsValidRegion(const CString& region) {
    if (region.GetLength() > kMaxRegionLength) {
        return false;
    }
    for (int i = 0; i < region.GetLength(); ++i) {
        if (!IsRegionCharacter(region[i])) {
            return false;
        }
    }
    return true;
}

CString AccountRegion(const CString& sessionRegion) {
    if (StartsWithAnyCase(sessionRegion, u"cn-") || StartsWithAnyCase(sessionRegion, u"us-gov-")) {
        return sessionRegion;
    }
    return CString();
}
