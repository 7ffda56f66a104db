#include "records/InstrumentPropertiesRecord.h"

#include "records/BinaryOperationTable.h"
#include "records/InstrumentPropertiesCapability.h"
#include "records/InstrumentPropertiesDeltaService.h"
#include "records/ManifestManagerImpl.h"
#include "records/RecordDelta.h"

#include <algorithm>

namespace InstrumentProperties
{
namespace
{
DynamicStructures::CBinaryOperationTable& DeltaOperation()
{
    static DynamicStructures::CBinaryOperationTable table;
    return table;
}

DynamicStructures::CBinaryOperationTable& EqualityOperation()
{
    static DynamicStructures::CBinaryOperationTable table;
    return table;
}

struct CFlagName
{
    uint64_t flag;
    const wchar_t* name;
};

constexpr CFlagName kFlagNames[] = {
    {0x1, L"TRADEABLE"},
    {0x2, L"ALLOW_VOLUME_DEALING"},
    {0x4, L"FORCE_ALL_OR_NONE"},
    {0x8, L"ALLOW_SINGLE_DEALING"},
    {0x10, L"SHOW_COUNTER_PARTY_NAME"},
    {0x40, L"NEVER_BID_HIGHER_THAN_ASK"},
    {0x80, L"TRADE_IMPLIED_PRICES"},
    {0x100, L"ENABLE_ALLORNONE_LEGACY"},
    {0x200, L"FIND_BEST_SINGLE_DEAL"},
    {0x400, L"ENABLE_HIDDENQTY"},
    {0x800, L"ALLOW_CHOICE_MARKET"},
    {0x1000, L"ALLOW_CLIENT_DEALVOL"},
    {0x2000, L"SHOW_DEALCONFIRM_PAID_GIVEN"},
    {0x4000, L"USE_SIMPLE_DEAL_VOLUME_ALGORITHM"},
    {0x10000, L"ALLOW_BASKET_TRADING"},
    {0x20000, L"DENY_WORSE_PRICES_DESPITE_QTY_LEGACY_VALUE"},
    {0x40000, L"DENY_WORSE_PRICES_DESPITE_QTY"},
    {0x80000, L"ALLOW_GOOD_FOR_DAY"},
    {0x100000, L"ALLOW_GOOD_TILL_DATE"},
    {0x200000, L"DEFAULT_TO_ALLORNONE"},
    {0x400000, L"NO_VOLWORKUP_HDDQTY"},
    {0x800000, L"ALLOW_TAKE_OVER_MARKET"},
    {0x1000000, L"CONFIRM_VOICEDEALS"},
    {0x2000000, L"USE_HQ_DEAL_VOLUME_ALGORITHM"},
    {0x4000000, L"ALLOW_MARKET_ORDER"},
    {0x8000000, L"ALLOW_VR_FILL_AND_KILL"},
    {0x10000000, L"ALLOW_VR_FILL_OR_KILL"},
    {0x20000000, L"DISABLE_MANUAL_DEAL"},
    {0x40000000, L"CASH_LIMITS_INSTRUMENT"},
    {0x80000000, L"HAS_SETTLEMENT_PRICE"},
    {0x100000000, L"VOICEDEALS_ARE_NOT_QRB"},
    {0x200000000, L"EXERCISABLE_INSTRUMENT"},
    {0x400000000, L"DARK_INSTRUMENT"},
    {0x800000000, L"RESTRICTED_BID_ENTRY"},
    {0x1000000000, L"RESTRICTED_ASK_ENTRY"},
    {0x2000000000, L"ALLOW_GOOD_FOR_SESSION"},
    {0x4000000000, L"ENABLE_AON"},
    {0x8000000000, L"ENABLE_FOK"},
    {0x10000000000, L"DISALLOW_SELFTRADING"},
};

constexpr const wchar_t* kSectionNames[] = {
    L"CorePropertyFlags", L"InstrumentDefinition", L"Quantities",         L"Prices",
    L"PriceRange",        L"PriceAttributes",      L"PriceDisplay",       L"Negotiation",
    L"RightFirstRefusal", L"ReasonabilityDelta",   L"ManualDealQuantities", L"SettlementPrice",
    L"DealConfirmationTimeout", L"HiddenQuantities", L"HvqSettings",
};

// Result of the dynamic-member equality walk.
uint32_t MembersDiffer(DynamicStructures::MemberNumber, const DynamicStructures::CMember*,
                       const DynamicStructures::CMember*, void* equal)
{
    *static_cast<bool*>(equal) = false;
    return 0;
}
}

DynamicStructures::CFactory& CRecord::GetFactory()
{
    static DynamicStructures::CFactory factory(L"InstrumentProperties::CRecord");
    return factory;
}

CRecord::CRecord() : DynamicStructures::CInstance<InstPropertiesRecordMemberTypes::EMembers>(GetFactory())
{
}

void CRecord::SetUpRecordType(CapabilityManifest::impl::CManifestManagerImpl& manager)
{
    static DynamicStructures::CFactory::CBuilder factoryBuilder;
    GetFactory().Finalise(factoryBuilder);
    // The record has no member kinds: any member would differ.
    static DynamicStructures::CBinaryOperationTable::CBuilder deltaBuilder;
    DeltaOperation().Finalise(deltaBuilder, GetFactory());
    static DynamicStructures::CBinaryOperationTable::CBuilder equalityBuilder;
    equalityBuilder.SetDefaultHandler(MembersDiffer);
    EqualityOperation().Finalise(equalityBuilder, GetFactory());
    manager.AddCapability<CSubManifest>(kRecordCapability);
}

bool CRecord::operator==(const CRecord& other) const
{
    bool dynamicEqual = true;
    EqualityOperation()(*this, other, &dynamicEqual);
    return dynamicEqual && Locator == other.Locator && AuxiliaryMask == other.AuxiliaryMask &&
           SectionMask == other.SectionMask && PropertyFlags == other.PropertyFlags &&
           DefinitionText == other.DefinitionText && DefinitionValue == other.DefinitionValue &&
           HiddenQuantityValue == other.HiddenQuantityValue && QuantityDisplayFormat == other.QuantityDisplayFormat &&
           MinQuantity == other.MinQuantity && MaxQuantity == other.MaxQuantity &&
           DefaultQuantity == other.DefaultQuantity && QuantityIncrement == other.QuantityIncrement &&
           ManualMinQuantity == other.ManualMinQuantity && ManualMaxQuantity == other.ManualMaxQuantity &&
           ManualDefaultQuantity == other.ManualDefaultQuantity &&
           ManualQuantityIncrement == other.ManualQuantityIncrement &&
           UseManualDealQuantities == other.UseManualDealQuantities &&
           DealConfirmationTimeoutEnabled == other.DealConfirmationTimeoutEnabled &&
           DealConfirmationTimeout == other.DealConfirmationTimeout && HvqValue == other.HvqValue &&
           HvqFirstFlag == other.HvqFirstFlag && HvqSecondFlag == other.HvqSecondFlag &&
           AllowedPriceStates == other.AllowedPriceStates && PriceDisplayFormat == other.PriceDisplayFormat &&
           PriceTick == other.PriceTick && std::equal(std::begin(PriceRangeLevels), std::end(PriceRangeLevels),
                                                      std::begin(other.PriceRangeLevels)) &&
           std::equal(std::begin(PriceRangeTicks), std::end(PriceRangeTicks), std::begin(other.PriceRangeTicks)) &&
           PriceStepping == other.PriceStepping && SecondPriceStepping == other.SecondPriceStepping &&
           PriceDisplayKind == other.PriceDisplayKind && FirstPriceBounds[0] == other.FirstPriceBounds[0] &&
           FirstPriceBounds[1] == other.FirstPriceBounds[1] && SecondPriceBounds[0] == other.SecondPriceBounds[0] &&
           SecondPriceBounds[1] == other.SecondPriceBounds[1] && PriceRangeFraction == other.PriceRangeFraction &&
           OwnerServerId == other.OwnerServerId && FirstPriceRangeLimit == other.FirstPriceRangeLimit &&
           SecondPriceRangeLimit == other.SecondPriceRangeLimit && PriceRangeMode == other.PriceRangeMode &&
           NegotiationMode == other.NegotiationMode && NegotiationFirstValue == other.NegotiationFirstValue &&
           NegotiationSecondValue == other.NegotiationSecondValue &&
           RightFirstRefusalValue == other.RightFirstRefusalValue && ReasonabilityDelta == other.ReasonabilityDelta &&
           SettlementPriceDisplayFormat == other.SettlementPriceDisplayFormat &&
           TreasuryFraction == other.TreasuryFraction && PriceFormats == other.PriceFormats;
}

bool CRecord::HasPropertyFlags(uint64_t mask) const noexcept
{
    return (SectionMask & CorePropertyFlags) != 0 && (PropertyFlags & mask) == mask;
}

void CRecord::Overlay(const CRecord& other)
{
    const uint32_t mask = other.SectionMask;
    SectionMask |= mask;
    AuxiliaryMask |= other.AuxiliaryMask;
    if (mask & CorePropertyFlags)
        PropertyFlags = other.PropertyFlags;
    if (mask & InstrumentDefinition)
    {
        DefinitionText = other.DefinitionText;
        DefinitionValue = other.DefinitionValue;
        PriceFormats = other.PriceFormats;
    }
    if (mask & Quantities)
    {
        QuantityDisplayFormat = other.QuantityDisplayFormat;
        MinQuantity = other.MinQuantity;
        MaxQuantity = other.MaxQuantity;
        DefaultQuantity = other.DefaultQuantity;
        QuantityIncrement = other.QuantityIncrement;
    }
    if (mask & Prices)
    {
        AllowedPriceStates = other.AllowedPriceStates;
        PriceDisplayFormat = other.PriceDisplayFormat;
        PriceTick = other.PriceTick;
        std::copy(std::begin(other.PriceRangeLevels), std::end(other.PriceRangeLevels), PriceRangeLevels);
        PriceDisplayKind = other.PriceDisplayKind;
        std::copy(std::begin(other.PriceRangeTicks), std::end(other.PriceRangeTicks), PriceRangeTicks);
        PriceStepping = other.PriceStepping;
        SecondPriceStepping = other.SecondPriceStepping;
    }
    if (mask & PriceRange)
    {
        std::copy(std::begin(other.FirstPriceBounds), std::end(other.FirstPriceBounds), FirstPriceBounds);
        std::copy(std::begin(other.SecondPriceBounds), std::end(other.SecondPriceBounds), SecondPriceBounds);
        PriceRangeFraction = other.PriceRangeFraction;
        FirstPriceRangeLimit = other.FirstPriceRangeLimit;
        SecondPriceRangeLimit = other.SecondPriceRangeLimit;
        PriceRangeMode = other.PriceRangeMode;
    }
    if (mask & PriceDisplay)
        TreasuryFraction = other.TreasuryFraction;
    if (mask & Negotiation)
    {
        NegotiationMode = other.NegotiationMode;
        NegotiationFirstValue = other.NegotiationFirstValue;
        NegotiationSecondValue = other.NegotiationSecondValue;
    }
    if (mask & RightFirstRefusal)
        RightFirstRefusalValue = other.RightFirstRefusalValue;
    if (mask & ReasonabilityDeltaSection)
        ReasonabilityDelta = other.ReasonabilityDelta;
    if (mask & ManualDealQuantities)
    {
        ManualMinQuantity = other.ManualMinQuantity;
        ManualMaxQuantity = other.ManualMaxQuantity;
        ManualDefaultQuantity = other.ManualDefaultQuantity;
        ManualQuantityIncrement = other.ManualQuantityIncrement;
        UseManualDealQuantities = other.UseManualDealQuantities;
    }
    if (mask & SettlementPrice)
        SettlementPriceDisplayFormat = other.SettlementPriceDisplayFormat;
    if (mask & DealConfirmationTimeoutSection)
    {
        DealConfirmationTimeoutEnabled = other.DealConfirmationTimeoutEnabled;
        DealConfirmationTimeout = other.DealConfirmationTimeout;
    }
    if (mask & HiddenQuantities)
        HiddenQuantityValue = other.HiddenQuantityValue;
    if (mask & HvqSettings)
    {
        HvqFirstFlag = other.HvqFirstFlag;
        HvqValue = other.HvqValue;
        HvqSecondFlag = other.HvqSecondFlag;
    }
    OwnerServerId = other.OwnerServerId;
}

void CRecord::ResetKeepLocator()
{
    const CInstLocator locator = Locator;
    *this = CRecord();
    Locator = locator;
}

void CRecord::ResetExcludedSettings()
{
    SectionMask &= ~static_cast<uint32_t>(Negotiation | RightFirstRefusal);
    NegotiationMode = 0;
    NegotiationFirstValue = 15;
    NegotiationSecondValue = 10;
    RightFirstRefusalValue = 0;
    PriceDisplayKind = 0;
    PropertyFlags &= ~Flags::ALLOW_TAKE_OVER_MARKET;
}

bool CRecord::HasExcludedSettings() const noexcept
{
    return (SectionMask & (Negotiation | RightFirstRefusal)) != 0 || NegotiationMode != 0 ||
           NegotiationFirstValue != 15 || NegotiationSecondValue != 10 || RightFirstRefusalValue != 0 ||
           PriceDisplayKind != 0 || (PropertyFlags & Flags::ALLOW_TAKE_OVER_MARKET) != 0;
}

std::unique_ptr<CRecordDelta> CRecord::MakeDelta(const CRecord& other) const
{
    std::unique_ptr<CDeltaBody> body = GetDeltaService().MakeDelta(*this, other);
    DeltaOperation()(*this, other, body.get());
    return std::make_unique<CRecordDelta>(std::move(static_cast<CRecordDelta&>(*body)));
}

void CRecord::ApplyDelta(const CRecordDelta& delta)
{
    GetDeltaService().Apply(*this, std::make_shared<CDeltaBody>(delta));
}

void InitialiseInstrumentProperties(CapabilityManifest::impl::CManifestManagerImpl& manager)
{
    CRecord::SetUpRecordType(manager);
    InstallDeltaService();
    manager.AddCapability<CSubManifest>(kVersionedCommandCapability);
}

const wchar_t* GetPropertyFlagName(uint64_t flag) noexcept
{
    for (const CFlagName& entry : kFlagNames)
        if (entry.flag == flag)
            return entry.name;
    return nullptr;
}

std::wstring SectionMaskToText(uint32_t mask)
{
    std::wstring text;
    for (uint32_t bit = 0; bit < std::size(kSectionNames); ++bit)
    {
        if (!(mask & (1u << bit)))
            continue;
        if (!text.empty())
            text += L", ";
        text += kSectionNames[bit];
    }
    return text;
}

void AddCapability(CapabilityManifest::CManifest& manifest, CapabilityId number)
{
    std::shared_ptr<CapabilityManifest::ISubManifest> subManifest = manifest.GetSubManifest(CSubManifest::kNumber);
    if (!subManifest)
    {
        subManifest = std::make_shared<CSubManifest>();
        manifest.AttachSubManifest(subManifest);
    }
    subManifest->GetContents().tags.insert(number.Get());
}

bool ManifestSupportsCapability(const CapabilityManifest::CManifest& manifest, CapabilityId number)
{
    return manifest.HasCapability(number.Get(), CSubManifest::kNumber);
}
}
