#include "session/InstrumentsInvolvedCollector.h"

#include "actions/PriceMatcher.h"
#include "records/CalculatedZqRecord.h"
#include "records/DealRecord.h"
#include "records/ZQRecord.h"
#include "session/ZQRecordReg.h"

std::optional<CInstLocator>
CInstrumentsInvolvedCollector::CZQRecordRegPriceToInstrumentMapper::MapPriceToInstrument(
    const CPriceLocator& price) const
{
    if (const CZQRecord* record = m_registry.Find(price))
        return record->GetInstLocator();
    return std::nullopt;
}

CInstrumentsInvolvedCollector::CInstrumentsInvolvedCollector(std::shared_ptr<const IPriceToInstrumentMapper> mapper)
    : m_mapper(std::move(mapper))
{
}

CInstrumentsInvolvedCollector::CInstrumentsInvolvedCollector(const Zentry::ServerConnection::IZQRecordReg& registry)
    : m_mapper(std::make_shared<CZQRecordRegPriceToInstrumentMapper>(registry))
{
}

void CInstrumentsInvolvedCollector::AddPrice(const CPriceLocator& price)
{
    if (!m_mapper)
        return;
    if (const std::optional<CInstLocator> instrument = m_mapper->MapPriceToInstrument(price))
        m_instruments.insert(*instrument);
}

void CInstrumentsInvolvedCollector::Visit(CPriceInsAction& action)
{
    if (const CZQRecord* record = action.GetRecord())
        m_instruments.insert(record->GetInstLocator());
}

void CInstrumentsInvolvedCollector::Visit(CPriceDelAction& action)
{
    AddPrice(action.GetPriceLocator());
}

void CInstrumentsInvolvedCollector::Visit(CPriceUpdAction& action)
{
    AddPrice(action.GetOldPriceLocator());
}

void CInstrumentsInvolvedCollector::Visit(CDealPriceAction& action)
{
    AddPrice(action.GetPriceLocator());
}

void CInstrumentsInvolvedCollector::Visit(CDealVolumeAction& action)
{
    m_instruments.insert(action.GetInstrument());
}

void CInstrumentsInvolvedCollector::Visit(CDealConfirmAction& action)
{
    m_instruments.insert(action.GetDeal().GetInstLocator());
}

void CInstrumentsInvolvedCollector::Visit(CPriceMatcherAction& action)
{
    const CPriceMatcher& matcher = action.GetMatcher();
    if (matcher.GetFlags() & CPriceMatcher::INSTRUMENT)
        m_instruments.insert(matcher.GetInstrument());
    else
        m_unknownInstruments = true;
}

void CInstrumentsInvolvedCollector::Visit(DuviZode::CCalInsAction& action)
{
    if (const CZQRecord* record = action.GetRecord())
        m_instruments.insert(record->GetInstLocator());
}

void CInstrumentsInvolvedCollector::Visit(DuviZode::CCalDelAction& action)
{
    AddPrice(action.GetPriceLocator());
}
