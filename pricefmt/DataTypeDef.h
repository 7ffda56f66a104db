#pragma once
// One attribute definition of a price format: what one additional term of a
// price or deal is (its type, phase, sides, label and texts, flags, limits,
// default and optional edit control), and how its values are validated,
// defaulted and turned into display text and invariant text. The eight kinds
// derive from CDataTypeDef; their stream and field-vector forms are written
// and read through the virtual operations below.

#include "pricefmt/DataTypeControl.h"
#include "records/DataField.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CBlobField;

namespace PrcFmt
{
class CAttribValueList;
}

// Type tags of the kinds.
enum EDataTypeTag : uint32_t
{
    DataTypeInteger = 1,
    DataTypeDouble = 2,
    DataTypeString = 3,
    DataTypeBool = 4,
    DataTypeDateTime = 5,
    DataTypeLookupString = 6,
    DataTypeMultiDouble = 7,
    DataTypeMultiDateTime = 8,
};

// Phases of a definition. An operation for a phase acts on the definitions
// whose phase is not greater.
enum EDataTypePhase : int32_t
{
    PhasePrice = 0,
    PhaseDeal = 1,
    PhasePostTrade = 2,
    PhaseSystem = 100,
    PhaseInstrument = 1000,
};

// Sides of a definition.
enum EDataTypeCounterparty : int32_t
{
    CounterpartyBuyer = 1,
    CounterpartySeller = 2,
    CounterpartyBoth = 3,
    CounterpartyCommon = 4,
};

class CDataTypeDef
{
public:
    // Flags (the names are those of the definition XML).
    static constexpr uint32_t FlagUseInMatching = 0x1;
    static constexpr uint32_t FlagReadOnly = 0x10;
    static constexpr uint32_t FlagIncreasesAreMarketNeutral = 0x20;
    static constexpr uint32_t FlagDecreasesAreMarketNeutral = 0x40;
    static constexpr uint32_t FlagPrivate = 0x80;
    static constexpr uint32_t FlagFlipOnReverseLeg = 0x100;
    static constexpr uint32_t FlagDisallowUserDefaults = 0x200;
    static constexpr uint32_t FlagAffectsSettlementPrice = 0x400;

    // ValidateValue option: skip the read-only rule.
    static constexpr int OptionSkipReadOnly = 0x1;

    // The stream versions a definition needs: readers before the sided and
    // phased forms understand only legacy definitions (version 1).
    static constexpr uint8_t kLegacyVersion = 1;
    static constexpr uint8_t kSidedVersion = 5;

    CDataTypeDef& operator=(const CDataTypeDef&) = delete;
    virtual ~CDataTypeDef();

    virtual std::unique_ptr<CDataTypeDef> Clone() const = 0;
    // The common parts are equal.
    virtual bool Equals(const CDataTypeDef& other) const;
    virtual std::wstring GetDefaultText() const = 0;
    virtual std::wstring GetRangeText() const;
    virtual std::wstring GetMaxLengthText() const;
    virtual std::wstring GetDecimalsText() const;
    // The display text of the slot's value of the side, and the type tag of
    // what it shows (3 for a choice name). False, outputs untouched, when the
    // value is missing or of another type.
    virtual bool GetDisplayText(const PrcFmt::CAttribValueList& values, size_t index, int32_t side,
                                std::wstring& text, int32_t& textKind) const;
    // The invariant text of a value; false, text untouched, for a value of
    // another type. The base gives the empty text.
    virtual bool FormatValue(std::wstring& text, const CDataField& value) const;
    // Stores the default value; false when the field refuses the kind's type.
    virtual bool MakeDefaultValue(CDataField& value) const = 0;
    virtual bool IsNumeric() const;
    // The stream section that follows the type tag.
    virtual bool Deserialise(CBlobField& blob) = 0;
    // The field-vector (row) form.
    virtual bool ReadFromFields(const CDataFieldVector& fields, size_t& index) = 0;
    virtual int32_t GetSerialisedSize() const = 0;
    virtual bool Serialise(CBlobField& blob) const = 0;
    virtual bool ValidateValue(const CDataField& value, int options) const = 0;

    uint32_t GetType() const noexcept { return m_type; }
    int32_t GetPhase() const noexcept { return m_phase; }
    void SetPhase(int32_t phase) noexcept { m_phase = phase; }
    int32_t GetCounterparty() const noexcept { return m_counterparty; }
    void SetCounterparty(int32_t counterparty) noexcept { m_counterparty = counterparty; }
    bool IsPricePhase() const noexcept { return m_phase == PhasePrice; }
    bool IsInstrumentPhase() const noexcept { return m_phase == PhaseInstrument; }
    bool IsBuyer() const noexcept { return m_counterparty == CounterpartyBuyer; }
    bool IsSeller() const noexcept { return m_counterparty == CounterpartySeller; }
    bool IsBoth() const noexcept { return m_counterparty == CounterpartyBoth; }
    bool IsCommon() const noexcept { return m_counterparty == CounterpartyCommon; }
    // Serves the buyer: buyer-only, or both while the asked side is the buyer.
    bool ServesBuyer(int32_t side) const noexcept
    {
        return m_counterparty == CounterpartyBuyer || (m_counterparty == CounterpartyBoth && side == CounterpartyBuyer);
    }
    bool ServesSeller(int32_t side) const noexcept
    {
        return m_counterparty == CounterpartySeller ||
               (m_counterparty == CounterpartyBoth && side == CounterpartySeller);
    }

    const CDataTypeControl* GetControl() const noexcept { return m_control.get(); }
    void SetControl(std::unique_ptr<CDataTypeControl> control) noexcept { m_control = std::move(control); }
    // Sets a new control made by CreateDataTypeControl; false when none is made.
    bool CreateControl(int32_t controlKind, uint32_t valueType);

    // 1 for a legacy definition (phase 0, common, not private), else 5.
    uint8_t GetRequiredVersion() const noexcept;
    bool IsLegacy() const noexcept { return GetRequiredVersion() == kLegacyVersion; }

    // The text of the slot for a wanted side (1, 2 or 3): a common
    // definition's text; else the buyer's or seller's text, or both marked
    // "(B) " and "(S) " when both are wanted and the definition has both.
    bool GetValueText(const PrcFmt::CAttribValueList& values, size_t index, int32_t wantedSide, std::wstring& text,
                      int32_t& textKind) const;
    // Overwrites the slot's existing value of the side with the default.
    bool ResetToDefault(PrcFmt::CAttribValueList& values, size_t index, int32_t side) const;

    // Common part, default values.
    std::wstring Label;
    std::wstring Desc;
    std::wstring Format;
    std::wstring AuxText;
    std::wstring ValidationText;
    bool AuxFlag = true;
    int32_t AuxCode = 0;
    uint32_t Flags = 0;

protected:
    explicit CDataTypeDef(uint32_t type) noexcept : m_type(type) {}
    // Copies every field and clones the control.
    CDataTypeDef(const CDataTypeDef& other);

    // The slot's value of the side when it has the CDataField type; else null.
    static const CDataField* FetchValue(const PrcFmt::CAttribValueList& values, size_t index, int32_t side,
                                        int32_t fieldType);
    // The name of the choice whose value equals the value, when the control
    // is a choice list over T.
    template <typename T> bool FindChoiceName(const T& value, std::wstring& name) const;

    // The stream section around the kind's fields: length, kind version 1,
    // the common section, then what writeKind writes.
    template <typename WriteKind> bool SerialiseSection(CBlobField& blob, WriteKind writeKind) const;
    template <typename ReadKind> bool DeserialiseSection(CBlobField& blob, ReadKind readKind);
    // The section's size for kind fields of kindSize bytes.
    int32_t GetSectionSize(uint32_t kindSize) const;
    // The row form: the common part, the kind's version, then the kind's
    // fields.
    template <typename ReadKind> bool ReadRow(const CDataFieldVector& fields, size_t& index, ReadKind readKind);

private:
    bool SerialiseCommon(CBlobField& blob) const;
    bool DeserialiseCommon(CBlobField& blob);
    uint32_t GetCommonSize() const;
    bool ReadCommonFromFields(const CDataFieldVector& fields, size_t& index);
    // The control (when the flag says one follows) and, from the sided common
    // version on, the phase and sides; both forms read them alike.
    template <typename ReadControl, typename ReadSides>
    bool ReadControlAndSides(uint8_t version, bool hasControl, ReadControl readControl, ReadSides readSides);
    static bool BeginSection(CBlobField& blob);

    uint32_t m_type;
    int32_t m_phase = PhasePrice;
    int32_t m_counterparty = CounterpartyCommon;
    std::unique_ptr<CDataTypeControl> m_control;
};

// Name tables: "integer", "double", ... for type tags ("" for 0, "unknown"
// above 8); "price", "deal", ... for phases; "buyer", "seller", "both",
// "common" for sides ("unknown" for any other value). The parsers compare
// exactly.
const wchar_t* GetTypeName(uint32_t type) noexcept;
const wchar_t* GetPhaseName(int32_t phase) noexcept;
const wchar_t* GetCounterpartyName(int32_t counterparty) noexcept;
bool ParsePhaseName(const std::wstring& text, int32_t& phase);
bool ParseCounterpartyName(const std::wstring& text, int32_t& counterparty);
