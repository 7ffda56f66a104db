#pragma once
// The server announces an implied price it calculated and inserted: the
// price record (with the constituents it was made of) and why it was
// inserted (an order state code, 1 "Inserted" by default). The session hands
// it to its external implied-price client.

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"

#include <memory>

namespace DuviZode
{
class CCalculatedZqRecord;

class CCalInsAction : public CActionVisitorImpl<CCalInsAction, CLoggingAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 0x80000b;
    static constexpr uint8_t kVersion = 1;

    // No record, code 1.
    CCalInsAction();
    CCalInsAction(std::unique_ptr<CCalculatedZqRecord> record, int32_t code);
    // The code and a deep copy of the record.
    CCalInsAction(const CCalInsAction& other);
    ~CCalInsAction() override;

    const wchar_t* GetName() const override { return L"Implied Price Insert"; }
    // The engine of the record's price locator (0 without a record).
    CEngineId GetEngineId() const override;
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    // A section: version 1, the base part, the implied price (a section with
    // the calculation kind, then the record's own form), the code.
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    bool Serialise(CBlobField& blob) const override;
    // The kind chooses the record's class: 5 a server-calculated record, 0 to
    // 4 a client record (which never reads), anything else fails. The code
    // must lie in 1 to 57010.
    bool Deserialise(CBlobField& blob) override;
    // "CALINS": "EngineID" and the record's "PRICEINFO" with a "CONSTITUENTS"
    // child listing each constituent's "EngineId", "PriceId" and
    // "DealVolume".
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    const CCalculatedZqRecord* GetRecord() const noexcept { return m_record.get(); }
    void SetRecord(std::unique_ptr<CCalculatedZqRecord> record) noexcept;
    int32_t GetReasonCode() const noexcept { return m_code; }
    void SetReasonCode(int32_t code) noexcept { m_code = code; }

private:
    std::unique_ptr<CCalculatedZqRecord> m_record;
    int32_t m_code;
};
}
