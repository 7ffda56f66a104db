#include "actions/CalInsAction.h"

#include "foundation/Locale.h"
#include "packages/OrderStateName.h"
#include "records/BlobField.h"
#include "records/CalculationKind.h"
#include "records/ExternalCalRecord.h"
#include "records/PriceInfoElement.h"
#include "records/SystemCalRecord.h"

#include <locale>

namespace DuviZode
{
namespace
{
// A deal volume as invariant text with up to seven decimals.
std::wstring FormatDealVolume(const CZQRecord::CQuantity& volume)
{
    static const CLocale<std::numpunct<wchar_t>> invariant(std::locale::classic());
    std::wstring text;
    invariant.Format(volume.ToDouble(), 0, 7, text, false);
    return text;
}

// The kind that names the record's class in the action: 5 for a price the
// server calculated whatever kind its own part carries.
int32_t ClassKind(const CCalculatedZqRecord& record)
{
    return dynamic_cast<const CExternalCalRecord*>(&record) ? static_cast<int32_t>(ServerCalculation)
                                                             : record.GetCalculationKind();
}

std::unique_ptr<CCalculatedZqRecord> MakeRecordOfKind(int32_t kind)
{
    if (kind == ServerCalculation)
        return std::make_unique<CExternalCalRecord>();
    return std::make_unique<CSystemCalRecord>(nullptr, kind);
}
}

CCalInsAction::CCalInsAction() : CCalInsAction(nullptr, OrderTrackingTypes::OrderInserted) {}

CCalInsAction::CCalInsAction(std::unique_ptr<CCalculatedZqRecord> record, int32_t code)
    : CActionVisitorImpl(kTypeCode), m_record(std::move(record)), m_code(code)
{
}

CCalInsAction::CCalInsAction(const CCalInsAction& other)
    : CActionVisitorImpl(other), m_record(other.m_record ? other.m_record->CloneCalculated() : nullptr),
      m_code(other.m_code)
{
}

CCalInsAction::~CCalInsAction() = default;

void CCalInsAction::SetRecord(std::unique_ptr<CCalculatedZqRecord> record) noexcept
{
    m_record = std::move(record);
}

CEngineId CCalInsAction::GetEngineId() const
{
    return m_record ? m_record->GetPriceLocator().GetEngineId() : CEngineId();
}

std::unique_ptr<CoreActionTypes::CBaseAction> CCalInsAction::Clone() const
{
    return std::make_unique<CCalInsAction>(*this);
}

uint32_t CCalInsAction::GetSerialisedSize(CBlobField& blob) const
{
    const uint32_t record = m_record ? m_record->GetSerialisedSize(blob) : 0;
    return record + 8 + kBaseSerialisedSize + 9;
}

bool CCalInsAction::Serialise(CBlobField& blob) const
{
    if (!m_record)
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !SerialiseBase(blob))
        return false;
    {
        CBlobField::CWritableBloblet implied(blob);
        if (!implied.IsValid() || !blob.WriteInt32(ClassKind(*m_record)) || !m_record->Serialise(blob))
            return false;
    }
    return blob.WriteInt32(m_code);
}

bool CCalInsAction::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !DeserialiseBase(blob))
        return false;
    std::unique_ptr<CCalculatedZqRecord> record;
    {
        CBlobField::CReadableBloblet implied(blob);
        int32_t kind = 0;
        if (!implied.IsValid() || !blob.ReadInt32(kind) || !IsValidCalculationKind(kind))
            return false;
        record = MakeRecordOfKind(kind);
        if (!record->Deserialise(blob))
            return false;
    }
    int32_t code = 0;
    if (!blob.ReadInt32(code) || !OrderTrackingTypes::IsValidOrderState(code))
        return false;
    m_record = std::move(record);
    m_code = code;
    return true;
}

std::unique_ptr<CXmlElement> CCalInsAction::CreateLogElement(const CIDAndLocatorResolutionDB& naming) const
{
    auto element = MakeLogElement(L"CALINS");
    if (m_record)
    {
        auto info = WritePriceInfo(*m_record, naming);
        auto constituents = std::make_unique<CXmlElement>(L"CONSTITUENTS", 0);
        for (const CCalculatedZqRecord::CConstituent* entry : m_record->GetConstituents())
        {
            auto constituent = std::make_unique<CXmlElement>(L"CONSTITUENT", 0);
            constituent->SetUIntAttribute(L"EngineId", entry->GetPriceLocator().GetEngineId().Get());
            constituent->SetIntAttribute(L"PriceId", entry->GetPriceLocator().GetOrderId().Get());
            constituent->SetAttribute(L"DealVolume", FormatDealVolume(entry->GetDealVolume()));
            constituents->AddChild(std::move(constituent));
        }
        info->AddChild(std::move(constituents));
        element->AddChild(std::move(info));
    }
    AddEngineId(*element);
    return element;
}
}
