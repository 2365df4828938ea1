#pragma once

#include <aws/core/NoResult.h>
#include <aws/core/utils/Outcome.h>
#include <aws/s3/S3Errors.h>
#include <aws/s3/model/AbortMultipartUploadResult.h>
#include <aws/s3/model/CompleteMultipartUploadResult.h>
#include <aws/s3/model/CopyObjectResult.h>
#include <aws/s3/model/CreateBucketResult.h>
#include <aws/s3/model/CreateMultipartUploadResult.h>
#include <aws/s3/model/DeleteObjectResult.h>
#include <aws/s3/model/GetObjectResult.h>
#include <aws/s3/model/ListBucketsResult.h>
#include <aws/s3/model/ListObjectsV2Result.h>
#include <aws/s3/model/PutObjectResult.h>
#include <aws/s3/model/UploadPartResult.h>

namespace Aws {
namespace S3 {
namespace Model {

using ListBucketsOutcome = Aws::Utils::Outcome<ListBucketsResult, S3Error>;
using CreateBucketOutcome = Aws::Utils::Outcome<CreateBucketResult, S3Error>;
using DeleteBucketOutcome = Aws::Utils::Outcome<Aws::NoResult, S3Error>;
using ListObjectsV2Outcome = Aws::Utils::Outcome<ListObjectsV2Result, S3Error>;
using GetObjectOutcome = Aws::Utils::Outcome<GetObjectResult, S3Error>;
using PutObjectOutcome = Aws::Utils::Outcome<PutObjectResult, S3Error>;
using CopyObjectOutcome = Aws::Utils::Outcome<CopyObjectResult, S3Error>;
using DeleteObjectOutcome = Aws::Utils::Outcome<DeleteObjectResult, S3Error>;
using CreateMultipartUploadOutcome = Aws::Utils::Outcome<CreateMultipartUploadResult, S3Error>;
using UploadPartOutcome = Aws::Utils::Outcome<UploadPartResult, S3Error>;
using CompleteMultipartUploadOutcome = Aws::Utils::Outcome<CompleteMultipartUploadResult, S3Error>;
using AbortMultipartUploadOutcome = Aws::Utils::Outcome<AbortMultipartUploadResult, S3Error>;

}  // namespace Model
}  // namespace S3
}  // namespace Aws
