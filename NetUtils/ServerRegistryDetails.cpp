#include "NetUtils/ServerRegistryDetails.h"

#include "foundation/Locker.h"

#include <utility>

namespace
{
const wchar_t* const kKindNames[] = {L"undefined", L"generic", L"limited"};
}

CServerRegistryDetails::CServerRegistryDetails(int32_t kind, std::wstring name) : m_kind(kind), m_name(std::move(name))
{
}

CServerRegistryDetails::CServerRegistryDetails(const std::wstring& kindText, std::wstring name)
{
    if (!IsValid(kindText, name))
        throw XInvalidServerDetails(L"Invalid server registry details: kind \"" + kindText + L"\", name \"" + name +
                                    L"\"");
    m_kind = ParseKind(kindText);
    m_name = std::move(name);
}

CServerRegistryDetails::CServerRegistryDetails(const CServerRegistryDetails& other)
{
    Locking::CLocker<Locking::CCriticalSection> locker(other.m_lock);
    m_kind = other.m_kind;
    m_name = other.m_name;
    m_useCount = other.m_useCount;
}

CServerRegistryDetails& CServerRegistryDetails::operator=(const CServerRegistryDetails& other)
{
    if (this != &other)
    {
        const CServerRegistryDetails copy(other);
        Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
        m_kind = copy.m_kind;
        m_name = copy.m_name;
        m_useCount = copy.m_useCount;
    }
    return *this;
}

int32_t CServerRegistryDetails::ParseKind(const std::wstring& text)
{
    for (int32_t kind = Undefined; kind <= Limited; ++kind)
        if (text == kKindNames[kind])
            return kind;
    throw XInvalidServerDetails(L"Unknown server registry kind \"" + text + L"\"");
}

bool CServerRegistryDetails::IsValid(const std::wstring& kindText, const std::wstring& name)
{
    int32_t kind;
    try
    {
        kind = ParseKind(kindText);
    }
    catch (const XInvalidServerDetails&)
    {
        return false;
    }
    return kind != Limited || !name.empty();
}

std::wstring CServerRegistryDetails::KindName(int32_t kind)
{
    if (kind < Undefined || kind > Limited)
        return std::wstring();
    return kKindNames[kind];
}

bool CServerRegistryDetails::IsCompatible(const CServerRegistryDetails& other) const
{
    const CServerRegistryDetails mine(*this);
    const CServerRegistryDetails theirs(other);
    if (mine.m_kind == Undefined || theirs.m_kind == Undefined)
        return true;
    if (mine.m_kind == Limited && theirs.m_kind == Limited)
        return mine.m_name == theirs.m_name;
    return mine.m_kind == theirs.m_kind;
}

void CServerRegistryDetails::Register(int32_t kind, const std::wstring& name)
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    if (m_kind == Undefined)
    {
        m_kind = kind;
        m_name = name;
    }
    ++m_useCount;
}

void CServerRegistryDetails::Release()
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    if (m_useCount > 0 && --m_useCount == 0)
    {
        m_kind = Undefined;
        m_name.clear();
    }
}

int32_t CServerRegistryDetails::GetKind() const
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    return m_kind;
}

std::wstring CServerRegistryDetails::GetName() const
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    return m_name;
}

int32_t CServerRegistryDetails::GetUseCount() const
{
    Locking::CLocker<Locking::CCriticalSection> locker(m_lock);
    return m_useCount;
}
