#pragma once
// Switches the process-wide general setting SingleFrameMode, as the tools
// options would read it from the user's settings.

#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"

namespace testsupport
{
inline void SetSingleFrameMode(bool on)
{
    CPersistableDetails details(L"General");
    details.SetString(L"SingleFrameMode", on ? L"true" : L"false");
    CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().Load(details);
}
}
