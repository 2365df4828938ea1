// The module's string table: plug-in strings, function prototypes and descriptions, keyed by id.
#pragma once

// The text of the string with this id, or null when the table has none.
const char16_t* FindResourceString(unsigned id);
