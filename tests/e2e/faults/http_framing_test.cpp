/*
 * Checks where an HTTP/1.1 head ends, what the parser reads from it, and where the body after it
 * stops in a stream of bytes. The body tests parse a head first, since its fields, for a response
 * together with the request's method, choose the framing. The resulting BodyEnd is then fed the
 * stream and reports how many of the offered bytes it took.
 */
#include "tests/support/http_framing.h"

#include <gtest/gtest.h>

#include <string>

namespace velkora::test {
namespace {

TEST(HttpFramingTest, HeadEndsAtTheBlankLine) {
    // An unfinished head has length 0. A finished one counts its blank line: 16 bytes of request
    // line, 9 of Host line and 2 of the last CRLF make 27.
    EXPECT_EQ(HeadLength("GET / HTTP/1.1\r\nHost: a\r\n"), 0u);
    EXPECT_EQ(HeadLength("GET / HTTP/1.1\r\nHost: a\r\n\r\nbody"), 27u);
}

TEST(HttpFramingTest, RequestHeadGivesMethodTargetAndFields) {
    HttpHead head;
    ASSERT_TRUE(ParseRequestHead(
        "PUT /b/k?x=1 HTTP/1.1\r\nContent-Length: 12\r\nexpect:  100-continue\r\n\r\n", head));
    EXPECT_EQ(head.method, "PUT");
    EXPECT_EQ(head.target, "/b/k?x=1");
    // Field names and tokens match in any case, and the two spaces before the value of expect are
    // dropped.
    EXPECT_EQ(head.Field("content-length").value_or(""), "12");
    EXPECT_TRUE(head.HasToken("Expect", "100-Continue"));
    EXPECT_FALSE(head.Field("Host").has_value());
    EXPECT_FALSE(ParseRequestHead("nonsense\r\n\r\n", head));
    EXPECT_FALSE(ParseRequestHead("GET / HTTP/1.1\r\nno colon\r\n\r\n", head));
}

TEST(HttpFramingTest, ResponseHeadGivesStatus) {
    HttpHead head;
    ASSERT_TRUE(
        ParseResponseHead("HTTP/1.1 503 Slow Down\r\nConnection: keep-alive, x\r\n\r\n", head));
    EXPECT_EQ(head.status, 503);
    EXPECT_TRUE(head.HasToken("connection", "X"));
    EXPECT_FALSE(ParseResponseHead("HTTP/1.1 abc\r\n\r\n", head));
}

struct BodyCase {
    const char* name;
    const char* head;
    const char* requestMethod;
    std::string stream;  // body followed by the next message's bytes
    size_t bodyBytes;    // how much of the stream is this body
    bool endsAtClose;
};

class BodyEndTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyEndTest, EndsWhereTheFramingSays) {
    const BodyCase& row = GetParam();
    HttpHead head;
    ASSERT_TRUE(ParseResponseHead(row.head, head));
    // Fed whole and fed byte by byte, the body must end at the same place.
    for (size_t step : {row.stream.size(), size_t{1}}) {
        auto body = BodyEnd::ForResponse(head, row.requestMethod);
        ASSERT_TRUE(body.has_value());
        size_t taken = 0;
        for (size_t at = 0; at < row.stream.size(); at += step) {
            // The loop goes on past the end of the body, so the next message's bytes must add 0 to
            // taken.
            taken += body->Take(std::string_view(row.stream).substr(at, step));
        }
        EXPECT_EQ(taken, row.bodyBytes) << row.name << " step " << step;
        EXPECT_EQ(body->Done(), !row.endsAtClose) << row.name;
        EXPECT_EQ(body->EndsAtClose(), row.endsAtClose) << row.name;
        EXPECT_FALSE(body->Broken()) << row.name;
    }
}

// The chunked row's 48 bytes are 9 + 7 for the first chunk, 3 + 12 for the second (A is 10), 3 for
// the last size line, and 12 + 2 for the trailer and its blank line.
INSTANTIATE_TEST_SUITE_P(
    Framings, BodyEndTest,
    ::testing::Values(
        BodyCase{"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", "GET", "helloHTTP", 5,
                 false},
        BodyCase{"empty length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "GET", "HTTP", 0,
                 false},
        BodyCase{"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "GET",
                 "5;ext=1\r\nhello\r\nA\r\n0123456789\r\n0\r\nTrailer: x\r\n\r\nHTTP", 48, false},
        BodyCase{"head request", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n", "HEAD", "HTTP", 0,
                 false},
        BodyCase{"no content", "HTTP/1.1 204 No Content\r\n\r\n", "DELETE", "HTTP", 0, false},
        BodyCase{"until close", "HTTP/1.1 200 OK\r\n\r\n", "GET", "all of it", 9, true}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            // GoogleTest allows no spaces in the name of a parameterized test.
            if (c == ' ') c = '_';
        }
        return name;
    });

TEST(HttpFramingTest, BadChunkFramingBreaksTheBody) {
    auto body = BodyEnd::Chunked();
    body.Take("zz\r\n");
    // Broken framing counts as done too, so Done alone doesn't tell that a body arrived whole.
    EXPECT_TRUE(body.Done());
    EXPECT_TRUE(body.Broken());
}

TEST(HttpFramingTest, RequestWithoutLengthHasNoBody) {
    HttpHead head;
    ASSERT_TRUE(ParseRequestHead("GET / HTTP/1.1\r\n\r\n", head));
    EXPECT_TRUE(BodyEnd::ForRequest(head)->Done());
    // A length that is no number gives no framing at all, unlike a missing one, which gives an
    // empty body.
    ASSERT_TRUE(ParseRequestHead("PUT / HTTP/1.1\r\nContent-Length: x\r\n\r\n", head));
    EXPECT_FALSE(BodyEnd::ForRequest(head).has_value());
}

}  // namespace
}  // namespace velkora::test
