#pragma once
// The summary of the deals in an instrument, as the deal summary action
// carries it. Its blob form is one section that this client keeps as bytes
// and writes back unchanged; a summary that was never read holds none and
// cannot be written.

#include "actions/BaseSummary.h"
#include "actions/OpaqueSection.h"

#include <memory>

class CBlobField;

class CDealSummary : public CBaseSummary
{
public:
    explicit CDealSummary(const CInstLocator& instrument = CInstLocator(), const void* associated = nullptr)
        : CBaseSummary(instrument, associated)
    {
    }
    CDealSummary(const CDealSummary& other) = default;
    CDealSummary& operator=(const CDealSummary& other) = default;

    std::unique_ptr<CBaseSummary> Clone() const override { return std::make_unique<CDealSummary>(*this); }

    uint32_t GetSerialisedSize(CBlobField&) const noexcept { return m_body.GetSerialisedSize(); }
    bool Serialise(CBlobField& blob) const { return m_body.Write(blob); }
    bool Deserialise(CBlobField& blob) { return m_body.Read(blob); }

    const COpaqueSection& GetBody() const noexcept { return m_body; }

private:
    COpaqueSection m_body;
};
