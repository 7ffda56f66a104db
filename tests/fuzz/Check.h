#pragma once
// A condition every input must meet; a fuzz target aborts when it does not.
#include <cstdlib>

namespace fuzzsupport
{
inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}
}
