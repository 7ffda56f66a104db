#pragma once
// A generic operation over the dynamic members of two instances of one record
// type (comparison, difference): one pair handler per member number, or a
// default, finalised once against the record type's factory.

#include "records/OperationTable.h"

#include <map>

namespace DynamicStructures
{
// Either member may be null where that instance lacks the (optional) member.
using PairMemberHandler = uint32_t (*)(MemberNumber number, const CMember* first, const CMember* second,
                                       void* argument);

class CBinaryOperationTable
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
        void SetHandler(MemberNumber number, PairMemberHandler handler);
        void SetDefaultHandler(PairMemberHandler handler);

        bool IsUsed() const noexcept { return m_used; }

    private:
        friend class CBinaryOperationTable;
        void RequireUnused() const;

        std::map<MemberNumber, PairMemberHandler> m_handlers;
        PairMemberHandler m_default = nullptr;
        bool m_used = false;
    };

    CBinaryOperationTable() = default;
    CBinaryOperationTable(const CBinaryOperationTable&) = delete;
    CBinaryOperationTable& operator=(const CBinaryOperationTable&) = delete;

    // As COperationTable::Finalise, with one pair handler per member.
    void Finalise(CBuilder& builder, const CFactory& factory);
    bool IsFinalised() const noexcept { return m_finalised; }

    // Walks both instances' members together in ascending member number.
    void operator()(const impl::CInstanceBase& first, const impl::CInstanceBase& second, void* argument) const;

private:
    std::map<MemberNumber, PairMemberHandler> m_handlers;
    PairMemberHandler m_default = nullptr;
    const CFactory* m_factory = nullptr;
    bool m_finalised = false;
};
}
