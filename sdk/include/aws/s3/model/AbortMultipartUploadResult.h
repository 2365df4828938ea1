#pragma once

namespace Aws {
namespace S3 {
namespace Model {

// Nothing of a successful answer is read.
class AbortMultipartUploadResult {};

}  // namespace Model
}  // namespace S3
}  // namespace Aws
