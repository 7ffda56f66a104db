#pragma once
// The confirmation of a deal: the whole deal record, the confirmation flags,
// the price the deal was made on and the orders that took part. Pushed by the
// server for every new, changed or deleted deal; sent by the client to make,
// change or delete deals.

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"
#include "records/DealPriceReference.h"
#include "records/PriceLocator.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDealRecord;

class CDealConfirmAction : public CActionVisitorImpl<CDealConfirmAction, CLoggingAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 1;
    static constexpr uint8_t kVersion = 4;

    // Deal flags.
    static constexpr uint32_t ForceDeal = 0x1;
    static constexpr uint32_t PopupConfirm = 0x2;
    static constexpr uint32_t IgnoreMinimumQuantity = 0x4;
    static constexpr uint32_t OverrideCredit = 0x40;
    static constexpr uint32_t IgnoreSessionManualDeals = 0x80;

    // A new empty deal record, flags PopupConfirm.
    CDealConfirmAction();
    // A copy of the record, flags PopupConfirm.
    explicit CDealConfirmAction(const CDealRecord& deal);
    // Deep: the deal records are copied, not shared.
    CDealConfirmAction(const CDealConfirmAction& other);
    ~CDealConfirmAction() override;

    const wchar_t* GetName() const override { return L"Deal Confirmation"; }
    CEngineId GetEngineId() const override { return m_price.GetEngineId(); }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    // Version 4: base part, the deal record (through the blob's serializer of
    // type id 12), the flags, the price locator, the deal record's price
    // references (two references whose first is marked 2 in memory go in
    // swapped order) and the two 64-bit values.
    bool Serialise(CBlobField& blob) const override;
    // Versions from 1: the locator from 2, the references from 3 (they become
    // the deal record's references), the 64-bit values from 4.
    bool Deserialise(CBlobField& blob) override;
    // "DEALCONFIRM" with the record's change kind and the flags.
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    const CDealRecord& GetDeal() const noexcept { return *m_deal; }
    CDealRecord& GetDeal() noexcept { return *m_deal; }
    const std::shared_ptr<CDealRecord>& GetSharedDeal() const noexcept { return m_deal; }
    // A second record a sender may carry; neither written nor logged.
    const std::shared_ptr<CDealRecord>& GetSecondDeal() const noexcept { return m_secondDeal; }
    void SetSecondDeal(std::shared_ptr<CDealRecord> deal) noexcept { m_secondDeal = std::move(deal); }
    uint32_t GetDealFlags() const noexcept { return m_flags; }
    void SetDealFlags(uint32_t flags) noexcept { m_flags = flags; }
    const CPriceLocator& GetPriceLocator() const noexcept { return m_price; }
    void SetPriceLocator(const CPriceLocator& price) noexcept { m_price = price; }
    // The references read with the action.
    const std::vector<CDealPriceReference>& GetPriceReferences() const noexcept { return m_references; }
    uint64_t GetFirstValue() const noexcept { return m_firstValue; }
    uint64_t GetSecondValue() const noexcept { return m_secondValue; }
    void SetValues(uint64_t first, uint64_t second) noexcept
    {
        m_firstValue = first;
        m_secondValue = second;
    }

private:
    std::shared_ptr<CDealRecord> m_deal;
    std::shared_ptr<CDealRecord> m_secondDeal;
    uint32_t m_flags = PopupConfirm;
    CPriceLocator m_price;
    std::vector<CDealPriceReference> m_references;
    uint64_t m_firstValue = 0;
    uint64_t m_secondValue = 0;
};
