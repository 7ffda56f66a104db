#include "grid/objects/InstrumentsInGroupBuilder.h"

#include <climits>

#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstGroupCollection.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/SequenceAdaptor.h"
#include "staticdata/tradingdb/CheckPermissions.h"

CInstrumentsInGroupBuilder::CInstrumentsInGroupBuilder(const CInstCollection& collection,
                                                       const ICheckPermissions& permissions,
                                                       std::vector<CInstLocator>& output, uint32_t groupId)
    : m_collection(collection), m_groupId(groupId), m_output(output), m_permissions(permissions)
{
}

void CInstrumentsInGroupBuilder::Build(int32_t selector)
{
    m_output.clear();
    const int32_t order =
        selector == kTreeOrder ? CInstGroupCollection::OrderListed : CInstGroupCollection::OrderSorted;
    // Copied: adding instruments must not depend on the collection's ranges.
    const auto ids = m_collection.GetInstrumentGroups().GetGroupInstruments(static_cast<int32_t>(m_groupId), order);
    const std::vector<int32_t> members(ids.begin(), ids.end());
    for (int32_t id : members)
        AddInstrument(static_cast<uint32_t>(id));
}

void CInstrumentsInGroupBuilder::AddIfVisible(const CInstLocator& locator)
{
    if (m_permissions.HasInstrumentPermission(locator, kViewPermission))
        m_output.push_back(locator);
}

void CInstrumentsInGroupBuilder::AddInstrument(uint32_t instrumentId)
{
    const CInstTypeBase* instrument = m_collection.FindInstrument(instrumentId);
    if (!instrument)
        return;
    switch (instrument->GetKind())
    {
    case CInstTypeBase::KindAtomic:
    case CInstTypeBase::KindCombination: AddIfVisible(CInstLocator(instrumentId, 0, 0, 0, 0)); break;
    case CInstTypeBase::KindSequential: AddSequenceWildcards(*instrument); break;
    default: break;
    }
}

void CInstrumentsInGroupBuilder::AddSequenceWildcards(const CInstTypeBase& instrument)
{
    const auto* sequential = dynamic_cast<const CInstTypeSequential*>(&instrument);
    if (!sequential)
        return;
    struct CPeriodKind
    {
        uint32_t form;
        uint32_t flags;
        uint32_t firstItem;
        uint32_t secondItem;
    };
    static constexpr CPeriodKind kKinds[] = {
        {CSequenceAdaptor::FormSingle, 0x105, INT_MAX, 0},
        {CSequenceAdaptor::FormRange, 0x40D, INT_MAX, INT_MAX},
        {CSequenceAdaptor::FormSpread, 0x20D, INT_MAX, INT_MAX},
    };
    for (size_t i = 0; i < sequential->GetSequenceAdaptorCount(); ++i)
    {
        const CSequenceAdaptor* adaptor = sequential->GetSequenceAdaptor(i);
        if (!adaptor)
            continue;
        const auto sequence = static_cast<uint32_t>(adaptor->GetSequenceId());
        for (const CPeriodKind& kind : kKinds)
            if (adaptor->GetAllowedForms() & kind.form)
            {
                // The sequence id goes into both sequence fields.
                AddIfVisible(
                    CInstLocator(instrument.GetInstrumentId(), kind.flags, sequence, kind.firstItem, kind.secondItem));
            }
    }
}
