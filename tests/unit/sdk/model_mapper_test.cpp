#include <aws/s3/model/BucketLocationConstraint.h>
#include <aws/s3/model/ObjectStorageClass.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Aws::S3::Model::BucketLocationConstraint;
namespace Location = Aws::S3::Model::BucketLocationConstraintMapper;
using Aws::S3::Model::ObjectStorageClass;
namespace StorageClass = Aws::S3::Model::ObjectStorageClassMapper;

TEST(BucketLocationConstraintMapper, TheEighteenRegionsAndEuRoundTrip) {
    const std::pair<const char*, BucketLocationConstraint> regions[] = {
        {"eu-west-1", BucketLocationConstraint::eu_west_1},
        {"us-west-1", BucketLocationConstraint::us_west_1},
        {"us-west-2", BucketLocationConstraint::us_west_2},
        {"ap-south-1", BucketLocationConstraint::ap_south_1},
        {"ap-southeast-1", BucketLocationConstraint::ap_southeast_1},
        {"ap-southeast-2", BucketLocationConstraint::ap_southeast_2},
        {"ap-northeast-1", BucketLocationConstraint::ap_northeast_1},
        {"ap-northeast-2", BucketLocationConstraint::ap_northeast_2},
        {"sa-east-1", BucketLocationConstraint::sa_east_1},
        {"cn-north-1", BucketLocationConstraint::cn_north_1},
        {"eu-central-1", BucketLocationConstraint::eu_central_1},
        {"eu-west-3", BucketLocationConstraint::eu_west_3},
        {"eu-west-2", BucketLocationConstraint::eu_west_2},
        {"ca-central-1", BucketLocationConstraint::ca_central_1},
        {"us-gov-west-1", BucketLocationConstraint::us_gov_west_1},
        {"us-east-1", BucketLocationConstraint::us_east_1},
        {"us-east-2", BucketLocationConstraint::us_east_2},
        {"cn-northwest-1", BucketLocationConstraint::cn_northwest_1},
        {"EU", BucketLocationConstraint::EU},
    };
    for (const auto& [name, value] : regions) {
        EXPECT_EQ(Location::GetBucketLocationConstraintForName(name), value) << name;
        EXPECT_EQ(Location::GetNameForBucketLocationConstraint(value), name) << name;
    }
    EXPECT_EQ(Location::GetBucketLocationConstraintForName(""), BucketLocationConstraint::NOT_SET);
    EXPECT_EQ(Location::GetNameForBucketLocationConstraint(BucketLocationConstraint::NOT_SET), "");
}

TEST(BucketLocationConstraintMapper, OtherNamesRoundTripThroughTheOverflow) {
    const auto gateway = Location::GetBucketLocationConstraintForName("velkora-test-zone");
    const auto other = Location::GetBucketLocationConstraintForName("Eu-West-1");
    EXPECT_NE(gateway, other);
    EXPECT_NE(other, BucketLocationConstraint::eu_west_1);
    EXPECT_EQ(Location::GetBucketLocationConstraintForName("velkora-test-zone"), gateway);
    EXPECT_EQ(Location::GetNameForBucketLocationConstraint(gateway), "velkora-test-zone");
    EXPECT_EQ(Location::GetNameForBucketLocationConstraint(other), "Eu-West-1");
    EXPECT_EQ(
        Location::GetNameForBucketLocationConstraint(static_cast<BucketLocationConstraint>(99999)),
        "");
}

TEST(BucketLocationConstraintMapper, SafeFromSeveralThreads) {
    std::vector<std::thread> threads;
    std::vector<char> roundTripped(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &roundTripped] {
            bool ok = true;
            for (int i = 0; i < 200; ++i) {
                const std::string name = "zone-" + std::to_string(i % 50);
                const auto value = Location::GetBucketLocationConstraintForName(name);
                ok = ok && Location::GetNameForBucketLocationConstraint(value) == name;
            }
            roundTripped[static_cast<size_t>(t)] = ok;
        });
    }
    for (auto& thread : threads) thread.join();
    for (char ok : roundTripped) EXPECT_TRUE(ok);
}

TEST(ObjectStorageClassMapper, NumbersAndNames) {
    EXPECT_EQ(static_cast<int>(ObjectStorageClass::NOT_SET), 0);
    EXPECT_EQ(static_cast<int>(ObjectStorageClass::STANDARD), 1);
    EXPECT_EQ(static_cast<int>(ObjectStorageClass::REDUCED_REDUNDANCY), 2);
    EXPECT_EQ(static_cast<int>(ObjectStorageClass::GLACIER), 3);
    EXPECT_EQ(static_cast<int>(ObjectStorageClass::STANDARD_IA), 4);
    EXPECT_EQ(static_cast<int>(ObjectStorageClass::ONEZONE_IA), 5);
    const char* names[] = {"STANDARD",     "REDUCED_REDUNDANCY", "GLACIER",
                           "STANDARD_IA",  "ONEZONE_IA",         "INTELLIGENT_TIERING",
                           "DEEP_ARCHIVE", "OUTPOSTS",           "GLACIER_IR",
                           "SNOW",         "EXPRESS_ONEZONE"};
    for (const char* name : names) {
        const auto value = StorageClass::GetObjectStorageClassForName(name);
        EXPECT_NE(value, ObjectStorageClass::NOT_SET) << name;
        EXPECT_EQ(StorageClass::GetNameForObjectStorageClass(value), name);
    }
    EXPECT_EQ(StorageClass::GetObjectStorageClassForName(""), ObjectStorageClass::NOT_SET);
    EXPECT_EQ(StorageClass::GetNameForObjectStorageClass(ObjectStorageClass::NOT_SET), "");
}

TEST(ObjectStorageClassMapper, OtherNamesRoundTripThroughTheOverflow) {
    const auto future = StorageClass::GetObjectStorageClassForName("FUTURE_TIER");
    const auto lower = StorageClass::GetObjectStorageClassForName("standard");
    EXPECT_NE(future, lower);
    EXPECT_NE(lower, ObjectStorageClass::STANDARD);
    EXPECT_EQ(StorageClass::GetObjectStorageClassForName("FUTURE_TIER"), future);
    EXPECT_EQ(StorageClass::GetNameForObjectStorageClass(future), "FUTURE_TIER");
    EXPECT_EQ(StorageClass::GetNameForObjectStorageClass(lower), "standard");
    EXPECT_EQ(StorageClass::GetNameForObjectStorageClass(static_cast<ObjectStorageClass>(99999)),
              "");
}

}  // namespace
