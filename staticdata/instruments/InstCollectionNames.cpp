// The names the collection composes for instruments and locators: the
// instrument's name, then for a sequential locator its period text in item
// names or, at a given time, in the names of the tenors that name the periods.

#include "staticdata/instruments/InstCollection.h"

#include "staticdata/instruments/InstTypeSequential.h"

namespace
{
bool HasPeriod(const CInstLocator& locator) noexcept
{
    return (locator.GetFlags() & CInstLocator::PeriodMask) != 0;
}
}

bool CInstCollection::GetInstrumentText(const CInstLocator& locator, std::wstring& out) const
{
    const CInstTypeBase* instrument = FindInstrument(locator.GetInstrumentId());
    if (!instrument)
        return false;
    out = instrument->GetCode();
    return true;
}

bool CInstCollection::GetInstrumentName(const CInstLocator& locator, std::wstring& out) const
{
    const CInstTypeBase* instrument = FindInstrument(locator.GetInstrumentId());
    if (!instrument)
        return false;
    out = instrument->GetName();
    return true;
}

std::wstring CInstCollection::GetUnitCode(const CInstLocator& locator) const
{
    std::wstring code;
    GetUnitCode(locator, code);
    return code;
}

bool CInstCollection::GetUnitCode(const CInstLocator& locator, std::wstring& out) const
{
    const CInstTypeBase* instrument = FindInstrument(locator.GetInstrumentId());
    const CUnit* unit = instrument ? FindUnit(instrument->GetUnitId()) : nullptr;
    if (!unit)
        return false;
    out = unit->GetCode();
    return true;
}

bool CInstCollection::GetUnitName(const CInstLocator& locator, std::wstring& out) const
{
    const CInstTypeBase* instrument = FindInstrument(locator.GetInstrumentId());
    const CUnit* unit = instrument ? FindUnit(instrument->GetUnitId()) : nullptr;
    if (!unit)
        return false;
    out = unit->GetName();
    return true;
}

std::wstring CInstCollection::GetSequenceName(uint32_t sequenceId) const
{
    const CSequence* sequence = FindSequence(sequenceId);
    return sequence ? sequence->GetName() : std::wstring();
}

bool CInstCollection::GetSequenceItemName(const CInstLocator& locator, uint32_t itemId, std::wstring& out) const
{
    const CInstTypeBase* instrument = FindInstrument(locator.GetInstrumentId());
    if (!instrument)
        return false;
    if (instrument->GetKind() != CInstTypeBase::KindSequential)
    {
        out.clear();
        return true;
    }
    const auto& sequential = static_cast<const CInstTypeSequential&>(*instrument);
    const uint32_t sequenceId = locator.GetFirstSequenceId();
    if (!sequential.FindSequenceAdaptor(static_cast<int32_t>(sequenceId)))
        return true;
    if (const CSequenceItem* item = FindSequenceItem(sequenceId, itemId))
        out = item->GetName();
    return true;
}

bool CInstCollection::GetFirstItemName(const CInstLocator& locator, std::wstring& out) const
{
    return GetSequenceItemName(locator, locator.GetFirstItemId(), out);
}

bool CInstCollection::GetSecondItemName(const CInstLocator& locator, std::wstring& out) const
{
    return GetSequenceItemName(locator, locator.GetSecondItemId(), out);
}

bool CInstCollection::GetSequenceItemNameAt(uint32_t sequenceId, uint32_t itemId, const CSystemTime& time,
                                            std::wstring& out) const
{
    const CSequence* sequence = FindSequence(sequenceId);
    if (!sequence)
    {
        out.clear();
        return false;
    }
    if (const CTenorList::CTenor* tenor = sequence->FindTenor(itemId, time))
        out = tenor->name;
    else if (const CSequenceItem* item = sequence->GetItems().FindItem(itemId))
        out = item->GetName();
    else
        out.clear();
    return true;
}

bool CInstCollection::GetFirstItemNameAt(const CInstLocator& locator, const CSystemTime& time,
                                         std::wstring& out) const
{
    if (!HasPeriod(locator))
    {
        out.clear();
        return true;
    }
    return GetSequenceItemNameAt(locator.GetFirstSequenceId(), locator.GetFirstItemId(), time, out);
}

bool CInstCollection::GetSecondItemNameAt(const CInstLocator& locator, const CSystemTime& time,
                                          std::wstring& out) const
{
    if (!HasPeriod(locator))
    {
        out.clear();
        return true;
    }
    return GetSequenceItemNameAt(locator.GetFirstSequenceId(), locator.GetSecondItemId(), time, out);
}

std::wstring CInstCollection::ComposePeriodText(const CInstLocator& locator, const std::wstring& first,
                                                const std::wstring& second)
{
    const uint32_t flags = locator.GetFlags();
    if (flags & CInstLocator::SinglePeriod)
        return first;
    if (flags & CInstLocator::PeriodPair)
        return first + L" x " + second;
    if (flags & CInstLocator::PeriodRange)
        return first + L" - " + second;
    return std::wstring();
}

std::wstring CInstCollection::GetPeriodText(const CInstLocator& locator) const
{
    std::wstring first;
    std::wstring second;
    GetFirstItemName(locator, first);
    GetSecondItemName(locator, second);
    return ComposePeriodText(locator, first, second);
}

std::wstring CInstCollection::GetPeriodTextAt(const CInstLocator& locator, const CSystemTime& time) const
{
    std::wstring first;
    std::wstring second;
    GetFirstItemNameAt(locator, time, first);
    GetSecondItemNameAt(locator, time, second);
    return ComposePeriodText(locator, first, second);
}

bool CInstCollection::GetLocatorName(const CInstLocator& locator, std::wstring& out) const
{
    const bool known = GetInstrumentName(locator, out);
    if (HasPeriod(locator))
        out += L' ' + GetPeriodText(locator);
    return known;
}

bool CInstCollection::GetLocatorNameAt(const CInstLocator& locator, const CSystemTime& time,
                                       std::wstring& out) const
{
    const bool known = GetInstrumentName(locator, out);
    if (HasPeriod(locator))
        out += L' ' + GetPeriodTextAt(locator, time);
    return known;
}

bool CInstCollection::GetLocatorDisplayName(const CInstLocator& locator, const CSystemTime& time,
                                            std::wstring& out) const
{
    if (!GetLocatorNameAt(locator, time, out))
        return false;
    if (!HasPeriod(locator))
        return true;
    const CSequence* sequence = FindSequence(locator.GetFirstSequenceId());
    if (!sequence)
        return true;
    if (!sequence->FindTenor(locator.GetFirstItemId(), time) && !sequence->FindTenor(locator.GetSecondItemId(), time))
        return true;
    // A tenor named a period: the plain item names follow in parentheses.
    out += L" (" + GetPeriodText(locator) + L')';
    return true;
}

bool CInstCollection::GetLocatorDisplayName(const CInstLocator& locator, std::wstring& out) const
{
    return GetLocatorDisplayName(locator, CSystemTime::Now(), out);
}
