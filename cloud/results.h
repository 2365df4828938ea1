// The answer texts of the cloud operations: an action's success and every failure.
#pragma once

inline constexpr const char16_t* kResultSuccess = u"0";
inline constexpr const char16_t* kResultError = u"!!ERROR!!";
