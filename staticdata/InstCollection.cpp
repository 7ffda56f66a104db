#include "staticdata/InstCollection.h"

#include "records/InstLocator.h"
#include "staticdata/InstTypeSequential.h"

CInstCollection::~CInstCollection() = default;

bool CInstCollection::AddSequence(std::unique_ptr<CSequence>& sequence)
{
    if (!sequence || m_sequences.count(sequence->GetSequenceId()) || m_sequenceNames.count(sequence->GetName()))
        return false;
    m_sequenceNames.insert(sequence->GetName());
    const uint32_t id = sequence->GetSequenceId();
    m_sequences.emplace(id, std::move(sequence));
    return true;
}

bool CInstCollection::AddInstrument(std::unique_ptr<CInstTypeBase>& instrument)
{
    if (!instrument || m_instruments.count(instrument->GetInstrumentId()) ||
        m_instrumentNames.count(instrument->GetName()))
        return false;
    m_instrumentNames.insert(instrument->GetName());
    const uint32_t id = instrument->GetInstrumentId();
    m_instruments.emplace(id, std::move(instrument));
    return true;
}

const CSequence* CInstCollection::FindSequence(uint32_t sequenceId) const noexcept
{
    const auto found = m_sequences.find(sequenceId);
    return found == m_sequences.end() ? nullptr : found->second.get();
}

const CInstTypeBase* CInstCollection::FindInstrument(uint32_t instrumentId) const noexcept
{
    const auto found = m_instruments.find(instrumentId);
    return found == m_instruments.end() ? nullptr : found->second.get();
}

bool CInstCollection::IsSequentialInstrument(uint32_t instrumentId) const noexcept
{
    const CInstTypeBase* instrument = FindInstrument(instrumentId);
    return instrument && instrument->GetKind() == CInstTypeBase::KindSequential;
}

void CInstCollection::VisitInstruments(const std::function<bool(const CInstTypeBase&)>& visit) const
{
    for (const auto& [id, instrument] : m_instruments)
        if (!visit(*instrument))
            return;
}

bool CInstCollection::GetInstrumentName(const CInstLocator& locator, std::wstring& out) const
{
    const CInstTypeBase* instrument = FindInstrument(locator.GetInstrumentId());
    if (!instrument)
        return false;
    out = instrument->GetName();
    return true;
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
    const CSequence* sequence = FindSequence(sequenceId);
    const CSequenceItem* item = sequence ? sequence->FindItem(itemId) : nullptr;
    if (item)
        out = item->GetName();
    return true;
}
