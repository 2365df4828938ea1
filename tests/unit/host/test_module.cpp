// A minimal module for the loader's tests: plug-in id "TEST", one function TEST_Echo (id 1),
// registered also as a script step on hosts of version 57 or later.
//
// TEST_Echo answers "n=<count>" and, per parameter, "|<text>#<number>". A first parameter "throw"
// makes it throw, "fail" makes it return 7 without a result. Message 7 answers "string <id>";
// id 255 ignores the capacity, to prove that the host notices. Every record it receives is kept as
// it arrived, with the version text of message 0, for TestModuleLastMessage.
#include <stdexcept>
#include <string>
#include <vector>

#include "host_interface/extern_call.h"
#include "host_interface/fm_operations.h"
#include "tests/unit/host/received_message.h"

namespace {

using velkora::test::ReceivedMessage;

// Answers the host's messages through FMExternCallProc, which first saves the incoming record in
// g_received and then acts on it. Init registers Echo as a function and, on newer hosts, as a
// script step; shutdown removes both, and the string message writes into the host's buffer.
// TestModuleLastMessage hands the saved record to the tests. Objects made with the FM_
// constructors are deleted by the code that made them, since the loader's tests count live objects
// after each test.
constexpr int16_t kEchoId = 1;
constexpr int16_t kAnswerToInit = 60;

ReceivedMessage g_received;

struct Error : FMHostError {
    Error() : FMHostError{kFMHostErrorKind, kFMHostErrorNone} {}
};

// The caller owns the returned text and must pass it to FM_Text_Delete.
FMText* MakeText(const std::u16string& content) {
    Error error;
    FMText* text = FM_Text_Constructor1(error);
    FM_Text_AssignUnicode(text, content.c_str(), error);
    return text;
}

std::u16string ParameterText(const FMDataVect* parameters, uint32_t i) {
    Error error;
    const FMText* text = FM_DataVect_AtAsText(parameters, i, error);
    // The extra zeroed unit ends the text for the conversion below, which stops at the first zero;
    // an empty text still gets a buffer of one unit.
    std::vector<char16_t> buffer(FM_Text_GetSize(text, error) + 1, u'\0');
    FM_Text_GetUnicode(text, buffer.data(), 0, static_cast<uint32_t>(buffer.size()), error);
    return std::u16string(buffer.data());
}

// Widens byte by byte, which is right for ASCII only; a multi-byte character would become several
// units.
std::u16string Ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

int16_t Echo(int16_t, const FMExprEnv*, const FMDataVect* parameters, FMData* result) {
    Error error;
    const uint32_t count = FM_DataVect_Size(parameters, error);
    // Both control words are handled before any FMText is made, so leaving early by exception or
    // return leaks nothing.
    if (count > 0 && ParameterText(parameters, 0) == u"throw") throw std::runtime_error("thrown");
    if (count > 0 && ParameterText(parameters, 0) == u"fail") return 7;
    std::u16string answer = u"n=" + Ascii(std::to_string(count));
    for (uint32_t i = 0; i < count; ++i) {
        // Every parameter is read both ways, so the text "a" gives "|a#0" and the number 2.5 gives
        // "|2.5#2".
        const int32_t number = FM_FixPt_AsLong(FM_DataVect_AtAsNumber(parameters, i, error), error);
        answer += u"|" + ParameterText(parameters, i) + u"#" + Ascii(std::to_string(number));
    }
    FMText* text = MakeText(answer);
    FM_Data_SetAsText(result, text, FM_Data_GetLocale(result, error), 1, error);
    FM_Text_Delete(text, error);
    return 0;
}

void Register(int16_t version) {
    Error error;
    FMQuadChar* id = FM_QuadChar_Constructor2('T', 'E', 'S', 'T', error);
    FMText* name = MakeText(u"TEST_Echo");
    FMText* prototype = MakeText(u"TEST_Echo( Text ; optNumber )");
    FMText* description = MakeText(u"|Echoes its parameters.");
    FM_ExprEnv_RegisterExternalFunctionEx(id, kEchoId, name, prototype, description, 0, 2, 0xFF01,
                                          Echo, error);
    if (version >= kFMFirstVersionWithScriptSteps) {
        FMText* definition = FM_Text_Constructor1(error);
        FM_Text_Assign(definition, "<pluginstep></pluginstep>", 1, error);
        FM_ExprEnv_RegisterScriptStep(id, kEchoId, name, definition, description, 0xFF01, Echo,
                                      error);
        FM_Text_Delete(definition, error);
    }
    // Name and description serve both registrations, so they are deleted only after the second.
    for (FMText* text : {name, prototype, description}) FM_Text_Delete(text, error);
    FM_QuadChar_Delete(id, error);
}

void Unregister() {
    Error error;
    FMQuadChar* id = FM_QuadChar_Constructor2('T', 'E', 'S', 'T', error);
    FM_ExprEnv_UnRegisterExternalFunction(id, kEchoId, error);
    // This runs on hosts below version 57 too, where no step was registered; the host must accept
    // that without a usage error.
    FM_ExprEnv_UnRegisterScriptStep(id, kEchoId, error);
    FM_QuadChar_Delete(id, error);
}

void AnswerString(FMExternCallRecord& record) {
    const std::u16string text = u"string " + Ascii(std::to_string(record.parameter1));
    auto* buffer = reinterpret_cast<char16_t*>(record.result);
    // Room counts char16_t units including the closing zero. For id 255 it is 11, the ten units of
    // "string 255" plus the zero, whatever capacity was sent.
    const size_t room = record.parameter1 == 255 ? text.size() + 1 : record.parameter3;
    // Without this return, room - 1 would wrap around to a huge unsigned value.
    if (room == 0) return;
    // With id 131 and capacity 4, three of ten units are copied and the zero goes to index 3.
    const size_t copied = std::min(text.size(), room - 1);
    text.copy(buffer, copied);
    buffer[copied] = u'\0';
}

}  // namespace

// C linkage and default visibility let dlsym find the function by its plain name.
extern "C" __attribute__((visibility("default"))) const ReceivedMessage* TestModuleLastMessage() {
    return &g_received;
}

extern "C" __attribute__((visibility("default"))) void FMExternCallProc(
    FMExternCallRecord* record) {
    // The copy comes before the switch because handling may overwrite result, and the tests want
    // the record as it arrived.
    g_received.record = *record;
    g_received.versionText.clear();
    // Parameter 2 is a text pointer only in the init message; the string message carries a
    // language id there, which must not be read as an address.
    if (record->message == kFMMessageInit && record->parameter2 != 0) {
        g_received.versionText = reinterpret_cast<const char16_t*>(record->parameter2);
    }
    switch (record->message) {
        case kFMMessageInit:
            if (record->extensionVersion < 50) {
                // Returning before Register leaves a refused host with nothing to unregister.
                record->result = static_cast<uint64_t>(int64_t{-1});
                return;
            }
            Register(record->extensionVersion);
            record->result = kAnswerToInit;
            break;
        case kFMMessageShutdown:
            Unregister();
            break;
        case kFMMessageGetString:
            AnswerString(*record);
            break;
        default:
            break;
    }
}
