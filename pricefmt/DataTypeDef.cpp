#include "pricefmt/DataTypeDef.h"

#include "records/AttribValueList.h"
#include "pricefmt/DataTypeDefSection.h"

namespace
{
// The common section's version; from version 5 on it carries the phase and
// the sides.
constexpr uint8_t kCommonVersion = 5;
constexpr uint8_t kFirstSidedCommonVersion = 5;
// The common section without its texts and control: length word, version,
// bool, int32, flags, control bool, phase, sides.
constexpr uint32_t kCommonFixedSize = 29;
}

CDataTypeDef::~CDataTypeDef() = default;

CDataTypeDef::CDataTypeDef(const CDataTypeDef& other)
    : Label(other.Label),
      Desc(other.Desc),
      Format(other.Format),
      AuxText(other.AuxText),
      ValidationText(other.ValidationText),
      AuxFlag(other.AuxFlag),
      AuxCode(other.AuxCode),
      Flags(other.Flags),
      m_type(other.m_type),
      m_phase(other.m_phase),
      m_counterparty(other.m_counterparty),
      m_control(other.m_control ? other.m_control->Clone() : nullptr)
{
}

bool CDataTypeDef::Equals(const CDataTypeDef& other) const
{
    if (m_type != other.m_type || m_phase != other.m_phase || m_counterparty != other.m_counterparty ||
        Label != other.Label || Desc != other.Desc || Format != other.Format || AuxText != other.AuxText ||
        ValidationText != other.ValidationText || AuxFlag != other.AuxFlag || AuxCode != other.AuxCode ||
        Flags != other.Flags)
        return false;
    if (!m_control || !other.m_control)
        return !m_control && !other.m_control;
    return m_control->Equals(*other.m_control);
}

std::wstring CDataTypeDef::GetRangeText() const
{
    return {};
}

std::wstring CDataTypeDef::GetMaxLengthText() const
{
    return {};
}

std::wstring CDataTypeDef::GetDecimalsText() const
{
    return {};
}

bool CDataTypeDef::GetDisplayText(const PrcFmt::CAttribValueList&, size_t, int32_t, std::wstring&, int32_t&) const
{
    return false;
}

bool CDataTypeDef::FormatValue(std::wstring& text, const CDataField&) const
{
    text.clear();
    return true;
}

bool CDataTypeDef::IsNumeric() const
{
    return false;
}

bool CDataTypeDef::CreateControl(int32_t controlKind, uint32_t valueType)
{
    m_control = CreateDataTypeControl(controlKind, valueType);
    return m_control != nullptr;
}

uint8_t CDataTypeDef::GetRequiredVersion() const noexcept
{
    return m_phase == PhasePrice && m_counterparty == CounterpartyCommon && !(Flags & FlagPrivate) ? kLegacyVersion
                                                                                                      : kSidedVersion;
}

bool CDataTypeDef::GetValueText(const PrcFmt::CAttribValueList& values, size_t index, int32_t wantedSide,
                                std::wstring& text, int32_t& textKind) const
{
    if (m_counterparty == CounterpartyCommon)
        return GetDisplayText(values, index, PrcFmt::SideCommon, text, textKind);

    std::wstring buyer, seller;
    int32_t buyerKind = 0, sellerKind = 0;
    const bool hasBuyer =
        (m_counterparty & CounterpartyBuyer) && GetDisplayText(values, index, PrcFmt::SideBuyer, buyer, buyerKind);
    const bool hasSeller = (m_counterparty & CounterpartySeller) &&
                           GetDisplayText(values, index, PrcFmt::SideSeller, seller, sellerKind);

    if (hasBuyer && (wantedSide == PrcFmt::SideBuyer ||
                     (wantedSide == PrcFmt::SideBoth && m_counterparty == CounterpartyBuyer)))
    {
        text = buyer;
        textKind = buyerKind;
        return true;
    }
    if (hasSeller && (wantedSide == PrcFmt::SideSeller ||
                      (wantedSide == PrcFmt::SideBoth && m_counterparty == CounterpartySeller)))
    {
        text = seller;
        textKind = sellerKind;
        return true;
    }
    if (wantedSide == PrcFmt::SideBoth && m_counterparty == CounterpartyBoth && (hasBuyer || hasSeller))
    {
        std::wstring both;
        if (hasBuyer)
            both += L"(B) " + buyer;
        if (hasBuyer && hasSeller)
            both += L", ";
        if (hasSeller)
            both += L"(S) " + seller;
        text = both;
        textKind = DataTypeString;
        return true;
    }
    return false;
}

bool CDataTypeDef::ResetToDefault(PrcFmt::CAttribValueList& values, size_t index, int32_t side) const
{
    if (!values.GetValue(index, side))
        return false;
    return MakeDefaultValue(values.GetWritableValue(index, side));
}

const CDataField* CDataTypeDef::FetchValue(const PrcFmt::CAttribValueList& values, size_t index, int32_t side,
                                           int32_t fieldType)
{
    const CDataField* value = values.GetValue(index, side);
    return value && value->GetType() == fieldType ? value : nullptr;
}

bool CDataTypeDef::BeginSection(CBlobField& blob)
{
    uint8_t version;
    return blob.ReadUInt8(version) && version != 0;
}

bool CDataTypeDef::SerialiseCommon(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kCommonVersion) || !blob.WriteString(Label) ||
        !blob.WriteString(Desc) || !blob.WriteString(Format) || !blob.WriteString(AuxText) ||
        !blob.WriteString(ValidationText) || !blob.WriteInt32(AuxFlag ? 1 : 0) || !blob.WriteInt32(AuxCode) ||
        !blob.WriteUInt32(Flags) || !blob.WriteInt32(m_control ? 1 : 0))
        return false;
    if (m_control &&
        (!blob.WriteUInt8(static_cast<uint8_t>(m_control->GetKind())) || !m_control->Serialise(blob)))
        return false;
    return blob.WriteUInt32(static_cast<uint32_t>(m_phase)) && blob.WriteUInt32(static_cast<uint32_t>(m_counterparty));
}

bool CDataTypeDef::DeserialiseCommon(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version;
    bool hasControl;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadString(Label) ||
        !blob.ReadString(Desc) || !blob.ReadString(Format) || !blob.ReadString(AuxText) ||
        !blob.ReadString(ValidationText) || !blob.ReadBool(AuxFlag) || !blob.ReadInt32(AuxCode) ||
        !blob.ReadUInt32(Flags) || !blob.ReadBool(hasControl))
        return false;
    return ReadControlAndSides(version, hasControl,
                               [&](std::unique_ptr<CDataTypeControl>& control) {
                                   uint8_t kind;
                                   if (!blob.ReadUInt8(kind))
                                       return false;
                                   control = CreateDataTypeControl(kind, m_type);
                                   return control && control->Deserialise(blob);
                               },
                               [&](uint32_t& phase, uint32_t& sides) {
                                   return blob.ReadUInt32(phase) && blob.ReadUInt32(sides);
                               });
}

uint32_t CDataTypeDef::GetCommonSize() const
{
    uint32_t size = kCommonFixedSize + GetBlobStringSize(Label) + GetBlobStringSize(Desc) + GetBlobStringSize(Format) +
                    GetBlobStringSize(AuxText) + GetBlobStringSize(ValidationText);
    if (m_control)
        size += 1 + static_cast<uint32_t>(m_control->GetSerialisedSize());
    return size;
}

int32_t CDataTypeDef::GetSectionSize(uint32_t kindSize) const
{
    return static_cast<int32_t>(kDataTypeSectionHeader + GetCommonSize() + kindSize);
}

bool CDataTypeDef::ReadCommonFromFields(const CDataFieldVector& fields, size_t& index)
{
    using namespace PrcFmt;
    uint8_t version;
    bool hasControl;
    if (!TakeByteField(fields, index, version) || version == 0 || !TakeStringField(fields, index, Label) ||
        !TakeStringField(fields, index, Desc) || !TakeStringField(fields, index, Format) ||
        !TakeStringField(fields, index, AuxText) || !TakeStringField(fields, index, ValidationText) ||
        !TakeBoolField(fields, index, AuxFlag) || !TakeInt32Field(fields, index, AuxCode) ||
        !TakeHexWordField(fields, index, Flags) || !TakeBoolField(fields, index, hasControl))
        return false;
    return ReadControlAndSides(version, hasControl,
                               [&](std::unique_ptr<CDataTypeControl>& control) {
                                   int32_t kind;
                                   if (!TakeInt32Field(fields, index, kind))
                                       return false;
                                   control = CreateDataTypeControl(kind, m_type);
                                   return control && control->ReadFromFields(fields, index);
                               },
                               [&](uint32_t& phase, uint32_t& sides) {
                                   return TakeUInt32Field(fields, index, phase) && TakeUInt32Field(fields, index, sides);
                               });
}

template <typename ReadControl, typename ReadSides>
bool CDataTypeDef::ReadControlAndSides(uint8_t version, bool hasControl, ReadControl readControl, ReadSides readSides)
{
    m_control.reset();
    if (hasControl)
    {
        std::unique_ptr<CDataTypeControl> control;
        if (!readControl(control))
            return false;
        m_control = std::move(control);
    }
    // Older common parts carry no phase and sides: a price-phase common attribute.
    if (version < kFirstSidedCommonVersion)
    {
        m_phase = PhasePrice;
        m_counterparty = CounterpartyCommon;
        return true;
    }
    uint32_t phase, sides;
    if (!readSides(phase, sides))
        return false;
    m_phase = static_cast<int32_t>(phase);
    m_counterparty = static_cast<int32_t>(sides);
    return true;
}

const wchar_t* GetTypeName(uint32_t type) noexcept
{
    switch (type)
    {
    case 0: return L"";
    case DataTypeInteger: return L"integer";
    case DataTypeDouble: return L"double";
    case DataTypeString: return L"string";
    case DataTypeBool: return L"boolean";
    case DataTypeDateTime: return L"dateTime";
    case DataTypeLookupString: return L"stringLookup";
    case DataTypeMultiDouble: return L"doubleList";
    case DataTypeMultiDateTime: return L"dateList";
    default: return L"unknown";
    }
}

const wchar_t* GetPhaseName(int32_t phase) noexcept
{
    switch (phase)
    {
    case PhasePrice: return L"price";
    case PhaseDeal: return L"deal";
    case PhasePostTrade: return L"post-trade";
    case PhaseSystem: return L"system";
    case PhaseInstrument: return L"instrument";
    default: return L"unknown";
    }
}

const wchar_t* GetCounterpartyName(int32_t counterparty) noexcept
{
    switch (counterparty)
    {
    case CounterpartyBuyer: return L"buyer";
    case CounterpartySeller: return L"seller";
    case CounterpartyBoth: return L"both";
    case CounterpartyCommon: return L"common";
    default: return L"unknown";
    }
}

bool ParsePhaseName(const std::wstring& text, int32_t& phase)
{
    for (int32_t candidate : {PhasePrice, PhaseDeal, PhasePostTrade, PhaseSystem, PhaseInstrument})
        if (text == GetPhaseName(candidate))
        {
            phase = candidate;
            return true;
        }
    return false;
}

bool ParseCounterpartyName(const std::wstring& text, int32_t& counterparty)
{
    for (int32_t candidate : {CounterpartyCommon, CounterpartyBuyer, CounterpartySeller, CounterpartyBoth})
        if (text == GetCounterpartyName(candidate))
        {
            counterparty = candidate;
            return true;
        }
    return false;
}
