#pragma once
// The insert of one price: the new price record and why it was inserted (its
// order state code, 1 "Inserted" by default). Beside its fields it has the
// dynamic members of the price insert (member 0 the good-for-session name),
// so it can only be made once their factory is finalised.
//
// Its blob goes through the serializer the blob's container holds for type
// id 9: the fixed layout (CLegacySerializer), or a compound serializer that
// adds the dynamic members the session's server knows.

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"
#include "records/ActionMemberTypes.h"
#include "records/DynamicInstance.h"
#include "records/Serializer.h"

#include <memory>

class CZQRecord;

class CPriceInsAction : public CActionVisitorImpl<CPriceInsAction, CLoggingAction>,
                        public DynamicStructures::CInstance<ActionMemberTypes::EMembers>
{
public:
    class CLegacySerializer;

    static constexpr ActionTypeCode kTypeCode = 0x800002;
    static constexpr int32_t kSerializerTypeId = 9;

    // No record, code 1. Throws DynamicStructures::XFactoryNotFinalised
    // before start-up has finalised the insert's member factory.
    CPriceInsAction();
    // Owns the record (it is deleted when construction fails).
    CPriceInsAction(std::unique_ptr<CZQRecord> record, int32_t code);
    // The dynamic members, the code and a clone of the record.
    CPriceInsAction(const CPriceInsAction& other);
    ~CPriceInsAction() override;

    const wchar_t* GetName() const override { return L"Price Insert"; }
    // The engine of the new record's price locator (0 without a record).
    CEngineId GetEngineId() const override;
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    // Through the serializer of type id 9 (XSerializerException when the
    // blob's container has none).
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;
    // "PRICEINS": "PRICEINFO" of the new record, then "EngineID".
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    const CZQRecord* GetRecord() const noexcept { return m_record.get(); }
    CZQRecord* GetRecord() noexcept { return m_record.get(); }
    void SetRecord(std::unique_ptr<CZQRecord> record) noexcept;
    int32_t GetOrderState() const noexcept { return m_code; }
    void SetOrderState(int32_t code) noexcept { m_code = code; }

private:
    std::unique_ptr<CZQRecord> m_record;
    int32_t m_code;
};

// The fixed layout, version 2: section, version, base part, the record, the
// order state code. Reading first gives the action a new empty record;
// version 1 has no code (1), later codes must be valid.
class CPriceInsAction::CLegacySerializer : public CSerializer<CPriceInsAction>
{
public:
    static constexpr uint8_t kVersion = 2;

    bool Read(CPriceInsAction& action, CBlobField& blob) const override;
    bool Write(const CPriceInsAction& action, CBlobField& blob) const override;
    uint32_t GetSize(CBlobField& blob, const CPriceInsAction& action) const override;
};
