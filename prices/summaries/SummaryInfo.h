#pragma once
// The deal summary of one instrument as a session keeps it: the summary the
// server pushed last and, per side and for the instrument's prices, when the
// figures last changed, for the cells that highlight a change. Window thread
// only.

#include "actions/DealSummary.h"
#include "session/InstrumentSummary.h"

#include <memory>

class CSummaryInfo : public Zentry::ServerConnection::IInstrumentSummary
{
public:
    // The summary becomes the current one.
    void Record(const CDealSummary& summary) override;
    // A copy of the current summary; null before the first one.
    std::unique_ptr<CDealSummary> CopyCurrentSummary() const override;
    // After a summary was recorded: the sides and prices whose figures
    // differ from the previous summary take the current summary's creation
    // time as their change time. While the session's prices are still being
    // loaded, or without a previous summary, nothing counts as changed.
    void Refresh(const CDealSummary* previous, bool pricesLoaded) override;

    const CDealSummary* GetCurrent() const noexcept { return m_current.get(); }
    // When side 1 or 2 (any other value: the instrument's prices) last
    // changed; an empty time when never.
    const CSystemTime& GetChangeTime(int side) const noexcept;

private:
    std::unique_ptr<CDealSummary> m_current;
    CSystemTime m_bidChanged;
    CSystemTime m_askChanged;
    CSystemTime m_pricesChanged;
};
