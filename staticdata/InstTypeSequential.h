#pragma once
// An instrument traded per period of its sequences (kind 300): one sequence
// adaptor per sequence it trades on.

#include "staticdata/InstTypeBase.h"
#include "staticdata/SequenceAdaptor.h"

#include <memory>
#include <vector>

class CInstTypeSequential : public CInstTypeBase
{
public:
    CInstTypeSequential(uint32_t instrumentId, std::wstring code, std::wstring name)
        : CInstTypeBase(KindSequential, instrumentId, std::move(code), std::move(name))
    {
    }
    const wchar_t* GetTypeName() const noexcept override { return GetInstrumentTypeName(KindSequential); }

    // The adaptor at the index; null beyond the end.
    const CSequenceAdaptor* GetSequenceAdaptor(size_t index) const noexcept;
    // The adaptor of the sequence; null when the instrument has none for it.
    const CSequenceAdaptor* FindSequenceAdaptor(int32_t sequenceId) const noexcept;
    // Appends the adaptor; false (nothing kept) for a sequence that already
    // has one.
    bool AddSequenceAdaptor(const CSequenceAdaptor& adaptor);
    size_t GetSequenceAdaptorCount() const noexcept { return m_adaptors.size(); }

private:
    std::vector<CSequenceAdaptor> m_adaptors;
};
