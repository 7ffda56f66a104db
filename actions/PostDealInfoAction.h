#pragma once
// Information given on a deal after it was made: further attribute values of
// the deal's instrument.

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"
#include "records/AdditionalDealInfoList.h"
#include "records/DealLocator.h"
#include "records/InstLocator.h"

class CPostDealInfoAction : public CActionVisitorImpl<CPostDealInfoAction, CLoggingAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x80000d;
    static constexpr uint8_t kVersion = 2;
    // The price format whose attributes the log shows.
    static constexpr int32_t kLoggedFormatId = 1;

    CPostDealInfoAction() : CActionVisitorImpl(kTypeCode) {}
    CPostDealInfoAction(const CDealKey& deal, const CAdditionalDealInfoList& information,
                        const CInstLocator& instrument, uint32_t value)
        : CActionVisitorImpl(kTypeCode), m_deal(deal), m_information(information), m_instrument(instrument),
          m_value(value)
    {
    }
    CPostDealInfoAction(const CPostDealInfoAction&) = default;

    const wchar_t* GetName() const override { return L"Post Deal Information"; }
    CEngineId GetEngineId() const override { return CEngineId(); }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    // Version 2 (no base part): deal, additional information, instrument and
    // the value (from version 2).
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;
    // "POST_DEAL_INFO" with "DealId" and the attribute elements of the
    // information in the price format with id 1.
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    const CDealKey& GetDeal() const noexcept { return m_deal; }
    const CAdditionalDealInfoList& GetAdditionalInformation() const noexcept { return m_information; }
    const CInstLocator& GetInstrument() const noexcept { return m_instrument; }
    uint32_t GetValue() const noexcept { return m_value; }

private:
    CDealKey m_deal;
    CAdditionalDealInfoList m_information;
    CInstLocator m_instrument;
    uint32_t m_value = 1;
};
