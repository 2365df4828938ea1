// Bad input through the host interface: random messages to FMExternCallProc and random calls of
// the registered callbacks (any callback, any function id, 0 to 8 parameters of random UTF-16
// texts, long texts and numbers). Nothing may crash, leak or misbehave, every callback answers
// the host 0 with a text result the function can give, and no host object is left behind.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/host_control.h"
#include "tests/fuzz/plugin/fuzz_session.h"

namespace {

using velkora::test::FuzzSession;

// Turns each fuzz input into a short series of host operations: mostly callback calls, sometimes a
// raw message to FMExternCallProc. One FuzzSession serves the whole process, so whatever an input
// changes in it must be put back before the next one. Each operation checks its own outcome at
// once, and the end of the input checks for leftover host objects and wrong use of the host. A
// failed check traps, which libFuzzer reports as a crash together with the input.
constexpr int kMaxOperations = 16;
// More than any function's largest count, which is 5, so calls with too many parameters are
// covered as well.
constexpr uint32_t kMaxParameters = 8;
constexpr size_t kMaxLongText = 100000;  // well past 65,535 units
constexpr uint32_t kMaxStringCapacity = 1024;
// Extra units behind the capacity told to the module; a write past the end lands here, where it
// can be seen.
constexpr size_t kGuardUnits = 16;
// Not a character in Unicode, so a real answer would not contain it and a changed unit means a
// write.
constexpr char16_t kUnwritten = 0xFFFF;
// Differs from both init answers, 59 and -1, so a result the module did not write can be told from
// one it did.
constexpr uint64_t kUntouchedResult = 0x5A5A5A5A5A5A5A5A;
constexpr int16_t kGetObjectId = 206;
constexpr int16_t kPostObjectId = 207;
// Counted from 0: the file path is the third parameter of both functions.
constexpr uint32_t kFilePathIndex = 2;

const std::u16string kError = u"!!ERROR!!";

// Made on first use, after the host library's own state, so that it ends before that state.
FuzzSession& Session() {
    static FuzzSession session;
    return session;
}

// Works in builds with NDEBUG too, unlike assert. The loop form makes it a single statement that
// takes a semicolon.
#define CHECK(condition, what)                                     \
    do {                                                           \
        if (!(condition)) {                                        \
            std::fprintf(stderr, "callback fuzzer: %s\n", (what)); \
            __builtin_trap();                                      \
        }                                                          \
    } while (false)

// One unit per byte, so that the dictionary's words ("TRUE", "keys", "region=") arrive whole.
std::u16string NarrowText(const std::string& bytes) {
    // Bytes below 0x80 keep their value. Where char is signed, higher ones are sign-extended, so
    // 0xE9 becomes the unit 0xFFE9.
    return std::u16string(bytes.begin(), bytes.end());
}

// Two bytes per unit: unpaired surrogates, NUL, CR, LF, any unit at all.
std::u16string WideText(const std::string& bytes) {
    std::u16string text;
    // The low byte comes first: the bytes 00 D8 give 0xD800, a lone surrogate. An odd last byte is
    // dropped. The casts to uint8_t keep a negative char from filling the upper bits.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                      static_cast<uint8_t>(bytes[i + 1]) << 8);
    }
    return text;
}

// Repeats a piece of at most 8 units up to the chosen length, so a few input bytes are enough for
// a text of up to 100,000 units.
std::u16string LongText(FuzzedDataProvider& input) {
    std::u16string piece = WideText(input.ConsumeRandomLengthString(16));
    // An empty piece would never let the text grow, and the loop below would not end.
    if (piece.empty()) piece = u"\r\n";
    const size_t length = input.ConsumeIntegralInRange<size_t>(1, kMaxLongText);
    std::u16string text;
    text.reserve(length + piece.size());
    while (text.size() < length) text += piece;
    // Cuts the overshoot of the last piece: a piece of 2 units and a length of 5 grow to 6 and end
    // at 5.
    text.resize(length);
    return text;
}

std::u16string Text(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0:
            return NarrowText(input.ConsumeRandomLengthString(64));
        case 1:
            return WideText(input.ConsumeRandomLengthString(128));
        default:
            return LongText(input);
    }
}

// A decimal number text such as "-12.5" or "99999999999999999999".
std::string DecimalText(FuzzedDataProvider& input) {
    std::string text = input.ConsumeBool() ? "-" : "";
    const auto digits = [&](int most) {
        const int count = input.ConsumeIntegralInRange(1, most);
        for (int i = 0; i < count; ++i) {
            text += static_cast<char>('0' + input.ConsumeIntegralInRange(0, 9));
        }
    };
    // Up to 24 digits, while the largest int64_t has 19, so some numbers do not fit a 64-bit
    // integer.
    digits(24);
    if (input.ConsumeBool()) {
        text += '.';
        digits(8);
    }
    return text;
}

// A file path stays inside the scratch folder, so that no input names a device or somebody
// else's file: the text is put below the folder and ".." cannot climb out of it.
std::u16string InScratchFolder(std::u16string text) {
    // Each hit turns its second dot into an underscore and the search resumes at the same place:
    // "...." becomes "._.." and then "._._". No two dots stay side by side.
    for (size_t at = text.find(u".."); at != std::u16string::npos; at = text.find(u"..", at)) {
        text[at + 1] = u'_';
    }
    const std::string& folder = Session().ScratchFolder();
    return std::u16string(folder.begin(), folder.end()) + u'/' + text;
}

fmhost::ParameterVector Parameters(FuzzedDataProvider& input, int16_t functionId) {
    fmhost::ParameterVector parameters;
    const uint32_t count = input.ConsumeIntegralInRange<uint32_t>(0, kMaxParameters);
    for (uint32_t i = 0; i < count; ++i) {
        switch (input.ConsumeIntegralInRange(0, 3)) {
            case 0:
                parameters.AddNumber(input.ConsumeIntegral<int64_t>());
                break;
            case 1:
                parameters.AddNumber(DecimalText(input));
                break;
            default: {
                // Any other text goes in unchanged, even one that looks like a path.
                const bool filePath = (functionId == kGetObjectId || functionId == kPostObjectId) &&
                                      i == kFilePathIndex;
                const std::u16string text = Text(input);
                parameters.AddText(filePath ? InScratchFolder(text) : text);
            }
        }
    }
    return parameters;
}

// Every request meets the closed port, so no action can succeed and a bucket listing fails.
void CheckAnswer(int16_t functionId, const std::u16string& answer) {
    switch (functionId) {
        case 150:
            CHECK(answer == u"Velkora 1.0.0.0 64 bit" || answer == u"1.0.0.0" || answer == kError,
                  "VELK_Version answered a text it cannot give");
            break;
        case 153:
        case 203:
            break;  // the last error and the property answers are texts of every kind
        case 201:
            CHECK(answer.empty() || answer == kError,
                  "a bucket listing at a closed port answered a list");
            break;
        default:
            CHECK(answer == kError, "an action at a closed port answered success");
    }
}

void CallCallback(FuzzedDataProvider& input, bool scriptStep) {
    // One row index serves both tables, so functions and steps have to be registered in equal
    // number and in the same order. An empty table would make the upper bound wrap around.
    const size_t row = input.ConsumeIntegralInRange<size_t>(0, Session().Functions().size() - 1);
    const FMFunctionCallback callback =
        scriptStep ? Session().ScriptSteps()[row].callback : Session().Functions()[row].callback;
    const int16_t registeredId =
        scriptStep ? Session().ScriptSteps()[row].id : Session().Functions()[row].id;
    // Half of the calls pass a random id in place of the registered one, as a callback must cope
    // with an id that is not its own.
    const int16_t id = input.ConsumeBool() ? registeredId : input.ConsumeIntegral<int16_t>();
    const fmhost::ParameterVector parameters = Parameters(input, registeredId);

    fmhost::ResultData result;
    const int16_t returnCode = callback(id, nullptr, parameters.get(), result.get());
    // A refused call still returns 0 to the host; the refusal is carried by the error text.
    CHECK(returnCode == 0, "a callback reported a host error");
    CHECK(result.HasText(), "a callback left the result without a text");
    // Judged by the registered id, not the passed one, because the chosen callback decides which
    // function runs.
    CheckAnswer(registeredId, result.Text());
}

int16_t HostVersion(FuzzedDataProvider& input) {
    // Values on both sides of the accepted range 50 to 255, with negative ones added.
    static const int16_t kEdges[] = {49, 50, 56, 57, 255, 256, -1, -32768};
    return input.ConsumeBool() ? input.PickValueInArray(kEdges) : input.ConsumeIntegral<int16_t>();
}

void GetString(FuzzedDataProvider& input, int16_t version) {
    const uint8_t id = input.ConsumeIntegral<uint8_t>();
    const uint32_t capacity = input.ConsumeIntegralInRange<uint32_t>(0, kMaxStringCapacity);
    // One call in eight passes a null address, possibly with a capacity above zero.
    const bool noBuffer = input.ConsumeIntegralInRange(0, 7) == 0;
    std::vector<char16_t> buffer(capacity + kGuardUnits, kUnwritten);
    const uint64_t address = noBuffer ? 0 : reinterpret_cast<uint64_t>(buffer.data());
    FMExternCallRecord record = fmhost::MessageRecord(version, kFMMessageGetString);
    record.parameter1 = id;
    record.parameter3 = capacity;
    record.result = address;
    FMExternCallProc(&record);
    CHECK(record.result == address, "the get-string message wrote the result");
    // With a capacity of 10, units 10 to 25 must still hold the fill value.
    CHECK(std::all_of(buffer.begin() + capacity, buffer.end(),
                      [](char16_t unit) { return unit == kUnwritten; }),
          "the get-string message wrote past the host's buffer");
    // A capacity of 0 leaves no room even for the terminator, so none is expected.
    if (!noBuffer && capacity > 0) {
        CHECK(std::find(buffer.begin(), buffer.begin() + capacity, u'\0') !=
                  buffer.begin() + capacity,
              "the get-string answer has no terminating zero");
    }
}

// Answers whether the message changed the session (an accepted init, any shutdown).
bool SendMessage(FuzzedDataProvider& input) {
    const int16_t version = HostVersion(input);
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            FMExternCallRecord record = fmhost::MessageRecord(version, kFMMessageInit);
            record.result = kUntouchedResult;
            FMExternCallProc(&record);
            // One comparison covers both ends, as values below 50 wrap to large ones: 49 gives
            // 65535 and is refused, 255 gives 205 and is accepted, 256 gives 206 and is refused.
            const bool accepted = static_cast<uint16_t>(version - 50) <= 205;
            CHECK(record.result == (accepted ? uint64_t{59} : ~uint64_t{0}),
                  "the init message answered neither 59 nor -1 as it should");
            return accepted;
        }
        case 1: {
            FMExternCallRecord record = fmhost::MessageRecord(version, kFMMessageShutdown);
            record.result = kUntouchedResult;
            FMExternCallProc(&record);
            CHECK(record.result == kUntouchedResult, "the shutdown message wrote the result");
            return true;
        }
        case 2:
            GetString(input, version);
            return false;
        default: {
            const uint8_t message = input.ConsumeIntegral<uint8_t>();
            // These three have cases of their own with stricter checks, and here a random address
            // could be taken for a buffer.
            if (message == kFMMessageInit || message == kFMMessageShutdown ||
                message == kFMMessageGetString) {
                return false;
            }
            FMExternCallRecord record = fmhost::MessageRecord(version, message);
            record.parameter1 = input.ConsumeIntegral<uint8_t>();
            record.parameter2 = input.ConsumeIntegral<uint64_t>();
            record.parameter3 = input.ConsumeIntegral<uint64_t>();
            record.result = kUntouchedResult;
            FMExternCallProc(&record);
            CHECK(record.result == kUntouchedResult, "an ignored message wrote the result");
            return false;
        }
    }
}

}  // namespace

// Builds the session before the first input runs, so its start-up is not part of any input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    bool sessionChanged = false;
    // Bytes may run out in the middle of an operation; FuzzedDataProvider then returns the lowest
    // value of a range, so the operation still completes.
    for (int i = 0; i < kMaxOperations && input.remaining_bytes() > 0; ++i) {
        switch (input.ConsumeIntegralInRange(0, 4)) {
            case 0:
                // The assignment form always runs SendMessage, whereas a short-circuiting or would
                // skip it once the flag is set.
                sessionChanged |= SendMessage(input);
                break;
            case 1:
                CallCallback(input, true);
                break;
            default:
                CallCallback(input, false);
        }
    }
    // Must come before the count below, because an init or shutdown can leave the session in
    // another state than the one the baseline was taken in.
    if (sessionChanged) Session().Restore();
    CHECK(fmhost::LiveObjectCounts() == Session().Baseline(), "host objects were left behind");
    CHECK(fmhost::TakeUsageErrors().empty(), "the module used the host wrongly");
    return 0;
}
