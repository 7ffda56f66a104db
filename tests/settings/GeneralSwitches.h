#pragma once
// The general settings the shortcut tests switch: the process-wide settings
// container, made once in a folder of its own that outlives it.

#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"
#include "tests/support/TempDir.h"

namespace testsupport
{
inline CGeneralSettings& GeneralSettings()
{
    static TempDir folder;
    return CToolsOptionsManager::Instance(folder.Path().wstring().c_str(), nullptr).GetGeneralSettings();
}

inline void SetGeneralSwitches(bool energyFeatures, bool deprecatedFeatures, bool directPriceEntry = false)
{
    CPersistableDetails details(L"General");
    details.SetString(L"EnableEnergyFeatures", energyFeatures ? L"true" : L"false");
    details.SetString(L"EnableDeprecatedFeatures", deprecatedFeatures ? L"true" : L"false");
    GeneralSettings().Load(details);
    GeneralSettings().SetAllowDirectPriceEntry(directPriceEntry);
}
}
