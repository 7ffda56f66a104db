#include "grid/views/GridPrintDefaults.h"

#include <string>

#include "platform/gridmodel/GXProperties.h"
#include "platform/registry/Registry.h"
#include "settings/PersistableDispatch.h"

namespace
{
IGridPrintDefaults* g_installedPrintDefaults = nullptr;

bool GridPropertiesKeyPath(std::wstring& path)
{
    std::wstring root;
    std::wstring product;
    if (!LoadModuleKeyRoot(root) || !LoadModuleKeyProduct(product))
        return false;
    path = root + product + L"\\GridProperties";
    return true;
}
}

bool CRegistryGridPrintDefaults::Write(const gridmodel::CGXProperties& properties)
{
    std::wstring path;
    if (!GridPropertiesKeyPath(path))
        return false;
    platform::IRegistry& registry = platform::GetRegistry();
    platform::RegistryKey key = 0;
    if (registry.CreateKey(platform::kHkeyCurrentUser, path, platform::kKeyAllAccess, key) != platform::kRegistryOk)
        return false;
    const bool written = properties.WriteProfile(registry, key);
    registry.CloseKey(key);
    return written;
}

void CRegistryGridPrintDefaults::Read(gridmodel::CGXProperties& properties)
{
    std::wstring path;
    if (!GridPropertiesKeyPath(path))
        return;
    platform::IRegistry& registry = platform::GetRegistry();
    platform::RegistryKey key = 0;
    if (registry.OpenKey(platform::kHkeyCurrentUser, path, platform::kKeyRead, key) != platform::kRegistryOk)
        return;
    properties.ReadProfile(registry, key);
    registry.CloseKey(key);
}

IGridPrintDefaults& GetGridPrintDefaults()
{
    static CRegistryGridPrintDefaults registryDefaults;
    return g_installedPrintDefaults ? *g_installedPrintDefaults : registryDefaults;
}

IGridPrintDefaults* SetGridPrintDefaults(IGridPrintDefaults* defaults)
{
    IGridPrintDefaults* previous = g_installedPrintDefaults;
    g_installedPrintDefaults = defaults;
    return previous;
}
