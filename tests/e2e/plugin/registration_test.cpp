// What the module registers: every row of its function table and every script-step definition.
#include "tests/e2e/plugin/module_test.h"

namespace velkora::test {
namespace {

// Compares what the module registers at init with two expected tables, one for the calculation
// functions and one for the script steps. Each test opens a session, reads the registrations back
// through fmhost and matches them with the tables by position, so a row that moves fails just like
// a row that changes. The step test also takes its names, descriptions and callbacks from the
// function side, which ties the two tables to one order. One test opens the session as an older
// host, and the last one runs a step to see that it answers as its function does.
struct FunctionCase {
    int16_t id;
    std::u16string name;
    std::u16string prototype;
    // Compared whole, with the leading bar, and only in the session at the current host version.
    std::u16string description;
    // The bounds on the parameter count. VELK_ListAllFolders has 0 and 0 and so takes none, while
    // VELK_UseCredentials has 3 and 4 because its last parameter is optional.
    int16_t minArgs;
    int16_t maxArgs;
};

// Rows stand in registration order. A function added to the module needs a row here and one at the
// same position in kSteps, since the step test reads both tables with one index.
const FunctionCase kFunctions[] = {
    {150, u"VELK_Version", u"VELK_Version( Type )",
     u"|Returns the current version of the plug-in. Parameters are \"Long\" or \"Short\".", 0, 1},
    {153, u"VELK_GetLastError", u"VELK_GetLastError( Type )",
     u"|Returns the last error encountered by the plug-in, as either a Number value or a "
     u"human-readable Text string.",
     0, 1},
    {200, u"VELK_UseCredentials",
     u"VELK_UseCredentials( Service ; Username ; Password ; optParams )",
     u"|Loads credentials for the provided service, accepting a username and password, and an "
     u"optional list of key=value parameter pairs. Must be called at least once per FileMaker "
     u"session.",
     3, 4},
    {201, u"VELK_ListAllFolders", u"VELK_ListAllFolders",
     u"|Returns a return-separated list of all folders or buckets belonging to the authenticated "
     u"user for the authenticated service.",
     0, 0},
    {202, u"VELK_FetchFolderContents",
     u"VELK_FetchFolderContents( FolderID ; optPrefix ; optDelimiter ; optMaxKeys ; "
     u"optContinuationToken )",
     u"|Fetches the contents of a specified folder, separating out information by prefix, "
     u"delimiter, max keys, and optionally a continuation token. Contents can be accessed with "
     u"VELK_GetPropertyForFolderContent.",
     1, 5},
    {203, u"VELK_GetPropertyForFolderContent",
     u"VELK_GetPropertyForFolderContent( PropertyName ; ContentIndex )",
     u"|Returns the value of the specified property. This function will get folder or object "
     u"properties. Refer to the Functions Guide for a list of valid properties.",
     2, 2},
    {204, u"VELK_CreateFolder", u"VELK_CreateFolder( FolderName )",
     u"|Creates a folder with the specified name for the currently-authenticated user. The folder "
     u"name must be all lower-case.",
     1, 2},
    {205, u"VELK_DeleteFolder", u"VELK_DeleteFolder( FolderID )",
     u"|Deletes the specified folder from the service. The folder must not have any existing "
     u"objects in it.",
     1, 1},
    {206, u"VELK_GetObject", u"VELK_GetObject( FolderID ; ObjectID ; FilePath )",
     u"|Downloads the specific object from its parent folder, saving it to a system-provided file "
     u"path.",
     3, 3},
    {207, u"VELK_PostObject",
     u"VELK_PostObject( FolderID ; ObjectID ; FilePath ; optDeleteAfterPost )",
     u"|Uploads a file at the specified system-format file path to the provided folder, assigning "
     u"it an object ID. Optionally the system can delete the file from the llocal system after "
     u"the upload.",
     3, 4},
    {208, u"VELK_CopyObject",
     u"VELK_CopyObject( SrcFolderID ; SrcObjectID ; DestFolderID ; DestObjectID )",
     u"|Copies the object from one folder to another, changing the object's ID to the destination "
     u"object ID.",
     4, 4},
    {209, u"VELK_DeleteObject", u"VELK_DeleteObject( FolderID ; ObjectID )",
     u"|Deletes the specified object from the provided folder.", 2, 2},
};

TEST_F(ModuleTest, RegistersEveryRowOfTheFunctionTableInOrder) {
    StartSession();
    const auto functions = fmhost::RegisteredFunctions();
    // An assertion that ends the test, because the loop below uses the registered count to index
    // kFunctions and would run past its end if the module registered more.
    ASSERT_EQ(functions.size(), std::size(kFunctions));
    for (size_t i = 0; i < functions.size(); ++i) {
        const FunctionCase& want = kFunctions[i];
        const fmhost::RegisteredFunction& got = functions[i];
        // Puts the function id into each failure message of this pass; the comparisons alone would
        // not tell which row differs.
        SCOPED_TRACE(want.id);
        EXPECT_EQ(got.pluginId, "VELK");
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.prototype, want.prototype);
        EXPECT_TRUE(got.withDescription);
        EXPECT_EQ(got.description, want.description);
        EXPECT_EQ(got.minArgs, want.minArgs);
        EXPECT_EQ(got.maxArgs, want.maxArgs);
        EXPECT_EQ(got.flags, 0xFF01u);
        EXPECT_NE(got.callback, nullptr);
    }
}

// The host at version 55 must get the same twelve rows, names, prototypes and argument bounds as
// the current one; the description is the part that falls away.
TEST_F(ModuleTest, OlderHostsGetThePlainFormWithoutDescription) {
    // Calls Init directly because StartSession is fixed to the current version. That leaves
    // initialized_ false, so TearDown will not close this session.
    ASSERT_EQ(plugin_.Init(55), 59);
    const auto functions = fmhost::RegisteredFunctions();
    ASSERT_EQ(functions.size(), std::size(kFunctions));
    for (size_t i = 0; i < functions.size(); ++i) {
        EXPECT_EQ(functions[i].name, kFunctions[i].name);
        EXPECT_EQ(functions[i].prototype, kFunctions[i].prototype);
        EXPECT_FALSE(functions[i].withDescription);
        EXPECT_EQ(functions[i].minArgs, kFunctions[i].minArgs);
        EXPECT_EQ(functions[i].maxArgs, kFunctions[i].maxArgs);
    }
    // Closes the session with the version that opened it, before TearDown compares the live host
    // objects with the count taken in SetUp.
    plugin_.Shutdown(55);
}

// The part every definition opens with, before the step's own parameters. With kStepEnd it makes
// 72 + 13 = 85 units, which is the whole definition of step 201.
const std::u16string kStepBegin =
    u"<pluginstep><parameter type=\"target\" label=\"Results\" showinline=\"true\"/>";
const std::u16string kStepEnd = u"</pluginstep>";

// One expected script step. Name, description and callback are missing on purpose, since the test
// takes them from the function at the same position.
struct StepCase {
    int16_t id;
    // Length of the complete definition, with kStepBegin and kStepEnd counted in. Step 205 has 83
    // units of its own parameters, so 83 + 85 gives 168.
    size_t length;
    // Only the text between kStepBegin and kStepEnd; empty for a step without parameters of its
    // own.
    std::u16string parameters;
};

// Same ids in the same order as kFunctions. When a parameter text changes, its length has to be
// changed with it, as the two are checked separately.
const StepCase kSteps[] = {
    {150, 266,
     u"<parameter type=\"list\" showinline=\"true\" label=\"Version Type\" default=\"0\" "
     u"ID=\"0\"><value ID=\"0\">Please Select</value><value ID=\"1\">Short</value><value "
     u"ID=\"2\">Long</value></parameter>"},
    {153, 265,
     u"<parameter type=\"list\" showinline=\"true\" label=\"Error Type\" default=\"0\" "
     u"ID=\"0\"><value ID=\"0\">Please Select</value><value ID=\"1\">Text</value><value "
     u"ID=\"2\">Number</value></parameter>"},
    {200, 423,
     u"<parameter type=\"calc\" showinline=\"true\" label=\"Service\" datatype=\"Text\" "
     u"ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Username\" "
     u"datatype=\"Text\" ID=\"1\"/><parameter type=\"calc\" showinline=\"true\" "
     u"label=\"Password\" datatype=\"Text\" ID=\"2\"/><parameter type=\"calc\" "
     u"showinline=\"true\" label=\"Optional Parameters\" datatype=\"Text\" ID=\"3\"/>"},
    {201, 85, u""},
    {202, 413,
     u"<parameter type=\"calc\" showinline=\"true\" label=\"Folder ID\" datatype=\"Text\" "
     u"ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Prefix\" "
     u"datatype=\"Text\" ID=\"1\"/><parameter type=\"calc\" showinline=\"true\" "
     u"label=\"Delimiter\" datatype=\"Text\" ID=\"2\"/><parameter type=\"calc\" "
     u"showinline=\"true\" label=\"Max Keys\" datatype=\"Text\" ID=\"3\"/>"},
    {203, 253,
     u"<parameter type=\"calc\" showinline=\"true\" label=\"Property Name\" datatype=\"Text\" "
     u"ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Index\" "
     u"datatype=\"Number\" ID=\"1\"/>"},
    {204, 248,
     u"<parameter type=\"calc\" showinline=\"true\" label=\"Folder ID\" datatype=\"Text\" "
     u"ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Region\" "
     u"datatype=\"Text\" ID=\"1\"/>"},
    {205, 168,
     u"<parameter type=\"calc\" showinline=\"true\" label=\"Folder ID\" datatype=\"Text\" "
     u"ID=\"0\"/>"},
    {206, 334,
     u"<parameter type=\"calc\" showinline=\"true\" label=\"Folder ID\" datatype=\"Text\" "
     u"ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Object ID\" "
     u"datatype=\"Text\" ID=\"1\"/><parameter type=\"calc\" showinline=\"true\" label=\"File "
     u"Path\" datatype=\"Text\" ID=\"2\"/>"},
    {207, 425,
     u"<parameter type=\"calc\" showinline=\"true\" label=\"Folder ID\" datatype=\"Text\" "
     u"ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Object ID\" "
     u"datatype=\"Text\" ID=\"1\"/><parameter type=\"calc\" showinline=\"true\" label=\"File "
     u"Path\" datatype=\"Text\" ID=\"2\"/><parameter type=\"bool\" showinline=\"true\" "
     u"label=\"Delete After Post\" default=\"false\" ID=\"3\"/>"},
    {208, 455,
     u"<parameter type=\"calc\" showinline=\"true\" label=\"Source Folder ID\" "
     u"datatype=\"Text\" ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Source "
     u"Object ID\" datatype=\"Text\" ID=\"1\"/><parameter type=\"calc\" showinline=\"true\" "
     u"label=\"Destination Folder ID\" datatype=\"Text\" ID=\"2\"/><parameter type=\"calc\" "
     u"showinline=\"true\" label=\"Destination Object ID\" datatype=\"Text\" ID=\"3\"/>"},
    {209, 251,
     u"<parameter type=\"calc\" showinline=\"true\" label=\"Folder ID\" datatype=\"Text\" "
     u"ID=\"0\"/><parameter type=\"calc\" showinline=\"true\" label=\"Object ID\" "
     u"datatype=\"Text\" ID=\"1\"/>"},
};

// Joins each row's parameters with the common start and end and expects the registered definition
// to match to the last unit, so even a change in attribute order or spacing fails.
TEST_F(ModuleTest, RegistersEveryScriptStepWithItsDefinition) {
    StartSession();
    // Read in the same session as the steps, because callback addresses can only be compared
    // within one loaded module.
    const auto functions = fmhost::RegisteredFunctions();
    const auto steps = fmhost::RegisteredScriptSteps();
    ASSERT_EQ(steps.size(), std::size(kSteps));
    for (size_t i = 0; i < steps.size(); ++i) {
        const StepCase& want = kSteps[i];
        const fmhost::RegisteredScriptStep& got = steps[i];
        SCOPED_TRACE(want.id);
        EXPECT_EQ(got.pluginId, "VELK");
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.definition, kStepBegin + want.parameters + kStepEnd);
        // The definitions are plain ASCII, so their length in units is their length in bytes.
        EXPECT_EQ(got.definition.size(), want.length);
        // The step has to carry the function's name and description, so a wording changed in
        // kFunctions is expected of both registrations.
        EXPECT_EQ(got.name, kFunctions[i].name);
        EXPECT_EQ(got.description, kFunctions[i].description);
        EXPECT_EQ(got.flags, 0xFF01u);
        EXPECT_EQ(got.callback, functions[i].callback) << "the step shares the function's callback";
    }
}

// Shows by one real call that the shared callback also works when the host enters through a step.
// Step 150 is VELK_Version.
TEST_F(ModuleTest, AScriptStepAnswersLikeItsFunction) {
    StartSession();
    // Passes the text Short, not the value ID 1 that the step's definition lists for it.
    const fmhost::CallResult result = plugin_.CallScriptStep(150, Texts({u"Short"}));
    EXPECT_EQ(result.returnCode, 0);
    EXPECT_EQ(result.answer, u"1.0.0.0");
}

}  // namespace
}  // namespace velkora::test
