/*
 * Builds the XML that describes a function's script step to the host. A table maps function ids to
 * the parameter elements of their step; GetScriptStepDefinition searches it, puts the common
 * opening and closing around the entry and assigns the result to the caller's host text.
 * RegisterPluginFunction asks with the same id it registers the function under, so the ids here
 * have to match those of the function table.
 */
#include "plugin/script_steps.h"

#include <string>

#include "host_interface/fm_contract.h"
#include "plugin/function_ids.h"

namespace {

// Every step begins with the target that receives its result.
constexpr const char* kStepBegin =
    "<pluginstep><parameter type=\"target\" label=\"Results\" showinline=\"true\"/>";
constexpr const char* kStepEnd = "</pluginstep>";

// The parameters field holds only the elements between the common opening and closing; it may be
// empty but not null, since it is appended to a std::string.
struct StepParameters {
    int16_t id;
    const char* parameters;
};

// The ID attributes of the parameter elements count from 0 in argument order: Version Type has ID
// 0, and Do_VELK_Version reads parameter 0. The values inside a list have their own numbering.
// Adjacent literals are joined without a separator, so a space at the end of a piece keeps two
// attributes apart. A function without parameters still needs its row, with an empty string;
// without the row its step would lose the Results target too.
const StepParameters kStepParameters[] = {
    {kFunctionVersion,
     "<parameter type=\"list\" showinline=\"true\" label=\"Version Type\" default=\"0\" "
     "ID=\"0\"><value ID=\"0\">Please Select</value><value ID=\"1\">Short</value><value "
     "ID=\"2\">Long</value></parameter>"},
    {kFunctionGetLastError,
     "<parameter type=\"list\" showinline=\"true\" label=\"Error Type\" default=\"0\" "
     "ID=\"0\"><value ID=\"0\">Please Select</value><value ID=\"1\">Text</value><value "
     "ID=\"2\">Number</value></parameter>"},
    {kFunctionUseCredentials,
     "<parameter type=\"calc\" showinline=\"true\" label=\"Service\" datatype=\"Text\" "
     "ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Username\" "
     "datatype=\"Text\" ID=\"1\"/><parameter type=\"calc\" showinline=\"true\" "
     "label=\"Password\" datatype=\"Text\" ID=\"2\"/><parameter type=\"calc\" "
     "showinline=\"true\" label=\"Optional Parameters\" datatype=\"Text\" ID=\"3\"/>"},
    {kFunctionListAllFolders, ""},
    {kFunctionFetchFolderContents,
     "<parameter type=\"calc\" showinline=\"true\" label=\"Folder ID\" datatype=\"Text\" "
     "ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Prefix\" "
     "datatype=\"Text\" ID=\"1\"/><parameter type=\"calc\" showinline=\"true\" "
     "label=\"Delimiter\" datatype=\"Text\" ID=\"2\"/><parameter type=\"calc\" "
     "showinline=\"true\" label=\"Max Keys\" datatype=\"Text\" ID=\"3\"/>"},
    {kFunctionGetPropertyForFolderContent,
     "<parameter type=\"calc\" showinline=\"true\" label=\"Property Name\" datatype=\"Text\" "
     "ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Index\" "
     "datatype=\"Number\" ID=\"1\"/>"},
    {kFunctionCreateFolder,
     "<parameter type=\"calc\" showinline=\"true\" label=\"Folder ID\" datatype=\"Text\" "
     "ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Region\" "
     "datatype=\"Text\" ID=\"1\"/>"},
    {kFunctionDeleteFolder,
     "<parameter type=\"calc\" showinline=\"true\" label=\"Folder ID\" datatype=\"Text\" "
     "ID=\"0\"/>"},
    {kFunctionGetObject,
     "<parameter type=\"calc\" showinline=\"true\" label=\"Folder ID\" datatype=\"Text\" "
     "ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Object ID\" "
     "datatype=\"Text\" ID=\"1\"/><parameter type=\"calc\" showinline=\"true\" label=\"File "
     "Path\" datatype=\"Text\" ID=\"2\"/>"},
    {kFunctionPostObject,
     "<parameter type=\"calc\" showinline=\"true\" label=\"Folder ID\" datatype=\"Text\" "
     "ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Object ID\" "
     "datatype=\"Text\" ID=\"1\"/><parameter type=\"calc\" showinline=\"true\" label=\"File "
     "Path\" datatype=\"Text\" ID=\"2\"/><parameter type=\"bool\" showinline=\"true\" "
     "label=\"Delete After Post\" default=\"false\" ID=\"3\"/>"},
    {kFunctionCopyObject,
     "<parameter type=\"calc\" showinline=\"true\" label=\"Source Folder ID\" "
     "datatype=\"Text\" ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Source "
     "Object ID\" datatype=\"Text\" ID=\"1\"/><parameter type=\"calc\" showinline=\"true\" "
     "label=\"Destination Folder ID\" datatype=\"Text\" ID=\"2\"/><parameter type=\"calc\" "
     "showinline=\"true\" label=\"Destination Object ID\" datatype=\"Text\" ID=\"3\"/>"},
    {kFunctionDeleteObject,
     "<parameter type=\"calc\" showinline=\"true\" label=\"Folder ID\" datatype=\"Text\" "
     "ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Object ID\" "
     "datatype=\"Text\" ID=\"1\"/>"},
};

}  // namespace

void GetScriptStepDefinition(int16_t id, HostText& text) {
    for (const StepParameters& step : kStepParameters) {
        if (step.id == id) {
            // For kFunctionListAllFolders the middle part is empty, which leaves a step with just
            // the Results target. The pieces are char pointers, so the first is made a std::string
            // for the joining to work.
            const std::string definition = std::string(kStepBegin) + step.parameters + kStepEnd;
            text.Assign(definition.c_str(), kFMEncodingUtf8);
            return;
        }
    }
    // An id without a row gets an empty definition, replacing whatever the text held, and no
    // exception, so the caller carries on with it.
    text.Assign("", kFMEncodingNative);
}
