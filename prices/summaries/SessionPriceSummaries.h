#pragma once
// A session's price summaries: one CPriceSummary for each instrument that a
// window observes, filled from the instrument's price list when the
// instrument is added and kept current from the session's price changes.
// While disabled (the session's prices are being loaded) price changes are
// not applied; the session adds its observed instruments again afterwards.
// Window thread only.

#include "prices/summaries/PriceSummary.h"
#include "session/SessionCaches.h"

#include <map>
#include <memory>

class CSessionPriceSummaries : public Zentry::ServerConnection::ISessionPriceSummaries
{
public:
    void Reset() override;
    void Enable(bool enabled) override { m_enabled = enabled; }
    // Every summary counts the trader's prices as the user's own from now on.
    void SetTraderFilter(const CUserId& trader) override;
    // The instrument's summary made afresh from its price list in the
    // registry (the asks, then the bids); a registry other than the
    // session's price record registry gives an empty summary.
    void AddInstrument(const CInstLocator& instrument, const Zentry::ServerConnection::IZQRecordReg& registry) override;
    void RemoveInstrument(const CInstLocator& instrument) override;
    void UpdatePrice(const CZQRecord& record) override;
    void ReplacePrice(const CZQRecord& previous, const CZQRecord& record) override;
    void RemovePrice(const CZQRecord& record) override;
    const CPriceSummary* GetSummary(const CInstLocator& instrument) const override;

    bool IsEnabled() const noexcept { return m_enabled; }

private:
    CPriceSummary* Find(const CInstLocator& instrument);

    std::map<CInstLocator, std::unique_ptr<CPriceSummary>> m_summaries;
    CUserId m_trader;
    bool m_enabled = true;
};
