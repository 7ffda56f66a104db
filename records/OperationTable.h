#pragma once
// Generic operations over the dynamic members of a record: tables of handlers
// by member number, finalised once against the record type's factory. A
// handler returns 1 to go on with the next member; any other value stops the
// walk. Results travel through the untyped argument.

#include "records/DynamicMember.h"

#include <cstdint>
#include <map>

namespace DynamicStructures
{
class CFactory;
namespace impl
{
class CInstanceBase;
}

// The status a handler returns to go on with the next member.
inline constexpr uint32_t kContinueWalk = 1;

using PresentMemberHandler = uint32_t (*)(MemberNumber number, CMember& member, void* argument);
using AbsentMemberHandler = uint32_t (*)(MemberNumber number, void* argument);

class COperationTable
{
public:
    class CBuilder
    {
    public:
        CBuilder() = default;
        CBuilder(const CBuilder&) = delete;
        CBuilder& operator=(const CBuilder&) = delete;

        // Each throws XOperationBuilderAlreadyFinalised once the builder has
        // finalised a table. A number that already has a handler keeps it.
        void SetHandler(MemberNumber number, PresentMemberHandler handler);
        void SetAbsentHandler(MemberNumber number, AbsentMemberHandler handler);
        void SetDefaultHandler(PresentMemberHandler handler);
        void SetDefaultAbsentHandler(AbsentMemberHandler handler);

        bool IsUsed() const noexcept { return m_used; }

    private:
        friend class COperationTable;
        void RequireUnused() const;

        std::map<MemberNumber, PresentMemberHandler> m_present;
        std::map<MemberNumber, AbsentMemberHandler> m_absent;
        PresentMemberHandler m_defaultPresent = nullptr;
        AbsentMemberHandler m_defaultAbsent = nullptr;
        bool m_used = false;
    };

    COperationTable() = default;
    COperationTable(const COperationTable&) = delete;
    COperationTable& operator=(const COperationTable&) = delete;

    // Checks that every member of the factory has its handlers (or defaults)
    // and takes the builder's handlers. Throws XOperationAlreadyFinalised,
    // XMissingGenericOperation or XFactoryNotFinalised, changing nothing then.
    void Finalise(CBuilder& builder, const CFactory& factory);
    bool IsFinalised() const noexcept { return m_finalised; }

    // Walks the instance's members in ascending member number. Throws
    // XOperationNotFinalised before finalisation.
    void operator()(impl::CInstanceBase& instance, void* argument) const;
    // The same walk over an instance that the handlers must not change (the
    // write and measure passes): the handlers receive its members as they are.
    void operator()(const impl::CInstanceBase& instance, void* argument) const;

private:
    std::map<MemberNumber, PresentMemberHandler> m_present;
    std::map<MemberNumber, AbsentMemberHandler> m_absent;
    PresentMemberHandler m_defaultPresent = nullptr;
    AbsentMemberHandler m_defaultAbsent = nullptr;
    const CFactory* m_factory = nullptr;
    bool m_finalised = false;
};
}
