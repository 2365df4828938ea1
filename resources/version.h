// The version texts of the module.
#pragma once

constexpr const char16_t* kVersionLong = u"Velkora 1.0.0.0 64 bit";
constexpr const char16_t* kVersionShort = u"1.0.0.0";
