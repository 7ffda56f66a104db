#pragma once
// The update of one price: the record it becomes, the price it was (by
// locator, and by record when the action was made from it), why it changed
// (its order state code, 2 "Updated" by default) and, for codes 3 and 4, the
// quantity dealt. Beside its fields it has the dynamic members of the price
// update, so it can only be made once their factory is finalised.
//
// Its blob goes through the serializer the blob's container holds for type
// id 10 (the fixed layout CLegacySerializer, or a compound serializer).

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"
#include "foundation/DiscriminatedRational.h"
#include "records/ActionMemberTypes.h"
#include "records/DynamicInstance.h"
#include "records/PriceLocator.h"
#include "records/Serializer.h"

#include <memory>

class CZQRecord;

class CPriceUpdAction : public CActionVisitorImpl<CPriceUpdAction, CLoggingAction>,
                        public DynamicStructures::CInstance<ActionMemberTypes::EMembers>
{
public:
    class CLegacySerializer;
    using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;

    static constexpr ActionTypeCode kTypeCode = 0x800003;
    static constexpr int32_t kSerializerTypeId = 10;

    // No records, locator (0, 0), code 2, dealt quantity 0. Throws
    // DynamicStructures::XFactoryNotFinalised before start-up has finalised
    // the update's member factory.
    CPriceUpdAction();
    // Owns the new record; there is no old record.
    CPriceUpdAction(const CPriceLocator& oldPrice, std::unique_ptr<CZQRecord> newRecord, int32_t code);
    // Shares the old record and owns the new one; the old locator is the old
    // record's. For codes 3 and 4 the dealt quantity is the drop of quantity
    // plus hidden quantity: (old - new quantity) - (new - old hidden quantity).
    CPriceUpdAction(std::shared_ptr<CZQRecord> oldRecord, std::unique_ptr<CZQRecord> newRecord, int32_t code);
    // The dynamic members, a clone of the new record, the same old record.
    CPriceUpdAction(const CPriceUpdAction& other);
    ~CPriceUpdAction() override;

    const wchar_t* GetName() const override { return L"Price Update"; }
    // The engine of the old price locator.
    CEngineId GetEngineId() const override { return m_oldPrice.GetEngineId(); }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    // Through the serializer of type id 10 (XSerializerException when the
    // blob's container has none).
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;
    // "PRICEUPD": "OLDPRICE" of the old locator, "PRICEINFO" of the new
    // record, then "EngineID".
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    const CZQRecord* GetNewRecord() const noexcept { return m_newRecord.get(); }
    CZQRecord* GetNewRecord() noexcept { return m_newRecord.get(); }
    void SetNewRecord(std::unique_ptr<CZQRecord> record) noexcept;
    const std::shared_ptr<CZQRecord>& GetOldRecord() const noexcept { return m_oldRecord; }
    const CPriceLocator& GetOldPriceLocator() const noexcept { return m_oldPrice; }
    void SetOldPriceLocator(const CPriceLocator& price) noexcept { m_oldPrice = price; }
    int32_t GetOrderState() const noexcept { return m_code; }
    void SetOrderState(int32_t code) noexcept { m_code = code; }
    const CQuantity& GetDealtQuantity() const noexcept { return m_dealt; }
    void SetDealtQuantity(const CQuantity& dealt) noexcept { m_dealt = dealt; }
    // Codes 3 "Partially Dealt" and 4 "Dealt (Had Hidden Quantity)".
    bool CarriesDealtQuantity() const noexcept;

private:
    std::unique_ptr<CZQRecord> m_newRecord;
    std::shared_ptr<CZQRecord> m_oldRecord;
    CPriceLocator m_oldPrice;
    int32_t m_code;
    CQuantity m_dealt;
};

// The fixed layout, version 4: section, version, base part, the old price's
// locator, the new record, the order state code, then the dealt quantity for
// codes 3 and 4. Reading gives the action a new empty record and no old
// record; version 1 has no code (2), later codes must be valid; the dealt
// quantity is read from version 3 for code 3 and from version 4 for code 4.
class CPriceUpdAction::CLegacySerializer : public CSerializer<CPriceUpdAction>
{
public:
    static constexpr uint8_t kVersion = 4;

    bool Read(CPriceUpdAction& action, CBlobField& blob) const override;
    bool Write(const CPriceUpdAction& action, CBlobField& blob) const override;
    uint32_t GetSize(CBlobField& blob, const CPriceUpdAction& action) const override;
};
