#pragma once
// A deal on an implied price as a whole: the implied price dealt on, the deal
// plan (its tree of constituent prices with the quantity to deal on each) and
// for whom the deal is made. The client builds it; the server answers a
// refusal with the implied-price deal failure.

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"
#include "foundation/DiscriminatedRational.h"
#include "records/ActionTarget.h"
#include "records/CalculatedZqRecord.h"
#include "records/DealInfoNode.h"
#include "records/PriceLocator.h"

#include <memory>

class IInstrumentPropertiesLookup;

namespace DuviZode
{
class CDealAction : public CActionVisitorImpl<CDealAction, CLoggingAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x800009;
    static constexpr uint8_t kVersion = 0;

    CDealAction();
    CDealAction(const CDealAction& other) = default;

    const wchar_t* GetName() const override { return L"Deal Implied Price"; }
    // The engine id member (0 unless set; it is not written).
    CEngineId GetEngineId() const override { return m_engineId; }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    // A section: version 0 (any read), the base part, the price locator, the
    // deal plan's root node, the action target.
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;
    // "DEALCALCULATION": the root node's "DEALINFO".
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    const CPriceLocator& GetPriceLocator() const noexcept { return m_price; }
    void SetPriceLocator(const CPriceLocator& price) noexcept { m_price = price; }
    CDealInfoNode& GetDealInfo() noexcept { return m_dealInfo; }
    const CDealInfoNode& GetDealInfo() const noexcept { return m_dealInfo; }
    const CActionTarget& GetTarget() const noexcept { return m_target; }
    void SetTarget(const CActionTarget& target) noexcept { m_target = target; }
    void SetEngineId(CEngineId id) noexcept { m_engineId = id; }

private:
    CPriceLocator m_price;
    CDealInfoNode m_dealInfo;
    CActionTarget m_target;
    CEngineId m_engineId;
};

// Fills the node from the price for the quantity: price, quantity, engine,
// instrument and side; the price locator is named when the constituent that
// led here has a deal volume of its own, when there are no instrument
// properties, or when the instrument does not let the server find the best
// single deal itself. An implied price adds its kind and one child for each
// constituent taking part in deals (with the constituent's deal volume when
// it has one, else this quantity). Constituents not yet resolved are left
// out.
void FillDealInfo(CDealInfoNode& node, const IInstrumentPropertiesLookup* properties, const CZQRecord& price,
                  const CDealInfoNode::CQuantity& quantity,
                  const CCalculatedZqRecord::CConstituent* constituent = nullptr);
// The deal action on the implied price for the quantity, for the target.
std::unique_ptr<CDealAction> MakeDealAction(const CZQRecord& impliedPrice, const CDealInfoNode::CQuantity& quantity,
                                            const IInstrumentPropertiesLookup* properties,
                                            const CActionTarget& target);
}
