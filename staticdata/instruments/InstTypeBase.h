#pragma once
// An instrument of a server's static data. The base part every kind shares:
// kind code, ids, flags, code and name, the transaction engine, price sorter,
// alias bundle and default price format. The concrete kinds are atomic (100),
// sequential (300) and combination (400); each adds what it owns and its own
// locator checks.
//
// Blob form: a section with version 5, the empty section of the object base,
// then the fields; each kind wraps it in a section of its own.

#include "records/DataField.h"
#include "records/InstLocator.h"
#include "records/PriceLocator.h"
#include "staticdata/instruments/InstObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CInstTypeBaseDelta;
struct CInstValidationContext;

class CInstTypeBase : public CInstObject
{
public:
    enum EKind : int32_t
    {
        KindAtomic = 100,
        KindSequential = 300,
        KindCombination = 400,
    };

    // Instrument flags.
    static constexpr uint32_t FlagLiveInstrument = 0x001;
    static constexpr uint32_t FlagEnablePricing = 0x002;
    static constexpr uint32_t FlagEnableTrading = 0x004;
    static constexpr uint32_t FlagCanDeriveOtherInstruments = 0x008;
    static constexpr uint32_t FlagHaveGeneratedPrices = 0x010;
    static constexpr uint32_t FlagCanGeneratePrices = 0x020;
    static constexpr uint32_t FlagDealSplitting = 0x080;
    static constexpr uint32_t FlagUseLegsInSequenceBilateral = 0x100;
    static constexpr uint32_t FlagLegacyCalDealing = 0x200;

    static constexpr uint8_t kBaseVersion = 5;
    // Blob forms older than this are refused.
    static constexpr uint8_t kOldestBaseVersion = 2;

    // Key extractors of the collection's instrument index.
    struct unary_GetInstID
    {
        int32_t operator()(const CInstTypeBase& instrument) const noexcept
        {
            return static_cast<int32_t>(instrument.GetInstrumentId());
        }
    };
    struct unary_GetInstName
    {
        const std::wstring& operator()(const CInstTypeBase& instrument) const noexcept
        {
            return instrument.GetName();
        }
    };

    ~CInstTypeBase() override = default;

    int32_t GetKind() const noexcept { return m_kind; }
    uint8_t GetBaseVersion() const noexcept { return m_version; }
    uint32_t GetInstrumentId() const noexcept { return m_instrumentId; }
    void SetInstrumentId(uint32_t id) noexcept { m_instrumentId = id; }
    int32_t GetUnitId() const noexcept { return m_unitId; }
    void SetUnitId(int32_t id) noexcept { m_unitId = id; }
    uint32_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(uint32_t flags) noexcept { m_flags = flags; }
    bool HasFlag(uint32_t flag) const noexcept { return (m_flags & flag) != 0; }
    const std::wstring& GetCode() const noexcept { return m_code; }
    void SetCode(std::wstring code) { m_code = std::move(code); }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    CEngineId GetEngineId() const noexcept { return m_engineId; }
    void SetEngineId(CEngineId id) noexcept { m_engineId = id; }
    int32_t GetPriceSorterId() const noexcept { return m_priceSorterId; }
    void SetPriceSorterId(int32_t id) noexcept { m_priceSorterId = id; }
    int32_t GetAliasBundleId() const noexcept { return m_aliasBundleId; }
    void SetAliasBundleId(int32_t id) noexcept { m_aliasBundleId = id; }
    int32_t GetValueC() const noexcept { return m_valueC; }
    void SetValueC(int32_t value) noexcept { m_valueC = value; }
    int32_t GetPriceFormatId() const noexcept { return m_priceFormatId; }
    void SetPriceFormatId(int32_t id) noexcept { m_priceFormatId = id; }

    // A deep copy of the same kind, owned by the caller.
    virtual std::unique_ptr<CInstTypeBase> Clone() const = 0;
    // Appends the kind's own data-field list (the base fields are not in it).
    virtual bool WriteFields(CDataFieldVector& fields) const;
    // Reads the kind's list from index 0.
    bool ReadFields(const CDataFieldVector& fields);
    virtual bool ReadFields(const CDataFieldVector& fields, size_t& index) = 0;
    virtual const wchar_t* GetTypeName() const noexcept = 0;
    // The plain instrument: its id, every other field 0.
    CInstLocator GetLocator() const noexcept;
    // The base rules: a kind, a name, a unit, an engine, value C neither -1
    // nor 0, a price sorter and an alias bundle.
    virtual bool IsValid() const;
    // Returns normally for a locator (or a pattern, whose ids may be the
    // wildcard 0x7FFFFFFF) this instrument accepts; otherwise throws
    // CInstCollection::XValidationFailure with the failure's code and an
    // all-zero locator.
    virtual void ValidateLocator(const CInstValidationContext& context, const CInstLocator& locator) const = 0;
    virtual void ValidatePattern(const CInstValidationContext& context, const CInstLocator& pattern) const = 0;
    // The delta that turns the other (old) instrument into this one; throws
    // XDeltaDataTypeMismatch for another kind, XDeltaDataIDMismatch for
    // another instrument.
    virtual std::unique_ptr<CInstTypeBaseDelta> Diff(const CInstTypeBase& other) const = 0;
    // Applies the delta after checking its kind, versions and id; a check
    // that fails throws its XDelta error before anything changes.
    virtual void Patch(const CInstTypeBaseDelta& delta) = 0;

    // The base section: version 5, the empty object section, instrument id,
    // code, name, unit, flags, engine, a reserved 0, price format, price
    // sorter, alias bundle, value C. The kinds write it inside their own
    // section.
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    // Refuses versions below 2; trims blanks around code and name; value C
    // is read from version 5 on and is 1 otherwise.
    bool Read(CBlobField& blob) override;

protected:
    CInstTypeBase(int32_t kind, uint32_t instrumentId, std::wstring code, std::wstring name)
        : m_kind(kind), m_instrumentId(instrumentId), m_code(std::move(code)), m_name(std::move(name))
    {
    }
    CInstTypeBase(const CInstTypeBase&) = default;
    CInstTypeBase& operator=(const CInstTypeBase&) = default;

    // The checks of an instrument without periods (atomic, combination): the
    // locator names this instrument with kind flags 0; a pattern names it or
    // any instrument, with its sequence, second sequence and item ids all 0
    // or all the wildcard. Code 10 otherwise.
    void ValidatePlainLocator(const CInstLocator& locator) const;
    void ValidatePlainPattern(const CInstLocator& pattern) const;

    // The parts of Diff and Patch every kind shares: the kind test of Diff,
    // the base fields that differ, the delta's kind, kind version, id and
    // base version checked in that order, and the base fields applied.
    void CheckDiffKind(const CInstTypeBase& other, const wchar_t* operation) const;
    void DiffInternal(const CInstTypeBase& other, CInstTypeBaseDelta& delta) const;
    void CheckDeltaKind(const CInstTypeBaseDelta& delta, int32_t deltaKind, const wchar_t* operation) const;
    void CheckPatch(const CInstTypeBaseDelta& delta, const wchar_t* operation, const wchar_t* versionKey,
                    uint8_t kindVersion) const;
    void PatchInternal(const CInstTypeBaseDelta& delta);

private:
    uint8_t m_version = kBaseVersion;
    int32_t m_kind;
    uint32_t m_instrumentId = 0;
    int32_t m_unitId = 0;
    uint32_t m_flags = 0;
    std::wstring m_code;
    std::wstring m_name;
    CEngineId m_engineId;
    int32_t m_priceSorterId = 0;
    int32_t m_aliasBundleId = 0;
    int32_t m_valueC = -1;
    int32_t m_priceFormatId = -1;
};

// The type name of a kind code: "Atomic Instrument", "Sequential
// Instrument", "Combination Instrument", else "Unknown Instrument".
const wchar_t* GetInstrumentTypeName(int32_t kind) noexcept;
// The text of a set of instrument flags: "|Live Instrument|Enable Pricing"
// and so on, "NONE" when no flag is set.
std::wstring GetInstrumentFlagsText(uint32_t flags);
