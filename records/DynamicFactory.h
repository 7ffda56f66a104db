#pragma once
// The member factory of one record type: which member kinds exist, by member
// number, and whether each is mandatory. It is filled through its builder and
// finalised exactly once at start-up; it never changes afterwards.

#include "records/DynamicMember.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DynamicStructures
{
// An instance keeps its member block inside itself when the block fits in
// this many bytes (the price record's members do), else in one allocation.
inline constexpr size_t kInstanceInlineBytes = 64;
inline constexpr size_t kInstanceBlockAlignment = alignof(void*);

class CFactory
{
public:
    using MemberMap = std::map<MemberNumber, std::unique_ptr<CMemberInfo>>;

    // Where an instance keeps one member. The block of an instance starts
    // with the presence bits (one a member, in 64-bit words), followed by a
    // place for each member: the member itself when it can be placed, else
    // the pointer to a heap object of its own.
    struct CPlace
    {
        MemberNumber number;
        const CMemberInfo* info;
        uint32_t offset;   // of the place in the block
        int32_t shift;     // from a placed member's place to its CMember part
        bool separate;     // the place holds a pointer
    };

    class CBuilder
    {
    public:
        CBuilder() = default;
        CBuilder(const CBuilder&) = delete;
        CBuilder& operator=(const CBuilder&) = delete;

        // Registers member kind T under the number; a number registered a
        // second time keeps its first description.
        template <typename T> void RegisterMember(MemberNumber number, EMemberPresence presence)
        {
            m_members.try_emplace(number, std::make_unique<impl::CMemberInfoImpl<T>>(presence));
        }

        bool IsUsed() const noexcept { return m_used; }

    private:
        friend class CFactory;
        MemberMap m_members;
        bool m_used = false;
    };

    explicit CFactory(std::wstring name = {}) : m_name(std::move(name)) {}
    CFactory(const CFactory&) = delete;
    CFactory& operator=(const CFactory&) = delete;

    // Takes the builder's members. Throws XBuilderAlreadyFinalised when the
    // builder was used before, XFactoryAlreadyFinalised when this factory was.
    void Finalise(CBuilder& builder);

    bool IsFinalised() const noexcept { return m_finalised; }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }

    // Throws XFactoryNotFinalised with this factory's name when not finalised.
    void RequireFinalised() const;

    // The description of a member; XMemberNotPresent when the factory lacks it.
    const CMemberInfo& GetMemberInfo(MemberNumber number) const;
    // As GetMemberInfo, and XAddRemoveMandatoryMember when it is not optional.
    const CMemberInfo& GetOptionalMemberInfo(MemberNumber number) const;

    size_t GetCount() const noexcept { return m_members.size(); }
    MemberMap::const_iterator begin() const noexcept { return m_members.begin(); }
    MemberMap::const_iterator end() const noexcept { return m_members.end(); }

    // The member places in ascending member number (empty until finalised),
    // the block's size and whether it fits inside the instance. Finalising
    // makes and destroys one member of each kind that can be placed.
    const std::vector<CPlace>& GetPlaces() const noexcept { return m_places; }
    size_t GetBlockSize() const noexcept { return m_blockSize; }
    bool IsBlockInline() const noexcept { return m_blockSize <= kInstanceInlineBytes; }

private:
    MemberMap m_members;
    std::vector<CPlace> m_places;
    size_t m_blockSize = 0;
    bool m_finalised = false;
    std::wstring m_name;
};
}
