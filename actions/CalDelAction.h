#pragma once
// The server announces that it deleted an implied price it calculated: which
// price, on whose instruction, when, and why (an order state code, 57007
// "Cancelled" by default).

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"
#include "foundation/SystemTime.h"
#include "records/ActionTarget.h"
#include "records/PriceLocator.h"

namespace DuviZode
{
class CCalDelAction : public CActionVisitorImpl<CCalDelAction, CLoggingAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x80000c;
    static constexpr uint8_t kVersion = 1;

    // Locator (0, 0), target 0, time now (UTC), code 57007.
    CCalDelAction();
    CCalDelAction(const CCalDelAction& other) = default;

    const wchar_t* GetName() const override { return L"Implied Price Delete"; }
    // The engine of the deleted price's locator.
    CEngineId GetEngineId() const override { return m_price.GetEngineId(); }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    // A section: version 1, the base part, the code, the price locator, the
    // action target and the time (UTC); the code must lie in 1 to 57010.
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;
    // "CALDEL": "OLDPRICE", "INSTRUCTEDBY", then "EngineID".
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    int32_t GetReasonCode() const noexcept { return m_code; }
    void SetReasonCode(int32_t code) noexcept { m_code = code; }
    const CPriceLocator& GetPriceLocator() const noexcept { return m_price; }
    void SetPriceLocator(const CPriceLocator& price) noexcept { m_price = price; }
    const CActionTarget& GetTarget() const noexcept { return m_target; }
    void SetTarget(const CActionTarget& target) noexcept { m_target = target; }
    const CSystemTime& GetTime() const noexcept { return m_time; }
    void SetTime(const CSystemTime& time) noexcept { m_time = time; }

private:
    int32_t m_code;
    CPriceLocator m_price;
    CActionTarget m_target;
    CSystemTime m_time;
};
}
