#pragma once
// The break of a spread deal into two leg deals.

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"
#include "records/DealLocator.h"
#include "records/SpreadBreakLeg.h"

class CDealSpreadBreakAction : public CActionVisitorImpl<CDealSpreadBreakAction, CLoggingAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x80000e;
    static constexpr uint8_t kVersion = 2;

    CDealSpreadBreakAction() : CActionVisitorImpl(kTypeCode) {}
    CDealSpreadBreakAction(const CDealKey& deal, const CSpreadBreakLeg& firstLeg, const CSpreadBreakLeg& secondLeg)
        : CActionVisitorImpl(kTypeCode), m_deal(deal), m_firstLeg(firstLeg), m_secondLeg(secondLeg)
    {
    }
    CDealSpreadBreakAction(const CDealSpreadBreakAction&) = default;

    const wchar_t* GetName() const override { return L"Deal Spread Break"; }
    CEngineId GetEngineId() const override { return CEngineId(); }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    // Version 2: base part, deal, both legs in their own form.
    bool Serialise(CBlobField& blob) const override;
    // A version-1 blob carries each leg bare (instrument, price, flags).
    bool Deserialise(CBlobField& blob) override;
    // "SPREADBREAK" with "BrokerServerId" and "DealId", then a "LEG" per leg.
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    const CDealKey& GetDeal() const noexcept { return m_deal; }
    const CSpreadBreakLeg& GetFirstLeg() const noexcept { return m_firstLeg; }
    const CSpreadBreakLeg& GetSecondLeg() const noexcept { return m_secondLeg; }

private:
    CDealKey m_deal;
    CSpreadBreakLeg m_firstLeg;
    CSpreadBreakLeg m_secondLeg;
};

// The "LEG" element of one leg: its price, quantity, flags, deal flags and
// date, "INSTRUMENT", the parties' companies, traders, users, brokers and
// accounts (aggressor first), the initiator's action, its attribute values
// and its "ANNOTATIONS"; optional members only when present.
std::unique_ptr<CXmlElement> CreateLegElement(const CSpreadBreakLeg& leg, const CIDAndLocatorResolutionDB& naming);
