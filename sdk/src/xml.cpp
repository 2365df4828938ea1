/*
 * Turns XML answers into S3 model objects with pugixml and assembles XML request bodies as
 * strings. Each parser loads the body into its own document, checks the root element's local name
 * and only then reads further, through Child and Text. The two list parsers fill a local result
 * and move it to the caller's at the very end, so a false return leaves the caller's object as it
 * was. Text placed in a request body goes through EscapeText first.
 */
#include "sdk/src/xml.h"

#include <aws/core/utils/DateTime.h>
#include <aws/s3/model/ObjectStorageClass.h>

#include <cstring>
#include <limits>
#include <pugixml.hpp>

namespace Aws {
namespace Internal {
namespace {

using Aws::S3::Model::Bucket;
using Aws::S3::Model::Object;
using Aws::S3::Model::Owner;

// A key of one blank must survive, so whitespace-only text is kept when it stands alone.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// False for text that does not parse and for a body without a root element, an empty one included,
// so callers may use document_element() unchecked after true. The explicit length matters, as a
// string_view need not end in a null.
bool Load(std::string_view body, pugi::xml_document& document) {
    const pugi::xml_parse_result parsed =
        document.load_buffer(body.data(), body.size(), kParseOptions, pugi::encoding_utf8);
    return parsed && document.document_element();
}

// The name after any namespace prefix: "s3:Key" and "Key" are the same element.
const char* LocalName(const pugi::xml_node& node) {
    const char* name = node.name();
    // The last colon counts; a name without one is returned whole.
    const char* colon = std::strrchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

bool Is(const pugi::xml_node& node, const char* localName) {
    return node.type() == pugi::node_element && std::strcmp(LocalName(node), localName) == 0;
}

// Looks at direct children only and returns the first match. The null node returned otherwise
// tests as false and can still be read from, which Text and the list parsers rely on.
pugi::xml_node Child(const pugi::xml_node& parent, const char* localName) {
    for (pugi::xml_node child : parent.children()) {
        if (Is(child, localName)) return child;
    }
    return pugi::xml_node();
}

// An absent element and an empty one both give "", since pugixml reads a null node's text as
// empty. Callers that must tell them apart use Child.
std::string Text(const pugi::xml_node& parent, const char* localName) {
    return Child(parent, localName).text().get();
}

// Accepts decimal digits only: no sign, no blanks, no empty text. After false, size may hold the
// digits read so far and must not be used.
bool ParseSize(const std::string& text, long long& size) {
    if (text.empty()) return false;
    size = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const int digit = c - '0';
        // Checked before multiplying, since signed overflow is undefined. The maximum is
        // 9223372036854775807: with size at 922337203685477580 a digit 7 still passes and gives
        // exactly the maximum, while for 8 the limit drops to 922337203685477579 and the text is
        // refused.
        if (size > (std::numeric_limits<long long>::max() - digit) / 10) return false;
        size = size * 10 + digit;
    }
    return true;
}

Owner ReadOwner(const pugi::xml_node& node) {
    Owner owner;
    owner.SetID(Text(node, "ID"));
    owner.SetDisplayName(Text(node, "DisplayName"));
    return owner;
}

// Fails only when Size is present but not a valid number. A missing Size or Owner leaves that
// field unset, and a missing Key or ETag becomes empty text.
bool ReadObject(const pugi::xml_node& node, Object& object) {
    object.SetKey(Text(node, "Key"));
    object.SetETag(Text(node, "ETag"));
    object.SetLastModified(
        Aws::Utils::DateTime(Text(node, "LastModified"), Aws::Utils::DateFormat::ISO_8601));
    if (const pugi::xml_node size = Child(node, "Size")) {
        long long value = 0;
        if (!ParseSize(size.text().get(), value)) return false;
        object.SetSize(value);
    }
    object.SetStorageClass(Aws::S3::Model::ObjectStorageClassMapper::GetObjectStorageClassForName(
        Text(node, "StorageClass")));
    if (const pugi::xml_node owner = Child(node, "Owner")) object.SetOwner(ReadOwner(owner));
    return true;
}

// Works in one pass over the input, so the ampersand of an entity just written is not escaped
// again. A quoted ETag "abc" comes out as &quot;abc&quot;.
std::string EscapeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

bool ParseListBuckets(std::string_view body, Aws::S3::Model::ListBucketsResult& result) {
    pugi::xml_document document;
    if (!Load(body, document)) return false;
    const pugi::xml_node root = document.document_element();
    if (!Is(root, "ListAllMyBucketsResult")) return false;
    Aws::S3::Model::ListBucketsResult parsed;
    // Without a Buckets element, Child gives a null node with no children, so the answer parses as
    // an empty list rather than failing.
    for (pugi::xml_node node : Child(root, "Buckets").children()) {
        if (!Is(node, "Bucket")) continue;
        Bucket bucket;
        bucket.SetName(Text(node, "Name"));
        bucket.SetCreationDate(
            Aws::Utils::DateTime(Text(node, "CreationDate"), Aws::Utils::DateFormat::ISO_8601));
        parsed.AddBuckets(std::move(bucket));
    }
    if (const pugi::xml_node owner = Child(root, "Owner")) parsed.SetOwner(ReadOwner(owner));
    result = std::move(parsed);
    return true;
}

bool ParseListObjectsV2(std::string_view body, Aws::S3::Model::ListObjectsV2Result& result) {
    pugi::xml_document document;
    if (!Load(body, document)) return false;
    const pugi::xml_node root = document.document_element();
    if (!Is(root, "ListBucketResult")) return false;
    Aws::S3::Model::ListObjectsV2Result parsed;
    for (pugi::xml_node node : root.children()) {
        if (!Is(node, "Contents")) continue;
        Object object;
        // One unreadable object rejects the whole page, so a caller cannot mistake a shortened
        // listing for a complete one.
        if (!ReadObject(node, object)) return false;
        parsed.AddContents(std::move(object));
    }
    // Only the exact text "true" counts; a missing element means the listing ends here.
    parsed.SetIsTruncated(Text(root, "IsTruncated") == "true");
    parsed.SetNextContinuationToken(Text(root, "NextContinuationToken"));
    result = std::move(parsed);
    return true;
}

std::string BuildCreateBucketConfigurationXml(const std::string& locationConstraint) {
    return "<CreateBucketConfiguration xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">"
           "<LocationConstraint>" +
           EscapeText(locationConstraint) + "</LocationConstraint></CreateBucketConfiguration>";
}

std::optional<std::string> ParseUploadId(std::string_view body) {
    pugi::xml_document document;
    // The order matters: the root is looked at only once Load has succeeded.
    if (!Load(body, document) ||
        !Is(document.document_element(), "InitiateMultipartUploadResult")) {
        return std::nullopt;
    }
    std::string uploadId = Text(document.document_element(), "UploadId");
    if (uploadId.empty()) return std::nullopt;
    return uploadId;
}

std::string BuildCompleteMultipartUploadXml(
    const Aws::S3::Model::CompletedMultipartUpload& upload) {
    std::string xml = "<CompleteMultipartUpload xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\">";
    for (const Aws::S3::Model::CompletedPart& part : upload.GetParts()) {
        // The ETag usually carries its own quotes, which EscapeText turns into entities.
        xml += "<Part><PartNumber>" + std::to_string(part.GetPartNumber()) + "</PartNumber><ETag>" +
               EscapeText(part.GetETag()) + "</ETag></Part>";
    }
    return xml + "</CompleteMultipartUpload>";
}

// Looks at the root's name alone; what the document contains is not examined.
bool IsCompleteMultipartUploadResult(std::string_view body) {
    pugi::xml_document document;
    return Load(body, document) && Is(document.document_element(), "CompleteMultipartUploadResult");
}

bool IsCopyObjectResult(std::string_view body) {
    pugi::xml_document document;
    return Load(body, document) && Is(document.document_element(), "CopyObjectResult");
}

std::optional<ServiceErrorBody> ParseErrorBody(std::string_view body) {
    pugi::xml_document document;
    if (!Load(body, document)) return std::nullopt;
    const pugi::xml_node root = document.document_element();
    if (!Is(root, "Error")) return std::nullopt;
    // Filled by position: code comes first, then message. Both are strings, so swapping them would
    // still compile.
    return ServiceErrorBody{Text(root, "Code"), Text(root, "Message")};
}

}  // namespace Internal
}  // namespace Aws
