#include "foundation/ModuleHandle.h"

#include "platform/files/File.h"

#include <cerrno>
#include <dlfcn.h>

namespace
{
unsigned int ErrorOr(unsigned int fallback)
{
    const int error = errno;
    return error ? static_cast<unsigned int>(error) : fallback;
}
}

CModuleHandle::CModuleHandle(const std::wstring& libraryPath)
{
    errno = 0;
    m_module = ::dlopen(platform::ToNativePath(libraryPath).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module)
        throw XFailure(ErrorOr(ENOENT));
}

CModuleHandle::~CModuleHandle()
{
    if (m_module)
        ::dlclose(m_module);
}

void* CModuleHandle::GetProcAddress(const char* name) const
{
    ::dlerror();
    void* address = name ? ::dlsym(m_module, name) : nullptr;
    if (!address)
        throw XFailure(ENOSYS);
    return address;
}
