// A cloud session signed in to the local gateway, with a fresh bucket and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cloud/vk_funcs.h"
#include "platform/cstring.h"
#include "tests/support/fault_proxy.h"

namespace velkora::test {

// A wide text from UTF-8, the session's 8-bit code page.
CString W(const std::string& utf8);
std::string Utf8(const CString& text);

int32_t LastCode();
std::u16string LastDetail();  // "(none)" when no detail is recorded
std::u16string LastMessage();

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);  // throws when it cannot be read
bool FileExists(const std::string& path);

// Runs the independent client; fails the test when it reports an error.
std::string S3ToolOk(const std::vector<std::string>& arguments);

// Points the sdk layer at another endpoint for one test, with a single attempt per request.
class EndpointOverride {
public:
    explicit EndpointOverride(const std::string& endpoint);
    ~EndpointOverride();
    EndpointOverride(const EndpointOverride&) = delete;
    EndpointOverride& operator=(const EndpointOverride&) = delete;
};

// The value of a header in a request head, its name matched in any case; "(absent)" when the
// head has none.
std::string HeaderOf(const std::string& head, const std::string& name);

// Relays the session's requests to the gateway unchanged and keeps their heads, so a test can
// see what went on the wire.
class WireTap {
public:
    WireTap();
    // The request heads as received, in order.
    std::vector<std::string> Heads() const { return proxy_.RequestHeads(); }

private:
    velkora::test::FaultProxy proxy_;
    EndpointOverride override_;
};

class SignedInSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Signs the current session in with the gateway's keys and the options text.
    bool SignIn(const char16_t* options = nullptr);
    // Keys as "KEY\tSIZE" lines from the independent client.
    std::string ListWithS3Tool(const std::string& bucket);
    // A path inside the scratch folder.
    std::string Scratch(const std::string& name) const { return scratch_ + "/" + name; }

    VKFuncs* session_ = nullptr;
    std::string bucket_;   // made fresh for every test
    std::string scratch_;  // removed after every test
    CString bucketW_;
};

}  // namespace velkora::test
