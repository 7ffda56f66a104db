#include "platform/system/Module.h"

#include "platform/text/Text.h"

#include <dlfcn.h>

namespace platform
{
ModuleHandle LoadModule(const std::wstring& name)
{
    if (name.empty())
        return nullptr;
    return dlopen(ToUtf8(name).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetModuleProc(ModuleHandle module, const char* name)
{
    if (!module || !name)
        return nullptr;
    return dlsym(module, name);
}

void FreeModule(ModuleHandle module)
{
    if (module)
        dlclose(module);
}
}
