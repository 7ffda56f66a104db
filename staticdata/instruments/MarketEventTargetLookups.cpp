#include "staticdata/instruments/MarketEventTargetLookups.h"

#include "packages/MarketEvent.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeSequential.h"

namespace
{
void AddLocatorsOfGroupMember(const CInstCollection& collection, uint32_t instrumentId,
                              CMarketEventTargets::CInstruments& locators)
{
    const CInstTypeBase* instrument = collection.FindInstrument(instrumentId);
    if (!instrument)
        return;
    switch (instrument->GetKind())
    {
    case CInstTypeBase::KindAtomic:
    case CInstTypeBase::KindCombination:
        locators.insert(ReduceLocator(CInstLocator(instrumentId, 0, 0, 0, 0)));
        break;
    case CInstTypeBase::KindSequential:
    {
        const auto& sequential = static_cast<const CInstTypeSequential&>(*instrument);
        for (size_t i = 0; i < sequential.GetSequenceAdaptorCount(); ++i)
            locators.insert(ReduceLocator(CInstLocator(instrumentId, CInstLocator::Sequence,
                                                       static_cast<uint32_t>(sequential.GetSequenceAdaptor(i)->GetSequenceId()),
                                                       0, 0)));
        break;
    }
    default: break;
    }
}

// Appends a name and cuts the text once it passes the maximum; true when
// the text was cut.
bool AppendTargetName(std::wstring& text, const std::wstring& name, size_t separatorAfter, size_t maximumLength)
{
    if (!name.empty())
    {
        if (text.size() > separatorAfter)
            text += L", ";
        text += name;
    }
    if (text.size() <= maximumLength)
        return false;
    text.resize(maximumLength < 3 ? 0 : maximumLength - 3);
    text += L"...";
    return true;
}
}

CMarketEventTargets::CInstruments ExpandToLocators(const CMarketEventTargets& targets,
                                                  const CInstCollection& collection)
{
    switch (targets.GetKind())
    {
    case CMarketEventTargets::KindGroups:
    {
        CMarketEventTargets::CInstruments locators;
        const CInstGroupCollection& groups = collection.GetInstrumentGroups();
        for (const GUID& guid : targets.GetGroups())
            for (int32_t id : groups.GetGroupInstrumentsByGuid(guid, CInstGroupCollection::OrderListed))
                AddLocatorsOfGroupMember(collection, static_cast<uint32_t>(id), locators);
        return locators;
    }
    case CMarketEventTargets::KindInstruments: return targets.GetInstruments();
    default: return {};
    }
}

std::wstring DescribeTargets(const CMarketEvent& event, const CInstCollection& collection, size_t maximumLength)
{
    const CMarketEventTargets& targets = event.GetTargets();
    switch (targets.GetKind())
    {
    case CMarketEventTargets::KindInstruments:
    {
        const std::wstring lead = L"Instruments - ";
        std::wstring text = lead;
        for (const CInstLocator& locator : targets.GetInstruments())
        {
            std::wstring name;
            collection.GetInstrumentName(locator, name);
            if (locator.HasSequence())
                name += L" " + collection.GetSequenceName(locator.GetFirstSequenceId());
            if (AppendTargetName(text, name, lead.size() + 1, maximumLength))
                break;
        }
        return text;
    }
    case CMarketEventTargets::KindGroups:
    {
        const std::wstring lead = L"Groups - ";
        std::wstring text = lead;
        for (const GUID& guid : targets.GetGroups())
        {
            const InstrumentGroups::CInstrumentGroup* group = collection.GetInstrumentGroups().FindGroup(guid);
            if (AppendTargetName(text, group ? group->GetName() : std::wstring(), lead.size() + 1, maximumLength))
                break;
        }
        return text;
    }
    default: return std::wstring();
    }
}
