#include "errors/error_table.h"

namespace {

struct ErrorRow {
    int32_t code;
    const char* message;
};

// The codes this code space shares with other integrations, from 0 down to -999. Codes below
// that belong to other integrations and are never recorded here.
constexpr ErrorRow kErrorRows[] = {
    {0, "SUCCESS"},
    {-3, "Invalid Number of Parameters"},
    {-4, "Invalid Parameter value(s)"},
    {-200, "Library failed to load"},
    {-300, "The specified file cannot be found"},
    {-301, "The specified file cannot be found"},
    {-302, "The specified folder cannot be accessed"},
    {-400, "System Error"},
    {-998, "Unknown Exception"},
    {-999, "COM Exception"},
};

}  // namespace

const char* PluginErrorTable(int32_t code) {
    for (const ErrorRow& row : kErrorRows) {
        if (row.code == code) return row.message;
    }
    return "Undefined error. ";
}
