#pragma once
// The dynamic members of one record: one slot per member of the record type's
// finalised factory, in ascending member number. Mandatory members exist from
// construction on; optional ones are added and removed by number.

#include "records/DynamicFactory.h"
#include "records/DynamicMember.h"

#include <iterator>
#include <memory>
#include <vector>

namespace DynamicStructures
{
namespace impl
{
class CInstanceBase
{
public:
    struct Entry
    {
        MemberNumber number;
        std::unique_ptr<CMember> member; // null while an optional member is absent
    };

    // One slot of the walk: number, description and member (null when absent).
    struct Slot
    {
        MemberNumber number;
        const CMemberInfo* info;
        CMember* member;
    };

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Slot;
        using difference_type = std::ptrdiff_t;
        using pointer = const Slot*;
        using reference = Slot;

        const_iterator() = default;
        Slot operator*() const { return Slot{m_entry->number, m_info->second.get(), m_entry->member.get()}; }
        const_iterator& operator++()
        {
            ++m_info;
            ++m_entry;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_entry == other.m_entry; }

    private:
        friend class CInstanceBase;
        const_iterator(CFactory::MemberMap::const_iterator info, std::vector<Entry>::const_iterator entry)
            : m_info(info), m_entry(entry)
        {
        }
        CFactory::MemberMap::const_iterator m_info;
        std::vector<Entry>::const_iterator m_entry;
    };

    // Throws XFactoryNotFinalised (with the factory's name) when the factory
    // is not finalised yet.
    explicit CInstanceBase(const CFactory& factory);
    CInstanceBase(const CInstanceBase& other);
    CInstanceBase& operator=(const CInstanceBase& other);
    CInstanceBase(CInstanceBase&&) noexcept = default;
    CInstanceBase& operator=(CInstanceBase&&) noexcept = default;
    ~CInstanceBase() = default;

    const CFactory& GetFactory() const noexcept { return *m_factory; }

    // The member of that number, or null when the factory has no such member
    // or the member is absent.
    const CMember* FindMember(MemberNumber number) const noexcept;
    CMember* GetMember(MemberNumber number) noexcept;

    // Optional members only: unknown numbers throw XMemberNotPresent,
    // mandatory ones XAddRemoveMandatoryMember. A replaced member is destroyed.
    void AddMember(MemberNumber number);
    void AddMember(MemberNumber number, const CMember& value);
    void RemoveMember(MemberNumber number);

    const_iterator begin() const noexcept { return const_iterator(m_factory->begin(), m_entries.begin()); }
    const_iterator end() const noexcept { return const_iterator(m_factory->end(), m_entries.end()); }
    size_t size() const noexcept { return m_entries.size(); }

    // The entries in ascending member number (for the generic operations).
    const std::vector<Entry>& GetEntries() const noexcept { return m_entries; }

private:
    Entry* FindEntry(MemberNumber number) noexcept;

    const CFactory* m_factory;
    std::vector<Entry> m_entries;
};
}

// The dynamic members of a record type over its member enumeration.
template <typename EMembers> class CInstance : public impl::CInstanceBase
{
public:
    explicit CInstance(const CFactory& factory) : impl::CInstanceBase(factory) {}

    using impl::CInstanceBase::FindMember;
    using impl::CInstanceBase::GetMember;

    // Typed access through a member selector; null when absent.
    template <typename Selector> const typename Selector::MemberType* Find() const noexcept
    {
        return static_cast<const typename Selector::MemberType*>(FindMember(Selector::Number));
    }
    template <typename Selector> typename Selector::MemberType* Get() noexcept
    {
        return static_cast<typename Selector::MemberType*>(GetMember(Selector::Number));
    }
};
}
