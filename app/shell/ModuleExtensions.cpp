#include "app/shell/ModuleExtensions.h"

CModuleParts& GetModuleParts()
{
    static CModuleParts parts;
    return parts;
}

std::map<int, std::unique_ptr<IModuleExtension>>& GetModuleExtensions()
{
    static std::map<int, std::unique_ptr<IModuleExtension>> extensions;
    return extensions;
}

void RegisterModuleExtension(int subsystem, std::unique_ptr<IModuleExtension> extension)
{
    GetModuleExtensions()[subsystem] = std::move(extension);
}
