#pragma once
// The loaded security library and its table of functions. Every TLS session
// makes its own handle and holds it by shared pointer; the channels a session
// makes hold it too, so the library stays loaded while any of them lives.

#include "foundation/Exception.h"
#include "platform/security/Sspi.h"

#include <stdexcept>

namespace ssl::impl
{
class CSecurityLibraryHandle
{
public:
    // Loading the library failed.
    struct CSecurityLibraryTag
    {
    };
    using XSecurityLibrary = CDiscriminatedException<kx::_std_exception<std::exception>, CSecurityLibraryTag>;

    // Loads the library and obtains its table; throws XSecurityLibrary.
    explicit CSecurityLibraryHandle(
        platform::sspi::ISecurityLibraryLoader& loader = platform::sspi::SystemSecurityLibrary());
    ~CSecurityLibraryHandle();
    CSecurityLibraryHandle(const CSecurityLibraryHandle&) = delete;
    CSecurityLibraryHandle& operator=(const CSecurityLibraryHandle&) = delete;

    platform::sspi::SecurityFunctionTableW* GetFunctionTable() const noexcept { return m_table; }

private:
    platform::sspi::ISecurityLibraryLoader& m_loader;
    void* m_module = nullptr;
    platform::sspi::SecurityFunctionTableW* m_table = nullptr;
};
}
