// The host's own objects behind the opaque types of the plug-in interface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host_interface/fm_operations.h"

struct FMQuadChar {
    char chars[4];
};

struct FMText {
    std::u16string units;
};

struct FMFixPt {
    std::string decimal;  // canonical, see host/decimal.h
};

struct FMLocale {
    const char* name;
};

struct FMData {
    std::u16string text;
    bool hasText = false;
    const FMLocale* locale = nullptr;
};

struct FMDataVect {
    struct Parameter {
        FMText text;
        FMFixPt number;
    };
    std::vector<std::unique_ptr<Parameter>> parameters;
};

struct FMExprEnv {
    int unused;
};
