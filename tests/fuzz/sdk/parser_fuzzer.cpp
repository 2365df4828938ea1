// Everything a server sends that the S3 layer parses: listings, error bodies, the mapping of an
// answer to an error, and date stamps. None may crash or read out of bounds, and an error's
// message is never empty.
#include <aws/core/utils/DateTime.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/src/http_error.h"
#include "sdk/src/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);

    Aws::S3::Model::ListBucketsResult buckets;
    if (Aws::Internal::ParseListBuckets(body, buckets)) {
        for (const auto& bucket : buckets.GetBuckets()) {
            (void)bucket.GetCreationDate().ToGmtString(Aws::Utils::DateFormat::ISO_8601);
        }
    }

    Aws::S3::Model::ListObjectsV2Result objects;
    if (Aws::Internal::ParseListObjectsV2(body, objects)) {
        for (const auto& object : objects.GetContents()) {
            if (object.GetSize() < 0) __builtin_trap();
            (void)object.GetLastModified().ToGmtString(Aws::Utils::DateFormat::ISO_8601);
        }
    }

    (void)Aws::Internal::ParseErrorBody(body);
    (void)Aws::Internal::IsCopyObjectResult(body);

    // The first two bytes choose the status, so every status meets every body.
    const int status = size >= 2 ? 100 + (data[0] << 8 | data[1]) % 500 : 500;
    const auto error = Aws::Internal::ErrorFromHttpResponse(status, body.substr(size >= 2 ? 2 : 0));
    if (error.GetMessage().empty()) __builtin_trap();

    const std::string text(body);  // the parsers of stamps read C strings
    for (const auto format : {Aws::Utils::DateFormat::ISO_8601, Aws::Utils::DateFormat::RFC822,
                              Aws::Utils::DateFormat::AutoDetect}) {
        const Aws::Utils::DateTime time(text, format);
        if (time.WasParseSuccessful()) (void)time.ToGmtString(Aws::Utils::DateFormat::RFC822);
    }
    return 0;
}
