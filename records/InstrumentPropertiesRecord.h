#pragma once
// The trading properties a server assigns to one instrument locator: allowed
// dealing features, quantity and price rules, display formats and smaller
// settings, grouped in fifteen sections. The section mask says which
// sections a record defines, so a specific record can be laid over a general
// one section by section.

#include "foundation/DiscriminatedRational.h"
#include "records/DynamicInstance.h"
#include "records/InstLocator.h"
#include "records/PriceStepping.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CapabilityManifest::impl
{
class CManifestManagerImpl;
}

namespace InstPropertiesRecordMemberTypes
{
// Member numbers by which record deltas name members (43 is not used).
enum EMembers : int32_t
{
    SectionMask = 1,
    PropertyFlags = 2,
    DefinitionText = 3,
    DefinitionValue = 4,
    PriceFormats = 5,
    QuantityDisplayFormat = 6,
    MinMaxQuantity = 7,
    DefaultQuantity = 8,
    QuantityIncrement = 9,
    ManualMinMaxQuantity = 10,
    ManualDefaultQuantity = 11,
    ManualQuantityIncrement = 12,
    UseManualDealQuantities = 13,
    DealConfirmationTimeoutEnabled = 14,
    DealConfirmationTimeout = 15,
    AllowedPriceStates = 16,
    PriceDisplayFormat = 17,
    PriceTick = 18,
    PriceRangeLevel1 = 19, // 19 to 23
    PriceRangeTicks1 = 24, // 24 to 28
    PriceStepping = 29,
    SecondPriceStepping = 30,
    PriceDisplayKind = 31,
    FirstPriceBounds = 32,
    SecondPriceBounds = 33,
    PriceRangeFraction = 34,
    OwnerServerId = 35,
    NegotiationMode = 36,
    NegotiationFirstValue = 37,
    NegotiationSecondValue = 38,
    RightFirstRefusalValue = 39,
    ReasonabilityDelta = 40,
    SettlementPriceDisplayFormat = 41,
    TreasuryFraction = 42,
    AuxiliaryMask = 44,
    HiddenQuantityValue = 45,
    FirstPriceRangeLimit = 46,
    SecondPriceRangeLimit = 47,
    PriceRangeMode = 48,
    HvqFirstFlag = 49,
    HvqValue = 50,
    HvqSecondFlag = 51,
};
}

namespace InstrumentProperties
{
class CRecordDelta;
class CDeltaBody;
class CInstrumentPropertiesDeltaService;

using CPrice = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>;
using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;

// Sections of a record (bits of its section mask).
enum ESection : uint32_t
{
    CorePropertyFlags = 0x1,
    InstrumentDefinition = 0x2,
    Quantities = 0x4,
    Prices = 0x8,
    PriceRange = 0x10,
    PriceAttributes = 0x20,
    PriceDisplay = 0x40,
    Negotiation = 0x80,
    RightFirstRefusal = 0x100,
    ReasonabilityDeltaSection = 0x200,
    ManualDealQuantities = 0x400,
    SettlementPrice = 0x800,
    DealConfirmationTimeoutSection = 0x1000,
    HiddenQuantities = 0x2000,
    HvqSettings = 0x4000,
};

// Named property flags (bits of the 64-bit property word).
namespace Flags
{
inline constexpr uint64_t TRADEABLE = 0x1;
inline constexpr uint64_t ALLOW_VOLUME_DEALING = 0x2;
inline constexpr uint64_t FORCE_ALL_OR_NONE = 0x4;
inline constexpr uint64_t ALLOW_SINGLE_DEALING = 0x8;
inline constexpr uint64_t TRADE_IMPLIED_PRICES = 0x80;
inline constexpr uint64_t FIND_BEST_SINGLE_DEAL = 0x200;
inline constexpr uint64_t ENABLE_HIDDENQTY = 0x400;
inline constexpr uint64_t ALLOW_CLIENT_DEALVOL = 0x1000;
inline constexpr uint64_t USE_SIMPLE_DEAL_VOLUME_ALGORITHM = 0x4000;
inline constexpr uint64_t ALLOW_GOOD_FOR_DAY = 0x80000;
inline constexpr uint64_t ALLOW_GOOD_TILL_DATE = 0x100000;
inline constexpr uint64_t ALLOW_TAKE_OVER_MARKET = 0x800000;
inline constexpr uint64_t USE_HQ_DEAL_VOLUME_ALGORITHM = 0x2000000;
inline constexpr uint64_t ALLOW_MARKET_ORDER = 0x4000000;
inline constexpr uint64_t CASH_LIMITS_INSTRUMENT = 0x40000000;
inline constexpr uint64_t HAS_SETTLEMENT_PRICE = 0x80000000;
inline constexpr uint64_t EXERCISABLE_INSTRUMENT = 0x200000000;
inline constexpr uint64_t ALLOW_GOOD_FOR_SESSION = 0x2000000000;
inline constexpr uint64_t ENABLE_AON = 0x4000000000;
inline constexpr uint64_t ENABLE_FOK = 0x8000000000;
// The 39 named bits: a record read from its serialised form keeps only these.
inline constexpr uint64_t kValidMask = 0x1FFull << 32 | 0xFFFF7FDFull;
}

// Minimum and maximum number of decimals shown.
struct CDisplayFormat
{
    uint8_t minDecimals = 0;
    uint8_t maxDecimals = 0;
    bool operator==(const CDisplayFormat&) const = default;
};

// An instrument's price formats as their serialised collection section (the
// price-format layer reads and writes the collection itself); empty when the
// record carries none.
using CPriceFormatsImage = std::vector<uint8_t>;

class CRecord : public DynamicStructures::CInstance<InstPropertiesRecordMemberTypes::EMembers>
{
public:
    // Throws DynamicStructures::XFactoryNotFinalised before the start-up set-up.
    CRecord();
    CRecord(const CRecord&) = default;
    CRecord& operator=(const CRecord&) = default;
    virtual ~CRecord() = default;

    virtual std::unique_ptr<CRecord> Clone() const { return std::make_unique<CRecord>(*this); }

    bool operator==(const CRecord& other) const;
    bool operator!=(const CRecord& other) const { return !(*this == other); }

    // True when the CorePropertyFlags section is present and every bit of the
    // mask is set.
    bool HasPropertyFlags(uint64_t mask) const noexcept;
    bool HasSections() const noexcept { return SectionMask != 0; }
    bool IsEmpty() const noexcept { return SectionMask == 0; }
    // Lays the other record's defined sections over this one.
    void Overlay(const CRecord& other);
    // Every member back to its default except the locator.
    void ResetKeepLocator();
    // Clears the Negotiation and RightFirstRefusal sections and their members,
    // the display kind and ALLOW_TAKE_OVER_MARKET.
    void ResetExcludedSettings();
    // Whether ResetExcludedSettings would change anything.
    bool HasExcludedSettings() const noexcept;
    // The differences from this record to the other, through the delta service.
    std::unique_ptr<CRecordDelta> MakeDelta(const CRecord& other) const;
    // Applies a copy of the delta's member values through the delta service.
    void ApplyDelta(const CRecordDelta& delta);

    // The start-up set-up: finalises the member factory and the delta and
    // equality operations, and announces capability 103 in the manager's own
    // manifest. A second run throws.
    static void SetUpRecordType(CapabilityManifest::impl::CManifestManagerImpl& manager);
    static DynamicStructures::CFactory& GetFactory();

    CInstLocator Locator;
    uint32_t AuxiliaryMask = 0;
    uint32_t SectionMask = 0;
    uint64_t PropertyFlags = 0;
    std::wstring DefinitionText;
    int32_t DefinitionValue = 1;
    CPrice HiddenQuantityValue;
    CDisplayFormat QuantityDisplayFormat{0, 0};
    CQuantity MinQuantity{1};
    CQuantity MaxQuantity{32000};
    CQuantity DefaultQuantity{1};
    CQuantity QuantityIncrement{1};
    CQuantity ManualMinQuantity{1};
    CQuantity ManualMaxQuantity{32000};
    CQuantity ManualDefaultQuantity{1};
    CQuantity ManualQuantityIncrement{1};
    bool UseManualDealQuantities = false;
    bool DealConfirmationTimeoutEnabled = false;
    uint32_t DealConfirmationTimeout = 900;
    int32_t HvqValue = 30;
    bool HvqFirstFlag = false;
    bool HvqSecondFlag = false;
    uint32_t AllowedPriceStates = 0;
    CDisplayFormat PriceDisplayFormat{2, 2};
    CPrice PriceTick{1, 100};
    CPrice PriceRangeLevels[5] = {CPrice(1, 2), CPrice(1, 4), CPrice(1, 10), CPrice(1, 20), CPrice(1, 100)};
    int32_t PriceRangeTicks[5] = {50, 25, 10, 5, 1};
    CPriceStepping PriceStepping{0.01};
    CPriceStepping SecondPriceStepping{0.01};
    int32_t PriceDisplayKind = 0;
    CPrice FirstPriceBounds[2] = {CPrice(-1000000000), CPrice(1000000000)};
    CPrice SecondPriceBounds[2] = {CPrice(-1000000000), CPrice(1000000000)};
    double PriceRangeFraction = 0.05;
    int32_t OwnerServerId = -2;
    double FirstPriceRangeLimit = 100001.0;
    double SecondPriceRangeLimit = 100001.0;
    int32_t PriceRangeMode = 0;
    int32_t NegotiationMode = 0;
    uint32_t NegotiationFirstValue = 15;
    uint32_t NegotiationSecondValue = 10;
    uint32_t RightFirstRefusalValue = 0;
    CPrice ReasonabilityDelta;
    CDisplayFormat SettlementPriceDisplayFormat{2, 2};
    uint32_t TreasuryFraction = 0;
    CPriceFormatsImage PriceFormats;
};

// The instrument-property steps of the record-types start-up: the record's
// set-up (capability 103), the delta service, then capability 104.
void InitialiseInstrumentProperties(CapabilityManifest::impl::CManifestManagerImpl& manager);

// The name of a single named property flag; null for any other value.
const wchar_t* GetPropertyFlagName(uint64_t flag) noexcept;
// The names of the sections whose bits are set, in bit order, joined by ", ".
std::wstring SectionMaskToText(uint32_t mask);
}
