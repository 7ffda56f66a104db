#include "NetUtils/SecurityLibraryHandle.h"

#include "foundation/WindowsErrorText.h"

#include <sstream>

namespace ssl::impl
{
namespace
{
CSecurityLibraryHandle::XSecurityLibrary Failure(const wchar_t* text, uint32_t code)
{
    std::wostringstream message;
    message << text;
    AppendWindowsErrorText(message, code);
    return CSecurityLibraryHandle::XSecurityLibrary(message.str());
}
}

CSecurityLibraryHandle::CSecurityLibraryHandle(platform::sspi::ISecurityLibraryLoader& loader) : m_loader(loader)
{
    m_module = m_loader.Load(L"Secur32.dll");
    if (!m_module)
        throw Failure(L"Error loading security library", m_loader.GetLastError());
    void* entry = m_loader.GetProc(m_module, "InitSecurityInterfaceW");
    if (!entry)
    {
        const uint32_t code = m_loader.GetLastError();
        m_loader.Free(m_module);
        throw Failure(L"Error fetching security interface initialisation function", code);
    }
    m_table = reinterpret_cast<platform::sspi::INIT_SECURITY_INTERFACE_W>(entry)();
    if (!m_table)
    {
        const uint32_t code = m_loader.GetLastError();
        m_loader.Free(m_module);
        throw Failure(L"Error initialising security interface", code);
    }
}

CSecurityLibraryHandle::~CSecurityLibraryHandle()
{
    if (m_module)
        m_loader.Free(m_module);
}
}
