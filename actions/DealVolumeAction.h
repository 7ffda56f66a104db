#pragma once
// A volume deal against the best prices of an instrument: how much, at what
// price, on which side, on whose instruction; with the find-best-single-deal
// flag, one deal with the best single price.

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"
#include "foundation/DiscriminatedRational.h"
#include "records/ActionTarget.h"
#include "records/AttribValsCollection.h"
#include "records/InstLocator.h"
#include "records/PriceLocator.h"

class CDealVolumeAction : public CActionVisitorImpl<CDealVolumeAction, CLoggingAction>
{
public:
    using CPrice = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>;
    using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;

    static constexpr ActionTypeCode kTypeCode = 0x800008;
    static constexpr uint8_t kVersion = 3;
    // Deal flags.
    static constexpr uint32_t FindBestSingleDeal = 0x1;

    CDealVolumeAction() : CActionVisitorImpl(kTypeCode) {}
    CDealVolumeAction(const CDealVolumeAction&) = default;

    // "Find Best Single Deal" with the flag, else "Deal Volume".
    const wchar_t* GetName() const override;
    CEngineId GetEngineId() const override { return m_engineId; }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    // Version 3: base part, quantity, price, instrument, engine id, side,
    // flags, instructing party, attribute values, then reserved values (0,
    // 0/1, 0).
    bool Serialise(CBlobField& blob) const override;
    // The side is taken only when everything else was read.
    bool Deserialise(CBlobField& blob) override;
    // "DEALBEST" with the flag, else "DEALVOL": "INSTRUCTEDBY", "INSTRUMENT"
    // with "BidAsk", "DEALINFO" with the price (a bid's sign reversed), the
    // quantity and the attribute values, then "EngineID".
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    const CQuantity& GetQuantity() const noexcept { return m_quantity; }
    void SetQuantity(const CQuantity& quantity) noexcept { m_quantity = quantity; }
    const CPrice& GetPrice() const noexcept { return m_price; }
    void SetPrice(const CPrice& price) noexcept { m_price = price; }
    const CInstLocator& GetInstrument() const noexcept { return m_instrument; }
    void SetInstrument(const CInstLocator& instrument) noexcept { m_instrument = instrument; }
    void SetEngineId(CEngineId engineId) noexcept { m_engineId = engineId; }
    // 0 undefined, 1 bid, 2 ask, 3 bid and ask.
    uint8_t GetSide() const noexcept { return m_side; }
    void SetSide(uint8_t side) noexcept { m_side = side; }
    uint32_t GetDealFlags() const noexcept { return m_flags; }
    void SetDealFlags(uint32_t flags) noexcept { m_flags = flags; }
    const CActionTarget& GetInstructedBy() const noexcept { return m_instructedBy; }
    void SetInstructedBy(const CActionTarget& target) noexcept { m_instructedBy = target; }
    const PrcFmt::CAttribValsCollection& GetAttributeValues() const noexcept { return m_attributeValues; }
    void SetAttributeValues(const PrcFmt::CAttribValsCollection& values) { m_attributeValues = values; }

private:
    bool FindsBestSingleDeal() const noexcept { return (m_flags & FindBestSingleDeal) != 0; }

    CQuantity m_quantity;
    CPrice m_price;
    CInstLocator m_instrument;
    CEngineId m_engineId;
    uint8_t m_side = 0;
    uint32_t m_flags = 0;
    CActionTarget m_instructedBy;
    PrcFmt::CAttribValsCollection m_attributeValues;
};
