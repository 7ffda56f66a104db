#pragma once
// The kind of server registry a connection works against, shared by every
// connection of one connection manager: the first login that names a kind
// sets it, each login counts itself in and each connection that goes counts
// itself out; when the last has gone the details are undefined again.

#include "foundation/CriticalSection.h"
#include "foundation/Exception.h"

#include <cstdint>
#include <stdexcept>
#include <string>

class CServerRegistryDetails
{
public:
    enum EKind : int32_t
    {
        Undefined = 0,
        Generic = 1,
        Limited = 2,
    };

    class XInvalidServerDetails : public kx::_std_exception<std::invalid_argument>
    {
    public:
        explicit XInvalidServerDetails(const std::wstring& message)
            : kx::_std_exception<std::invalid_argument>(message)
        {
        }
    };

    CServerRegistryDetails() = default;
    CServerRegistryDetails(int32_t kind, std::wstring name);
    // Throws XInvalidServerDetails when IsValid refuses the pair.
    CServerRegistryDetails(const std::wstring& kindText, std::wstring name);
    CServerRegistryDetails(const CServerRegistryDetails& other);
    CServerRegistryDetails& operator=(const CServerRegistryDetails& other);

    // "undefined", "generic" or "limited", compared exactly; any other text
    // throws XInvalidServerDetails.
    static int32_t ParseKind(const std::wstring& text);
    // False for a kind text ParseKind refuses, and for "limited" without a
    // name.
    static bool IsValid(const std::wstring& kindText, const std::wstring& name);
    // The kind's name ("undefined", "generic", "limited").
    static std::wstring KindName(int32_t kind);

    // Undefined is compatible with everything; two limited registries only
    // when their names are equal; otherwise the kinds must be equal.
    bool IsCompatible(const CServerRegistryDetails& other) const;

    // Counts a login in; an undefined registry takes the kind and name.
    void Register(int32_t kind, const std::wstring& name);
    // Counts a connection out; the last one leaves the details undefined.
    void Release();

    int32_t GetKind() const;
    std::wstring GetName() const;
    int32_t GetUseCount() const;

private:
    int32_t m_kind = Undefined;
    std::wstring m_name;
    int32_t m_useCount = 0;
    // Connection threads register and release concurrently.
    mutable Locking::CCriticalSection m_lock;
};
