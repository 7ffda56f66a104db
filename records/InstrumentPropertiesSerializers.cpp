#include "records/InstrumentPropertiesSerializers.h"

#include "records/InstrumentPropertiesCapability.h"
#include "records/InstrumentPropertiesCollectionDelta.h"
#include "records/InstrumentPropertiesCommandContent.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/SerializerRegistry.h"

#include <cmath>
#include <limits>

namespace InstrumentProperties
{
namespace
{
const std::wstring kTooLarge = L"MaximumSensibleContainerSize exceeded";

// The fewest bytes each kind of entry takes in a body, so that a count read
// is held against the bytes that remain before anything is read for it.
constexpr uint32_t kMinimumRecordSize = 4 + 1 + CInstLocator::kSerializedSize + 4;
constexpr uint32_t kMinimumLocatorSize = 4 + 1 + CInstLocator::kSerializedSize;
constexpr uint32_t kMinimumRecordDeltaSize = 4 + 1 + 4;
constexpr uint32_t kMinimumMemberSize = 4 + 4;

void CheckContainerSize(uint64_t count)
{
    if (count > kMaximumSensibleContainerSize)
        CBlobArchive::ThrowBadBlob(kTooLarge);
}

// A count read from a body, taken as unsigned: above the limit it fails with
// the limit's text; entries of the given least size that the bytes left
// cannot hold fail as a short read.
void CheckCountRead(CBlobArchive& archive, uint32_t count, uint32_t minimumEntrySize)
{
    CheckContainerSize(count);
    if (static_cast<uint64_t>(count) * minimumEntrySize > archive.GetBlob().GetRemaining())
        CBlobArchive::ThrowBadBlob();
}

// A record read is a whole CRecord in memory however few bytes it took (the
// fewest a record of the current form takes are about a ninth of one), so
// past the first kRecordsAnyway records a count must leave the records
// within kRecordMemoryPerByte times the bytes that remain: what a command or
// a delta makes stays within a small multiple of what it was read from.
constexpr uint64_t kRecordsAnyway = 4096;
constexpr uint64_t kRecordMemoryPerByte = 10;

void CheckRecordCountRead(CBlobArchive& archive, uint32_t count)
{
    CheckCountRead(archive, count, kMinimumRecordSize);
    if (count > kRecordsAnyway &&
        (count - kRecordsAnyway) * sizeof(CRecord) > kRecordMemoryPerByte * archive.GetBlob().GetRemaining())
        CBlobArchive::ThrowBadBlob();
}

uint32_t ReadCount(CBlobArchive& archive, uint32_t minimumEntrySize)
{
    uint32_t count = 0;
    archive.Transfer(count);
    CheckCountRead(archive, count, minimumEntrySize);
    return count;
}

void OfferCount(CBlobArchive& archive, size_t count)
{
    archive.Offer(static_cast<int32_t>(std::min<size_t>(count, INT32_MAX)));
    CheckContainerSize(count);
}

void Transfer(CBlobArchive& archive, CDisplayFormat& format)
{
    archive.Transfer(format.minDecimals);
    archive.Transfer(format.maxDecimals);
}

void Offer(CBlobArchive& archive, const CDisplayFormat& format)
{
    archive.Offer(format.minDecimals);
    archive.Offer(format.maxDecimals);
}

void Transfer(CBlobArchive& archive, CPriceStepping& stepping)
{
    if (!stepping.Read(archive.GetBlob()))
        CBlobArchive::ThrowBadBlob();
}

void Offer(CBlobArchive& archive, const CPriceStepping& stepping)
{
    if (archive.IsMeasuring())
        archive.AddSize(stepping.GetSerialisedSize());
    else if (!stepping.Write(archive.GetBlob()))
        CBlobArchive::ThrowBadBlob();
}

// The price formats travel as the collection's own section, kept whole.
void Transfer(CBlobArchive& archive, CPriceFormatsImage& image)
{
    CBlobField& blob = archive.GetBlob();
    uint32_t length = 0;
    std::vector<uint8_t> content;
    if (!blob.ReadUInt32(length) || length > blob.GetRemaining() || !blob.ReadBytesInto(length, content))
        CBlobArchive::ThrowBadBlob();
    image.resize(4);
    for (int b = 0; b < 4; ++b)
        image[b] = static_cast<uint8_t>(length >> (8 * b));
    image.insert(image.end(), content.begin(), content.end());
}

void Offer(CBlobArchive& archive, const CPriceFormatsImage& image)
{
    // A record that defines the section needs a collection to send.
    if (image.size() < 4)
        CBlobArchive::ThrowBadBlob();
    if (archive.IsMeasuring())
        archive.AddSize(static_cast<int64_t>(image.size()));
    else if (!archive.GetBlob().WriteBytes(image.data(), static_cast<int64_t>(image.size())))
        CBlobArchive::ThrowBadBlob();
}

// The id of the collection's primary format: the first value of the section
// after its length word and version byte, or 0 without one.
int32_t PrimaryFormatId(const CPriceFormatsImage& image)
{
    if (image.size() < 9)
        return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(image[5]) | static_cast<uint32_t>(image[6]) << 8 |
                                static_cast<uint32_t>(image[7]) << 16 | static_cast<uint32_t>(image[8]) << 24);
}

// Whole ticks of a level, as older senders left them out: the quotient in
// double precision cut toward zero; 0 where it is not a finite 32-bit number.
int32_t TicksOf(const CPrice& level, const CPrice& tick)
{
    if (tick.numerator() == 0)
        return 0;
    const double ticks = (static_cast<double>(level.numerator()) / static_cast<double>(level.denominator())) /
                         (static_cast<double>(tick.numerator()) / static_cast<double>(tick.denominator()));
    if (!std::isfinite(ticks) || ticks >= 2147483648.0 || ticks <= -2147483649.0)
        return 0;
    return static_cast<int32_t>(std::trunc(ticks));
}

void WriteRecord(const CRecord& r, CBlobArchive& archive)
{
    CBlobArchive::CSection section(archive);
    const uint32_t m = r.SectionMask;
    archive.Offer(CRecordNonDynamicSerializer::kVersion);
    archive.OfferBlobValue(r.Locator);
    archive.Offer(m);
    if (m & CorePropertyFlags)
        archive.Offer(static_cast<uint32_t>(r.PropertyFlags));
    if (m & InstrumentDefinition)
    {
        archive.Offer(r.DefinitionText);
        archive.Offer(r.DefinitionValue);
        archive.Offer(PrimaryFormatId(r.PriceFormats));
        Offer(archive, r.PriceFormats);
        archive.Offer(int32_t{0});
    }
    if (m & Quantities)
    {
        Offer(archive, r.QuantityDisplayFormat);
        archive.Offer(r.MinQuantity);
        archive.Offer(r.MaxQuantity);
        archive.Offer(r.DefaultQuantity);
        archive.Offer(r.QuantityIncrement);
    }
    if (m & Prices)
    {
        archive.Offer(r.AllowedPriceStates);
        Offer(archive, r.PriceDisplayFormat);
        archive.Offer(r.PriceTick);
        for (const CPrice& level : r.PriceRangeLevels)
            archive.Offer(level);
    }
    if (m & PriceRange)
    {
        archive.Offer(r.FirstPriceBounds[0]);
        archive.Offer(r.FirstPriceBounds[1]);
        archive.Offer(r.SecondPriceBounds[0]);
        archive.Offer(r.SecondPriceBounds[1]);
        archive.Offer(r.PriceRangeFraction);
    }
    archive.Offer(r.OwnerServerId);
    if (m & PriceDisplay)
        archive.Offer(r.TreasuryFraction);
    if (m & Negotiation)
    {
        archive.Offer(r.NegotiationMode);
        archive.Offer(r.NegotiationFirstValue);
        archive.Offer(r.NegotiationSecondValue);
    }
    if (m & RightFirstRefusal)
        archive.Offer(r.RightFirstRefusalValue);
    if (m & ReasonabilityDeltaSection)
        archive.Offer(r.ReasonabilityDelta);
    if (m & Prices)
        archive.Offer(r.PriceDisplayKind);
    if (m & CorePropertyFlags)
        archive.Offer(static_cast<uint32_t>(r.PropertyFlags >> 32));
    if (m & ManualDealQuantities)
    {
        archive.Offer(r.ManualMinQuantity);
        archive.Offer(r.ManualMaxQuantity);
        archive.Offer(r.ManualDefaultQuantity);
        archive.Offer(r.ManualQuantityIncrement);
        archive.Offer(r.UseManualDealQuantities);
    }
    if (m & SettlementPrice)
        Offer(archive, r.SettlementPriceDisplayFormat);
    if (m & DealConfirmationTimeoutSection)
    {
        archive.Offer(r.DealConfirmationTimeoutEnabled);
        archive.Offer(r.DealConfirmationTimeout);
    }
    if (m & Prices)
    {
        for (const int32_t ticks : r.PriceRangeTicks)
            archive.Offer(ticks);
        Offer(archive, r.PriceStepping);
        Offer(archive, r.SecondPriceStepping);
    }
    archive.Offer(r.AuxiliaryMask);
    if (m & HiddenQuantities)
        archive.Offer(r.HiddenQuantityValue);
    archive.Offer(r.HvqFirstFlag);
    archive.Offer(r.HvqValue);
    archive.Offer(r.HvqSecondFlag);
    archive.Offer(r.PriceRangeMode);
    archive.Offer(r.FirstPriceRangeLimit);
    archive.Offer(r.SecondPriceRangeLimit);
}

void ReadRecord(CRecord& r, CBlobArchive& archive)
{
    CBlobArchive::CSection section(archive);
    uint8_t v = 0;
    archive.Transfer(v);
    if (v < 3)
        CBlobArchive::ThrowBadBlob();
    archive.TransferBlobValue(r.Locator);
    archive.Transfer(r.SectionMask);
    const uint32_t m = r.SectionMask;
    if (m & CorePropertyFlags)
    {
        uint32_t low = 0;
        archive.Transfer(low);
        r.PropertyFlags = low & Flags::kValidMask;
        if (v < 18 && (r.PropertyFlags & Flags::USE_HQ_DEAL_VOLUME_ALGORITHM))
        {
            r.SectionMask |= HiddenQuantities;
            r.HiddenQuantityValue = Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(0.0, 1);
        }
    }
    if (m & InstrumentDefinition)
    {
        int32_t discarded = 0;
        archive.Transfer(r.DefinitionText);
        archive.Transfer(r.DefinitionValue);
        archive.Transfer(discarded);
        Transfer(archive, r.PriceFormats);
        archive.Transfer(discarded);
    }
    if (m & Quantities)
    {
        Transfer(archive, r.QuantityDisplayFormat);
        archive.Transfer(r.MinQuantity);
        archive.Transfer(r.MaxQuantity);
        archive.Transfer(r.DefaultQuantity);
        archive.Transfer(r.QuantityIncrement);
    }
    if (m & Prices)
    {
        archive.Transfer(r.AllowedPriceStates);
        Transfer(archive, r.PriceDisplayFormat);
        archive.Transfer(r.PriceTick);
        for (CPrice& level : r.PriceRangeLevels)
            archive.Transfer(level);
    }
    if (m & PriceRange)
    {
        archive.Transfer(r.FirstPriceBounds[0]);
        archive.Transfer(r.FirstPriceBounds[1]);
        archive.Transfer(r.SecondPriceBounds[0]);
        archive.Transfer(r.SecondPriceBounds[1]);
        archive.Transfer(r.PriceRangeFraction);
    }
    if (v < 16 && (m & Prices))
    {
        for (int i = 0; i < 5; ++i)
            r.PriceRangeTicks[i] = TicksOf(r.PriceRangeLevels[i], r.PriceTick);
        r.PriceStepping.SetDefaultStep(r.PriceTick);
        r.SecondPriceStepping.SetDefaultStep(r.PriceTick);
    }
    if (v == 3)
        return;
    archive.Transfer(r.OwnerServerId);
    if (v >= 5 && (m & PriceDisplay))
        archive.Transfer(r.TreasuryFraction);
    if (v >= 6 && (m & Negotiation))
    {
        archive.Transfer(r.NegotiationMode);
        archive.Transfer(r.NegotiationFirstValue);
        archive.Transfer(r.NegotiationSecondValue);
    }
    if (v >= 7 && (m & RightFirstRefusal))
        archive.Transfer(r.RightFirstRefusalValue);
    if (v >= 8 && (m & ReasonabilityDeltaSection))
        archive.Transfer(r.ReasonabilityDelta);
    if (v >= 9 && (m & Prices))
        archive.Transfer(r.PriceDisplayKind);
    if (v >= 10 && (m & CorePropertyFlags))
    {
        uint32_t high = 0;
        archive.Transfer(high);
        r.PropertyFlags = ((static_cast<uint64_t>(high) << 32) | (r.PropertyFlags & 0xFFFFFFFF)) & Flags::kValidMask;
    }
    if (v >= 14 && (m & ManualDealQuantities))
    {
        archive.Transfer(r.ManualMinQuantity);
        archive.Transfer(r.ManualMaxQuantity);
        archive.Transfer(r.ManualDefaultQuantity);
        archive.Transfer(r.ManualQuantityIncrement);
        archive.Transfer(r.UseManualDealQuantities);
    }
    if (v >= 15 && (m & SettlementPrice))
        Transfer(archive, r.SettlementPriceDisplayFormat);
    if (v >= 15 && (m & DealConfirmationTimeoutSection))
    {
        archive.Transfer(r.DealConfirmationTimeoutEnabled);
        archive.Transfer(r.DealConfirmationTimeout);
    }
    if (v >= 16 && (m & Prices))
    {
        for (int32_t& ticks : r.PriceRangeTicks)
            archive.Transfer(ticks);
        Transfer(archive, r.PriceStepping);
        Transfer(archive, r.SecondPriceStepping);
    }
    if (v >= 17)
        archive.Transfer(r.AuxiliaryMask);
    if (v >= 18 && (m & HiddenQuantities))
        archive.Transfer(r.HiddenQuantityValue);
    if (v >= 20 || (v == 19 && (m & HvqSettings)))
    {
        archive.Transfer(r.HvqFirstFlag);
        archive.Transfer(r.HvqValue);
        archive.Transfer(r.HvqSecondFlag);
    }
    if (v >= 20)
    {
        archive.Transfer(r.PriceRangeMode);
        archive.Transfer(r.FirstPriceRangeLimit);
        archive.Transfer(r.SecondPriceRangeLimit);
    }
}

// The container form of a command body: a section with format version 1,
// the name, the record count, the data-field vector and the records.
void WriteCommand(const CCommandContent& command, CBlobArchive& archive)
{
    CBlobArchive::CSection section(archive);
    archive.Offer(uint8_t{1});
    archive.Offer(command.Name);
    archive.Offer(static_cast<int32_t>(command.Records.size()));
    if (archive.IsMeasuring())
        archive.AddSize(GetDataFieldVectorSize(command.DataFields, archive.GetBlob()));
    else if (!WriteDataFieldVector(command.DataFields, archive.GetBlob()))
        CBlobArchive::ThrowBadBlob();
    for (const auto& record : command.Records)
    {
        if (!record)
            CBlobArchive::ThrowBadBlob();
        archive.OfferObject(RecordTypeId, *record);
    }
}

void ReadCommand(CCommandContent& command, CBlobArchive& archive)
{
    command.Clear();
    CBlobArchive::CSection section(archive);
    uint8_t version = 0;
    archive.Transfer(version);
    if (version == 0)
        CBlobArchive::ThrowBadBlob();
    archive.Transfer(command.Name);
    uint32_t count = 0;
    archive.Transfer(count);
    if (!ReadDataFieldVector(command.DataFields, archive.GetBlob()))
        CBlobArchive::ThrowBadBlob();
    CheckRecordCountRead(archive, count);
    // Records are appended as they read; nothing is reserved for the count.
    for (uint32_t i = 0; i < count; ++i)
    {
        auto record = std::make_unique<CRecord>();
        archive.TransferObject(RecordTypeId, *record);
        command.Records.push_back(std::move(record));
    }
}
}

void CRecordNonDynamicSerializer::Serialize(CRecord& record, CBlobArchive& archive) const
{
    if (archive.IsReading())
        ReadRecord(record, archive);
    else
        WriteRecord(record, archive);
}

void CRecordNonDynamicSerializer::Serialize(const CRecord& record, CBlobArchive& archive) const
{
    if (archive.IsReading())
        throw CBlobArchive::XConstError();
    WriteRecord(record, archive);
}

void CRecordDeltaSerializer::Serialize(CRecordDelta& delta, CBlobArchive& archive) const
{
    if (!archive.IsReading())
        return Serialize(static_cast<const CRecordDelta&>(delta), archive);
    CBlobArchive::CSection section(archive);
    uint8_t version = 0;
    archive.Transfer(version);
    uint32_t count = 0;
    archive.Transfer(count);
    CheckCountRead(archive, count, kMinimumMemberSize);
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t number = 0;
        archive.Transfer(number);
        uint32_t size = 0;
        archive.Transfer(size);
        CheckContainerSize(size);
        std::vector<uint8_t> bytes;
        if (!archive.GetBlob().ReadBytesInto(size, bytes))
            CBlobArchive::ThrowBadBlob();
        delta.SetMember(number, std::move(bytes));
    }
}

void CRecordDeltaSerializer::Serialize(const CRecordDelta& delta, CBlobArchive& archive) const
{
    if (archive.IsReading())
        throw CBlobArchive::XConstError();
    CBlobArchive::CSection section(archive);
    archive.Offer(uint8_t{1});
    const auto& members = delta.GetMembers();
    archive.Offer(static_cast<uint32_t>(members.size()));
    CheckContainerSize(members.size());
    for (const auto& [number, bytes] : members)
    {
        archive.Offer(number);
        CheckContainerSize(bytes.size());
        archive.OfferSizedBytes(bytes);
    }
}

void CLocatorSerializer::Serialize(CLocator& locator, CBlobArchive& archive) const
{
    if (!archive.IsReading())
        return Serialize(static_cast<const CLocator&>(locator), archive);
    CBlobArchive::CSection section(archive);
    uint8_t version = 0;
    archive.Transfer(version);
    archive.TransferBlobValue(locator);
}

void CLocatorSerializer::Serialize(const CLocator& locator, CBlobArchive& archive) const
{
    if (archive.IsReading())
        throw CBlobArchive::XConstError();
    CBlobArchive::CSection section(archive);
    archive.Offer(uint8_t{1});
    archive.OfferBlobValue(locator);
}

void CCollectionDeltaSerializer::Serialize(CCollectionDelta& delta, CBlobArchive& archive) const
{
    if (!archive.IsReading())
        return Serialize(static_cast<const CCollectionDelta&>(delta), archive);
    uint8_t version = 0;
    archive.Transfer(version);
    // Entries are appended as they read: a count is never used to allocate.
    uint32_t added = 0;
    archive.Transfer(added);
    CheckRecordCountRead(archive, added);
    for (uint32_t i = 0; i < added; ++i)
    {
        auto record = std::make_unique<CRecord>();
        archive.TransferObject(RecordTypeId, *record);
        delta.Added.push_back(std::move(record));
    }
    for (uint32_t i = 0, count = ReadCount(archive, kMinimumLocatorSize); i < count; ++i)
    {
        CLocator locator;
        archive.TransferObject(LocatorTypeId, locator);
        delta.Removed.push_back(locator);
    }
    for (uint32_t i = 0, count = ReadCount(archive, kMinimumLocatorSize + kMinimumRecordDeltaSize); i < count; ++i)
    {
        CLocator locator;
        archive.TransferObject(LocatorTypeId, locator);
        auto recordDelta = std::make_unique<CRecordDelta>();
        archive.TransferObject(RecordDeltaTypeId, *recordDelta);
        delta.Modified.try_emplace(locator, std::move(recordDelta)); // a repeated locator keeps the first
    }
    archive.Transfer(delta.BaseVersion);
    archive.Transfer(delta.TargetVersion);
}

void CCollectionDeltaSerializer::Serialize(const CCollectionDelta& delta, CBlobArchive& archive) const
{
    if (archive.IsReading())
        throw CBlobArchive::XConstError();
    archive.Offer(uint8_t{1});
    OfferCount(archive, delta.Added.size());
    for (const auto& record : delta.Added)
    {
        if (record)
            archive.OfferObject(RecordTypeId, *record);
        else if (!archive.IsMeasuring())
            CBlobArchive::ThrowBadBlob();
    }
    OfferCount(archive, delta.Removed.size());
    for (const CLocator& locator : delta.Removed)
        archive.OfferObject(LocatorTypeId, locator);
    OfferCount(archive, delta.Modified.size());
    for (const auto& [locator, recordDelta] : delta.Modified)
    {
        archive.OfferObject(LocatorTypeId, locator);
        if (recordDelta)
            archive.OfferObject(RecordDeltaTypeId, *recordDelta);
        else if (!archive.IsMeasuring())
            CBlobArchive::ThrowBadBlob();
    }
    archive.Offer(delta.BaseVersion);
    archive.Offer(delta.TargetVersion);
}

void CLegacyInstPropsCommandSerializer::Serialize(CCommandContent& command, CBlobArchive& archive) const
{
    if (archive.IsReading())
        ReadCommand(command, archive);
    else
        WriteCommand(command, archive);
}

void CLegacyInstPropsCommandSerializer::Serialize(const CCommandContent& command, CBlobArchive& archive) const
{
    if (archive.IsReading())
        throw CBlobArchive::XConstError();
    WriteCommand(command, archive);
}

void CInstPropsCommandWithVersionSerializer::Serialize(CCommandContent& command, CBlobArchive& archive) const
{
    if (!archive.IsReading())
        return Serialize(static_cast<const CCommandContent&>(command), archive);
    ReadCommand(command, archive);
    archive.Transfer(command.VersionGuid);
}

void CInstPropsCommandWithVersionSerializer::Serialize(const CCommandContent& command, CBlobArchive& archive) const
{
    if (archive.IsReading())
        throw CBlobArchive::XConstError();
    WriteCommand(command, archive);
    archive.Offer(command.VersionGuid);
}

void RegisterSerializers(Serialization::CSerializerRegistry& registry)
{
    registry.RegisterSimple<CRecordDeltaSerializer>(RecordDeltaTypeId);
    registry.RegisterSimple<CCollectionDeltaSerializer>(CollectionDeltaTypeId);
    registry.RegisterSimple<CLocatorSerializer>(LocatorTypeId);
    registry.RegisterWithCapability<CInstPropsCommandWithVersionSerializer, CSubManifest>(
        CommandTypeId, kVersionedCommandCapability);
    registry.RegisterSimple<CLegacyInstPropsCommandSerializer>(CommandTypeId);
}
}
