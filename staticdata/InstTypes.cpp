#include "staticdata/InstTypeBase.h"
#include "staticdata/InstTypeSequential.h"

const wchar_t* GetInstrumentTypeName(int32_t kind) noexcept
{
    switch (kind)
    {
    case CInstTypeBase::KindAtomic:
        return L"Atomic Instrument";
    case CInstTypeBase::KindSequential:
        return L"Sequential Instrument";
    case CInstTypeBase::KindCombination:
        return L"Combination Instrument";
    default:
        return L"Unknown Instrument";
    }
}

const CSequenceAdaptor* CInstTypeSequential::GetSequenceAdaptor(size_t index) const noexcept
{
    return index < m_adaptors.size() ? &m_adaptors[index] : nullptr;
}

const CSequenceAdaptor* CInstTypeSequential::FindSequenceAdaptor(int32_t sequenceId) const noexcept
{
    for (const CSequenceAdaptor& adaptor : m_adaptors)
        if (adaptor.GetSequenceId() == sequenceId)
            return &adaptor;
    return nullptr;
}

bool CInstTypeSequential::AddSequenceAdaptor(const CSequenceAdaptor& adaptor)
{
    if (FindSequenceAdaptor(adaptor.GetSequenceId()))
        return false;
    m_adaptors.push_back(adaptor);
    return true;
}
