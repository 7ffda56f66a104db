#pragma once
// A deal on one price: which price, how much, on whose instruction.

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"
#include "foundation/DiscriminatedRational.h"
#include "records/ActionTarget.h"
#include "records/PriceLocator.h"

class CDealPriceAction : public CActionVisitorImpl<CDealPriceAction, CLoggingAction>
{
public:
    using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;

    static constexpr ActionTypeCode kTypeCode = 0x800007;
    static constexpr uint8_t kVersion = 2;

    CDealPriceAction() : CActionVisitorImpl(kTypeCode) {}
    CDealPriceAction(const CPriceLocator& price, const CQuantity& quantity, const CActionTarget& instructedBy)
        : CActionVisitorImpl(kTypeCode), m_price(price), m_quantity(quantity), m_instructedBy(instructedBy)
    {
    }
    CDealPriceAction(const CDealPriceAction&) = default;

    const wchar_t* GetName() const override { return L"Deal Price"; }
    CEngineId GetEngineId() const override { return m_price.GetEngineId(); }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    // 68 bytes.
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    // Version 2: base part, price locator, quantity, instructing party and a
    // reserved 0.
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;
    // "DEALPRICE": "INSTRUCTEDBY", "DEALINFO" (locator and quantity), then
    // "EngineID".
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    const CPriceLocator& GetPriceLocator() const noexcept { return m_price; }
    const CQuantity& GetQuantity() const noexcept { return m_quantity; }
    const CActionTarget& GetInstructedBy() const noexcept { return m_instructedBy; }

private:
    CPriceLocator m_price;
    CQuantity m_quantity;
    CActionTarget m_instructedBy;
};
