#include "cloud/session_region.h"

#include "platform/extract.h"
#include "platform/wide_runtime.h"

CString SessionRegionFromOptions(const CString* optParams) {
    if (optParams == nullptr || optParams->IsEmpty()) {
        return CString(kDefaultRegion);
    }
    CString item;
    AfxExtractSubString(item, *optParams, 0, u';');
    CString key;
    AfxExtractSubString(key, item, 0, u'=');
    if (_wcsicmp(key, u"region") != 0) {
        return CString(kDefaultRegion);
    }
    CString value;
    AfxExtractSubString(value, item, 1, u'=');
    return value;
}
