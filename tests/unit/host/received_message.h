// What the test module keeps of the last message it received, for the loader's tests.
#pragma once

#include <string>

#include "host_interface/extern_call.h"

namespace velkora::test {

struct ReceivedMessage {
    FMExternCallRecord record;
    std::u16string versionText;  // the text message 0 pointed to in parameter 2
};

// The test module exports this function under kLastMessageSymbol.
using LastMessageFunction = const ReceivedMessage* (*)();
constexpr const char* kLastMessageSymbol = "TestModuleLastMessage";

}  // namespace velkora::test
