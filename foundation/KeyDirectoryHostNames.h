#pragma once
// The host-name check of the key directory: true when every host name on
// which the directory's keys are mapped converts to the ANSI code page without
// a default character (true for no names). The directory's writer uses it to
// choose the format it writes.

#include "foundation/StringConversions.h"

#include <string>

// keysByHostName: any map keyed by the host name (wide text).
template <typename Map> bool AreHostNamesAnsiRepresentable(const Map& keysByHostName)
{
    for (const auto& entry : keysByHostName)
    {
        const std::wstring& hostName = entry.first;
        if (!IsAnsiRepresentable(hostName))
            return false;
    }
    return true;
}
