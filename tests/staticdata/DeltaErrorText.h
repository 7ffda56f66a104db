#pragma once
// The text of the delta error a call throws, for the delta tests.

#include "staticdata/instruments/DeltaError.h"

#include <functional>
#include <string>

namespace testsupport
{
// Empty when the call throws no delta error.
inline std::wstring ErrorOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const XDeltaError& error)
    {
        return GetExceptionMessage(error);
    }
    return L"";
}
}
