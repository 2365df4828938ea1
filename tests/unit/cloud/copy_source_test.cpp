/*
 * Checks that a bucket and a key are joined by a slash and percent-encoded into one text. The rows
 * of inputs and expected text feed one parameterized test, which runs once for each row.
 */
#include "cloud/copy_source.h"

#include <gtest/gtest.h>

namespace {

struct CopySourceRow {
    const char* bucket;
    const char* key;
    const char* encoded;
};

class CopySourceTest : public ::testing::TestWithParam<CopySourceRow> {};

TEST_P(CopySourceTest, EncodesAllButUnreservedAndSlash) {
    EXPECT_EQ(EncodeCopySource(GetParam().bucket, GetParam().key), GetParam().encoded);
}

// The joining slash is added even when the key starts with one, so "/lead//double/" gives
// "bucket//lead//double/". Escapes work on UTF-8 bytes: the accented letter is two bytes and
// becomes %C3%A9.
INSTANTIATE_TEST_SUITE_P(
    Keys, CopySourceTest,
    ::testing::Values(CopySourceRow{"bucket", "plain.txt", "bucket/plain.txt"},
                      CopySourceRow{"bucket", "a/b/c/d.txt", "bucket/a/b/c/d.txt"},
                      CopySourceRow{"bucket", "/lead//double/", "bucket//lead//double/"},
                      CopySourceRow{"bucket", "with blank", "bucket/with%20blank"},
                      CopySourceRow{"bucket", "a+b%c?d#e", "bucket/a%2Bb%25c%3Fd%23e"},
                      CopySourceRow{"bucket", "line\r\nX-Injected: 1",
                                    "bucket/line%0D%0AX-Injected%3A%201"},
                      CopySourceRow{"bucket", "caf\xc3\xa9", "bucket/caf%C3%A9"},
                      CopySourceRow{"bucket", "-._~AZaz09", "bucket/-._~AZaz09"},
                      CopySourceRow{"bucket", "&=;,", "bucket/%26%3D%3B%2C"}));

}  // namespace
