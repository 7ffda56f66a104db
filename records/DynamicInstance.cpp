#include "records/DynamicInstance.h"

#include "records/DynamicExceptions.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace DynamicStructures::impl
{
namespace
{
using CPlace = CFactory::CPlace;

constexpr std::align_val_t kBlockAlignment{kInstanceBlockAlignment};

size_t PresenceBytes(size_t count) noexcept
{
    return (count + 63) / 64 * sizeof(uint64_t);
}

CMember*& SeparateAt(std::byte* block, const CPlace& place) noexcept
{
    return *std::launder(reinterpret_cast<CMember**>(block + place.offset));
}

// What a moved-out instance refers to: a factory without members, so the
// instance has none (as if it had been made empty).
const CFactory& MovedOutFactory()
{
    static const CFactory* const factory = [] {
        auto* empty = new CFactory(L"moved out");
        CFactory::CBuilder builder;
        empty->Finalise(builder);
        return empty;
    }();
    return *factory;
}

void DestroyMember(const CPlace& place, CMember* member) noexcept
{
    if (place.separate)
        delete member;
    else
        member->~CMember();
}
}

CInstanceBase::CInstanceBase(const CFactory& factory) : m_factory(&factory)
{
    factory.RequireFinalised();
    MovedOutFactory(); // made here, where failing may throw, not in a move
    Construct(nullptr);
}

CInstanceBase::CInstanceBase(const CInstanceBase& other) : m_factory(other.m_factory)
{
    Construct(&other);
}

CInstanceBase::CInstanceBase(CInstanceBase&& other) noexcept : m_factory(other.m_factory)
{
    TakeFrom(other);
}

CInstanceBase& CInstanceBase::operator=(const CInstanceBase& other)
{
    if (this != &other)
    {
        CInstanceBase copy(other);
        Destroy();
        m_factory = copy.m_factory;
        TakeFrom(copy);
    }
    return *this;
}

CInstanceBase& CInstanceBase::operator=(CInstanceBase&& other) noexcept
{
    if (this != &other)
    {
        Destroy();
        m_factory = other.m_factory;
        TakeFrom(other);
    }
    return *this;
}

CInstanceBase::~CInstanceBase()
{
    Destroy();
}

void CInstanceBase::MarkPresent(size_t index, bool present) noexcept
{
    uint64_t& word = PresenceWords()[index / 64];
    const uint64_t bit = uint64_t{1} << (index % 64);
    word = present ? word | bit : word & ~bit;
}

CMember* CInstanceBase::MemberAt(size_t index) const noexcept
{
    if (!Block() || !IsPresent(index))
        return nullptr;
    const CPlace& place = m_factory->GetPlaces()[index];
    if (place.separate)
        return SeparateAt(Block(), place);
    return std::launder(reinterpret_cast<CMember*>(Block() + place.offset + place.shift));
}

void CInstanceBase::Construct(const CInstanceBase* source)
{
    const std::vector<CPlace>& places = m_factory->GetPlaces();
    std::byte* block = m_inline;
    if (!m_factory->IsBlockInline())
        block = m_heap = static_cast<std::byte*>(::operator new(m_factory->GetBlockSize(), kBlockAlignment));
    std::memset(block, 0, PresenceBytes(places.size()));
    size_t made = 0;
    try
    {
        for (; made < places.size(); ++made)
        {
            const CPlace& place = places[made];
            const CMember* from = source ? source->MemberAt(made) : nullptr;
            if (source ? !from : place.info->IsOptional())
                continue;
            if (place.separate)
                SeparateAt(block, place) = (from ? place.info->Copy(*from) : place.info->Create()).release();
            else if (from)
                place.info->CopyAt(block + place.offset, *from);
            else
                place.info->CreateAt(block + place.offset);
            MarkPresent(made, true);
        }
    }
    catch (...)
    {
        while (made > 0)
        {
            --made;
            if (CMember* member = MemberAt(made))
                DestroyMember(places[made], member);
        }
        if (block != m_inline)
            ::operator delete(block, kBlockAlignment);
        throw;
    }
}

void CInstanceBase::TakeFrom(CInstanceBase& other) noexcept
{
    if (!m_factory->IsBlockInline())
        m_heap = other.m_heap;
    else
    {
        const std::vector<CPlace>& places = m_factory->GetPlaces();
        std::memcpy(m_inline, other.m_inline, PresenceBytes(places.size()));
        for (size_t index = 0; index < places.size(); ++index)
        {
            CMember* member = other.MemberAt(index);
            if (!member)
                continue;
            const CPlace& place = places[index];
            if (place.separate)
                SeparateAt(m_inline, place) = member; // the heap object changes owner
            else
            {
                place.info->MoveAt(m_inline + place.offset, *member);
                member->~CMember();
            }
        }
    }
    // The other is left without members.
    other.m_factory = &MovedOutFactory();
}

void CInstanceBase::Destroy() noexcept
{
    std::byte* block = Block();
    if (!block)
        return;
    const std::vector<CPlace>& places = m_factory->GetPlaces();
    for (size_t index = 0; index < places.size(); ++index)
    {
        if (CMember* member = MemberAt(index))
            DestroyMember(places[index], member);
    }
    if (block != m_inline)
    {
        ::operator delete(block, kBlockAlignment);
        m_heap = nullptr;
    }
}

CInstanceBase::const_iterator CInstanceBase::begin() const noexcept
{
    return const_iterator(this, 0);
}

CInstanceBase::const_iterator CInstanceBase::end() const noexcept
{
    return const_iterator(this, size());
}

size_t CInstanceBase::size() const noexcept
{
    // A moved-out heap block instance walks no slot.
    return Block() ? m_factory->GetPlaces().size() : 0;
}

ptrdiff_t CInstanceBase::FindPlace(MemberNumber number) const noexcept
{
    const std::vector<CPlace>& places = m_factory->GetPlaces();
    const auto found = std::lower_bound(places.begin(), places.end(), number,
                                        [](const CPlace& place, MemberNumber n) { return place.number < n; });
    return found != places.end() && found->number == number && Block() ? found - places.begin() : -1;
}

const CMember* CInstanceBase::FindMember(MemberNumber number) const noexcept
{
    const ptrdiff_t index = FindPlace(number);
    return index < 0 ? nullptr : MemberAt(static_cast<size_t>(index));
}

CMember* CInstanceBase::GetMember(MemberNumber number) noexcept
{
    const ptrdiff_t index = FindPlace(number);
    return index < 0 ? nullptr : MemberAt(static_cast<size_t>(index));
}

void CInstanceBase::Replace(size_t index, const CMember* value)
{
    const CPlace& place = m_factory->GetPlaces()[index];
    CMember* present = MemberAt(index);
    if (place.separate)
    {
        std::unique_ptr<CMember> fresh = value ? place.info->Copy(*value) : place.info->Create();
        delete present;
        SeparateAt(Block(), place) = fresh.release();
        MarkPresent(index, true);
        return;
    }
    std::byte* where = Block() + place.offset;
    if (!present)
    {
        if (value)
            place.info->CopyAt(where, *value);
        else
            place.info->CreateAt(where);
        MarkPresent(index, true);
        return;
    }
    // The value may be the present member itself: make the new one aside
    // first, so a failure leaves the present member as it was.
    std::unique_ptr<CMember> fresh = value ? place.info->Copy(*value) : place.info->Create();
    present->~CMember();
    place.info->MoveAt(where, *fresh);
}

void CInstanceBase::AddMember(MemberNumber number)
{
    m_factory->GetOptionalMemberInfo(number);
    const ptrdiff_t index = FindPlace(number);
    if (index < 0)
        throw XMemberNotPresent();
    Replace(static_cast<size_t>(index), nullptr);
}

void CInstanceBase::AddMember(MemberNumber number, const CMember& value)
{
    m_factory->GetOptionalMemberInfo(number);
    const ptrdiff_t index = FindPlace(number);
    if (index < 0)
        throw XMemberNotPresent();
    Replace(static_cast<size_t>(index), &value);
}

void CInstanceBase::RemoveMember(MemberNumber number)
{
    m_factory->GetOptionalMemberInfo(number);
    const ptrdiff_t index = FindPlace(number);
    if (index < 0)
        throw XMemberNotPresent();
    if (CMember* member = MemberAt(static_cast<size_t>(index)))
    {
        DestroyMember(m_factory->GetPlaces()[static_cast<size_t>(index)], member);
        MarkPresent(static_cast<size_t>(index), false);
    }
}
}
