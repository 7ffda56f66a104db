#pragma once
// The dynamic members of one record: one slot per member of the record type's
// finalised factory, in ascending member number. Mandatory members exist from
// construction on; optional ones are added and removed by number. The members
// live in one block the factory lays out, kept inside the instance when it is
// small (so making, copying and freeing a record allocates nothing more).

#include "records/DynamicFactory.h"
#include "records/DynamicMember.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace DynamicStructures
{
namespace impl
{
class CInstanceBase
{
public:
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
        Slot operator*() const
        {
            const CFactory::CPlace& place = m_instance->m_factory->GetPlaces()[m_index];
            return Slot{place.number, place.info, m_instance->MemberAt(m_index)};
        }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        friend class CInstanceBase;
        const_iterator(const CInstanceBase* instance, size_t index) : m_instance(instance), m_index(index) {}
        const CInstanceBase* m_instance = nullptr;
        size_t m_index = 0;
    };

    // Throws XFactoryNotFinalised (with the factory's name) when the factory
    // is not finalised yet.
    explicit CInstanceBase(const CFactory& factory);
    CInstanceBase(const CInstanceBase& other);
    CInstanceBase& operator=(const CInstanceBase& other);
    // The other is left without members (its walk is empty), fit to be
    // destroyed or assigned to.
    CInstanceBase(CInstanceBase&& other) noexcept;
    CInstanceBase& operator=(CInstanceBase&& other) noexcept;
    ~CInstanceBase();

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

    // The slots in ascending member number.
    const_iterator begin() const noexcept;
    const_iterator end() const noexcept;
    size_t size() const noexcept;

private:
    // The block: the presence bits, then the members' places.
    std::byte* Block() const noexcept
    {
        return m_factory->IsBlockInline() ? const_cast<std::byte*>(m_inline) : m_heap;
    }
    uint64_t* PresenceWords() const noexcept { return reinterpret_cast<uint64_t*>(Block()); }
    bool IsPresent(size_t index) const noexcept { return (PresenceWords()[index / 64] >> (index % 64)) & 1; }
    void MarkPresent(size_t index, bool present) noexcept;
    // The member at the index, or null while it is absent.
    CMember* MemberAt(size_t index) const noexcept;
    // The index of the member's place, or -1.
    ptrdiff_t FindPlace(MemberNumber number) const noexcept;
    // Fills the (fresh) block with new members, or copies of the other's.
    void Construct(const CInstanceBase* source);
    void TakeFrom(CInstanceBase& other) noexcept;
    void Destroy() noexcept;
    // Makes the absent or present member `index` the given one (a new default
    // one when null).
    void Replace(size_t index, const CMember* value);

    const CFactory* m_factory;
    union
    {
        alignas(kInstanceBlockAlignment) std::byte m_inline[kInstanceInlineBytes];
        std::byte* m_heap;
    };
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
