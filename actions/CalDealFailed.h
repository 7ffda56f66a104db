#pragma once
// The failure the server returns when an implied price could not be dealt:
// the implied price and whether it was the user's own.

#include "actions/FailedActionResult.h"
#include "records/PriceLocator.h"

namespace DuviZode
{
class CCalDealFailed : public CFailedActionResult
{
public:
    static const GUID kTypeId;
    static constexpr uint8_t kVersion = 0;

    // "An implied price could not be dealt."
    CCalDealFailed();

    GUID GetTypeId() const override;
    std::unique_ptr<CResultData> Clone() const override;
    // A section: version 0 (any accepted), the failure's section, the price
    // locator, the own-party flag as a 32-bit value.
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;
    // The failure's attributes, "OrderID", "EngineID" and "OwnParty".
    void WriteLogAttributes(CXmlElement& element) const override;

    const CPriceLocator& GetPriceLocator() const noexcept { return m_price; }
    void SetPriceLocator(const CPriceLocator& price) noexcept { m_price = price; }
    bool IsOwnParty() const noexcept { return m_ownParty; }
    void SetOwnParty(bool ownParty) noexcept { m_ownParty = ownParty; }

private:
    CPriceLocator m_price;
    bool m_ownParty = false;
};
}
