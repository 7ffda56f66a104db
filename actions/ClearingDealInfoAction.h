#pragma once
// The clearing state of a deal and its clearing id.

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"
#include "records/DealLocator.h"
#include "records/DealRecord.h"

class CClearingDealInfoAction : public CActionVisitorImpl<CClearingDealInfoAction, CLoggingAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x80000f;
    static constexpr uint8_t kVersion = 1;

    CClearingDealInfoAction() : CActionVisitorImpl(kTypeCode) {}
    // state: 1 pending, 2 granted, 4 refused; any other value means not
    // cleared.
    CClearingDealInfoAction(const CDealKey& deal, uint32_t state, CDealClearingId clearingId)
        : CActionVisitorImpl(kTypeCode), m_deal(deal), m_state(state), m_clearingId(clearingId)
    {
    }
    CClearingDealInfoAction(const CClearingDealInfoAction&) = default;

    const wchar_t* GetName() const override { return L"Clearing Deal Information"; }
    CEngineId GetEngineId() const override { return CEngineId(); }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    // 26 bytes.
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    // Version 1 (no base part): deal, state, clearing id.
    bool Serialise(CBlobField& blob) const override;
    // The state is kept only when the clearing id was read too.
    bool Deserialise(CBlobField& blob) override;
    // "CLEARING_DEAL_INFO" with "DealId", "ClearingState" ("PENDING",
    // "GRANTED", "REFUSED" or "NOT CLEARED") and "ClearingId".
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    const CDealKey& GetDeal() const noexcept { return m_deal; }
    uint32_t GetClearingState() const noexcept { return m_state; }
    CDealClearingId GetClearingId() const noexcept { return m_clearingId; }

private:
    CDealKey m_deal;
    uint32_t m_state = 0;
    CDealClearingId m_clearingId;
};
