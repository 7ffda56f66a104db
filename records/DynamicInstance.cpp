#include "records/DynamicInstance.h"

#include "records/DynamicExceptions.h"

#include <algorithm>

namespace DynamicStructures::impl
{
CInstanceBase::CInstanceBase(const CFactory& factory) : m_factory(&factory)
{
    factory.RequireFinalised();
    m_entries.reserve(factory.GetCount());
    for (const auto& [number, info] : factory)
        m_entries.push_back(Entry{number, info->IsOptional() ? nullptr : info->Create()});
}

CInstanceBase::CInstanceBase(const CInstanceBase& other) : m_factory(other.m_factory)
{
    m_entries.reserve(other.m_entries.size());
    auto info = m_factory->begin();
    for (const Entry& entry : other.m_entries)
    {
        // The entries were built from this factory, one per member in order.
        m_entries.push_back(Entry{entry.number, entry.member ? info->second->Copy(*entry.member) : nullptr});
        ++info;
    }
}

CInstanceBase& CInstanceBase::operator=(const CInstanceBase& other)
{
    if (this != &other)
    {
        CInstanceBase copy(other);
        std::swap(m_factory, copy.m_factory);
        m_entries.swap(copy.m_entries);
    }
    return *this;
}

CInstanceBase::Entry* CInstanceBase::FindEntry(MemberNumber number) noexcept
{
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), number,
                                        [](const Entry& entry, MemberNumber n) { return entry.number < n; });
    return found != m_entries.end() && found->number == number ? &*found : nullptr;
}

const CMember* CInstanceBase::FindMember(MemberNumber number) const noexcept
{
    return const_cast<CInstanceBase*>(this)->GetMember(number);
}

CMember* CInstanceBase::GetMember(MemberNumber number) noexcept
{
    Entry* entry = FindEntry(number);
    return entry ? entry->member.get() : nullptr;
}

void CInstanceBase::AddMember(MemberNumber number)
{
    const CMemberInfo& info = m_factory->GetOptionalMemberInfo(number);
    Entry* entry = FindEntry(number);
    if (!entry)
        throw XMemberNotPresent();
    entry->member = info.Create();
}

void CInstanceBase::AddMember(MemberNumber number, const CMember& value)
{
    const CMemberInfo& info = m_factory->GetOptionalMemberInfo(number);
    Entry* entry = FindEntry(number);
    if (!entry)
        throw XMemberNotPresent();
    entry->member = info.Copy(value);
}

void CInstanceBase::RemoveMember(MemberNumber number)
{
    m_factory->GetOptionalMemberInfo(number);
    Entry* entry = FindEntry(number);
    if (!entry)
        throw XMemberNotPresent();
    entry->member.reset();
}
}
