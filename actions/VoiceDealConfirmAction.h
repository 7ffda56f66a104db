#pragma once
// A party's answer to a voice deal: confirm or reject the deal, with further
// attribute values and new trading accounts for the parties.

#include "actions/ActionVisitorImpl.h"
#include "actions/DealAccountOverrides.h"
#include "actions/LoggingAction.h"
#include "records/AdditionalDealInfoList.h"
#include "records/DealLocator.h"

class CVoiceDealConfirmAction : public CActionVisitorImpl<CVoiceDealConfirmAction, CLoggingAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x80000a;
    static constexpr uint8_t kVersion = 3;
    // The answering sides of the initiator-aggressor word.
    static constexpr int32_t AnswersInitiator = 0x1;
    static constexpr int32_t AnswersAggressor = 0x2;

    CVoiceDealConfirmAction() : CActionVisitorImpl(kTypeCode) {}
    CVoiceDealConfirmAction(const CDealKey& deal, int32_t initiatorAggressor, bool confirm,
                            const CAdditionalDealInfoList& information, const CDealAccountOverrides& overrides)
        : CActionVisitorImpl(kTypeCode), m_confirm(confirm), m_deal(deal), m_initiatorAggressor(initiatorAggressor),
          m_information(information), m_overrides(overrides)
    {
    }
    CVoiceDealConfirmAction(const CVoiceDealConfirmAction&) = default;

    const wchar_t* GetName() const override { return L"Voice Deal Confirmation"; }
    CEngineId GetEngineId() const override { return CEngineId(); }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    // Version 3 (no base part): confirm, deal, initiator-aggressor word, the
    // additional information (from version 2), the overrides (from 3).
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;
    // "VOICEDEAL_CONFIRM" with "Confirm", "DealId" and "InitiatorAggressor".
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    bool IsConfirm() const noexcept { return m_confirm; }
    const CDealKey& GetDeal() const noexcept { return m_deal; }
    int32_t GetInitiatorAggressor() const noexcept { return m_initiatorAggressor; }
    const CAdditionalDealInfoList& GetAdditionalInformation() const noexcept { return m_information; }
    const CDealAccountOverrides& GetAccountOverrides() const noexcept { return m_overrides; }

private:
    bool m_confirm = false;
    CDealKey m_deal;
    int32_t m_initiatorAggressor = 0;
    CAdditionalDealInfoList m_information;
    CDealAccountOverrides m_overrides;
};
