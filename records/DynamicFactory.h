#pragma once
// The member factory of one record type: which member kinds exist, by member
// number, and whether each is mandatory. It is filled through its builder and
// finalised exactly once at start-up; it never changes afterwards.

#include "records/DynamicMember.h"

#include <map>
#include <memory>
#include <string>

namespace DynamicStructures
{
class CFactory
{
public:
    using MemberMap = std::map<MemberNumber, std::unique_ptr<CMemberInfo>>;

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

private:
    MemberMap m_members;
    bool m_finalised = false;
    std::wstring m_name;
};
}
