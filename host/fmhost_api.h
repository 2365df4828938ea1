// The test host's own C++ interface is exported beside the FM_* operations; the rest stays hidden.
#pragma once

#define FMHOST_API __attribute__((visibility("default")))
