#pragma once
// The delete of one price: which price, on whose instruction, when, and why
// (its order state code; 57006 "Dealt" also carries the quantity dealt).

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"
#include "foundation/DiscriminatedRational.h"
#include "foundation/SystemTime.h"
#include "records/ActionTarget.h"
#include "records/PriceLocator.h"

#include <memory>

class CZQRecord;

class CPriceDelAction : public CActionVisitorImpl<CPriceDelAction, CLoggingAction>
{
public:
    using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;

    static constexpr ActionTypeCode kTypeCode = 0x800004;
    static constexpr uint8_t kVersion = 3;

    // Locator (0, 0), target 0, time now (UTC), code 57007 "Cancelled".
    CPriceDelAction();
    // The dealt quantity stays 0.
    CPriceDelAction(const CPriceLocator& price, const CActionTarget& target, const CSystemTime& time, int32_t code);
    // Every field; the deleted record is shared.
    CPriceDelAction(const CPriceDelAction& other);
    ~CPriceDelAction() override;

    const wchar_t* GetName() const override { return L"Price Delete"; }
    // The engine of the price locator.
    CEngineId GetEngineId() const override { return m_price.GetEngineId(); }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    // 68 bytes, 84 with code 57006.
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    // Version 3: base, locator, target, time, code, then the dealt quantity
    // for code 57006.
    bool Serialise(CBlobField& blob) const override;
    // Version 1 has no code (57007); from version 2 the code must be valid;
    // the dealt quantity is read from version 3 for code 57006.
    bool Deserialise(CBlobField& blob) override;
    // "PRICEDEL": "OLDPRICE", "INSTRUCTEDBY", then "EngineID".
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    const CPriceLocator& GetPriceLocator() const noexcept { return m_price; }
    void SetPriceLocator(const CPriceLocator& price) noexcept { m_price = price; }
    const CActionTarget& GetTarget() const noexcept { return m_target; }
    void SetTarget(const CActionTarget& target) noexcept { m_target = target; }
    const CSystemTime& GetTime() const noexcept { return m_time; }
    void SetTime(const CSystemTime& time) noexcept { m_time = time; }
    int32_t GetOrderState() const noexcept { return m_code; }
    void SetOrderState(int32_t code) noexcept { m_code = code; }
    const CQuantity& GetDealtQuantity() const noexcept { return m_dealt; }
    void SetDealtQuantity(const CQuantity& dealt) noexcept { m_dealt = dealt; }
    // The removed price kept with the delete by callers that have it; it is
    // neither written nor logged.
    const std::shared_ptr<CZQRecord>& GetDeletedRecord() const noexcept { return m_deletedRecord; }
    void SetDeletedRecord(std::shared_ptr<CZQRecord> record) noexcept { m_deletedRecord = std::move(record); }

private:
    bool CarriesDealtQuantity() const noexcept;

    std::shared_ptr<CZQRecord> m_deletedRecord;
    CPriceLocator m_price;
    CActionTarget m_target;
    CSystemTime m_time;
    int32_t m_code;
    CQuantity m_dealt;
};

// A default delete (target 0, time now, code 57007) of the price.
std::unique_ptr<CPriceDelAction> MakePriceDelAction(const CPriceLocator& price);
