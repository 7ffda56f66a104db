#pragma once
// 3/88: a market event that fired on the trading server, pushed whole to
// every connected client. The client never sends it; the session applies
// the event (instrument states, a new trading day, implied prices) before
// its subscribers hear of it.
//
// Body: one section holding the version byte 1 and the event's own section.
// A copy of the package shares the event.

#include "packages/MarketEventPackages.h"

#include <cstdint>

class CFireMarketEventPackage : public CMarketEventPackage<CFireMarketEventPackage, 88>
{
public:
    explicit CFireMarketEventPackage(CMarketEventPtr event) noexcept : m_event(std::move(event)) {}
    // Throws XBadPackageData for a body that cannot be read.
    CFireMarketEventPackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                            const int32_t& encoding)
    {
        ReadBody(data, length, serializers, encoding);
    }

    const CMarketEventPtr& GetMarketEvent() const noexcept { return m_event; }

protected:
    uint32_t GetPayloadSize(const CBlobField& blob) const override;
    // Nothing is written without an event.
    bool WritePayload(CBlobField& blob) const override;
    bool ReadPayload(CBlobField& blob) override;

private:
    CMarketEventPtr m_event;
};
