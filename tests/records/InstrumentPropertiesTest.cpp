#include "records/BlobArchive.h"
#include "records/DynamicExceptions.h"
#include "records/InstrumentPropertiesCapability.h"
#include "records/InstrumentPropertiesCollectionDelta.h"
#include "records/InstrumentPropertiesCommandContent.h"
#include "records/InstrumentPropertiesDeltaService.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/InstrumentPropertiesSerializers.h"
#include "records/ManifestManagerImpl.h"
#include "records/SerializerRegistry.h"

#include "BlobBytes.h"
#include "PriceRecordTypes.h"
#include "tests/support/WorkCost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>

using namespace InstrumentProperties;
using recordstest::Bytes;
using recordstest::Concat;
using recordstest::Le32;
using recordstest::Rational;

namespace
{
// The record's start-up, taken once a process by the first test that needs
// it, here or in another file.
CapabilityManifest::impl::CManifestManagerImpl& Manager()
{
    return recordstest::EnsureInstrumentPropertyTypes();
}

// A container as a session that negotiated the manifest would have, with the
// record's fixed form under type id 1.
std::shared_ptr<CSerializerContainer> PropertiesContainerFor(const CapabilityManifest::CManifest& manifest)
{
    Serialization::CSerializerRegistry registry;
    RegisterSerializers(registry);
    auto container = std::make_shared<CSerializerContainer>();
    registry.FillContainer(manifest, *container);
    container->Insert(RecordTypeId, std::make_shared<CRecordNonDynamicSerializer>());
    return container;
}

CSerializerContainer& Container()
{
    static const auto container = PropertiesContainerFor(CapabilityManifest::CManifest());
    return *container;
}

template <typename T> Bytes WriteWith(const CSerializerContainer& container, int32_t typeId, const T& value)
{
    auto& mutableContainer = const_cast<CSerializerContainer&>(container);
    CBlobField measure(&mutableContainer);
    const CSerializer<T>& serializer = container.GetTyped<T>(typeId);
    const uint32_t size = serializer.GetSize(measure, value);
    CBlobField blob(size, &mutableContainer, 0);
    EXPECT_TRUE(serializer.Write(value, blob));
    EXPECT_EQ(blob.GetPosition(), size);
    return recordstest::Written(blob);
}

template <typename T> bool ReadWith(const CSerializerContainer& container, int32_t typeId, const Bytes& bytes, T& value)
{
    CBlobField blob(&const_cast<CSerializerContainer&>(container));
    recordstest::Load(blob, bytes);
    return container.GetTyped<T>(typeId).Read(value, blob);
}



// A collection section as the price-format layer writes it (opaque here).
const Bytes kPriceFormats = {0x09, 0, 0, 0, 16, 0x07, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD};

CRecord FullRecord()
{
    CRecord r;
    r.Locator = CInstLocator(77, 0x105, 3, 9, 0);
    r.SectionMask = 0x7FFF;
    r.PropertyFlags = Flags::TRADEABLE | Flags::ENABLE_FOK;
    r.DefinitionText = L"Bund";
    r.PriceFormats = kPriceFormats;
    r.MaxQuantity = CQuantity(500);
    r.PriceTick = CPrice(1, 20);
    r.PriceRangeTicks[0] = 7;
    r.PriceStepping.SetBands({{CPrice(1), CPrice(1, 100)}});
    r.HvqValue = 12;
    r.HvqSecondFlag = true;
    r.TreasuryFraction = 32;
    r.NegotiationMode = 2;
    r.ReasonabilityDelta = CPrice(3, 2);
    r.DealConfirmationTimeout = 60;
    r.UseManualDealQuantities = true;
    r.HiddenQuantityValue = CPrice(5);
    r.AuxiliaryMask = 0x10;
    r.PriceRangeMode = 1;
    return r;
}

// A version-v record section with the given mask and content after the mask.
Bytes OldRecord(uint8_t version, uint32_t mask, const Bytes& rest)
{
    const Bytes locator = Concat({{0x19, 0, 0, 0, 1}, Le32(77), Le32(0), Le32(0), Le32(0), Le32(0), Le32(0)});
    const Bytes content = Concat({{version}, locator, Le32(mask), rest});
    return Concat({Le32(static_cast<uint32_t>(content.size())), content});
}

}

TEST(InstrumentPropertiesRecord, ConstructionWaitsForTheStartUp)
{
    if (CRecord::GetFactory().IsFinalised())
        GTEST_SKIP() << "the start-up already ran in this process";
    try
    {
        CRecord record;
        FAIL();
    }
    catch (const DynamicStructures::XFactoryNotFinalised& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"Factory has not yet been finalised: InstrumentProperties::CRecord");
    }
    EXPECT_THROW(GetDeltaService(), std::logic_error);
    Manager();
    EXPECT_NO_THROW(CRecord());
    EXPECT_THROW(InitialiseInstrumentProperties(Manager()), DynamicStructures::XDynamicStructureError);
}

TEST(InstrumentPropertiesRecord, StartUpAnnouncesBothCapabilities)
{
    const CapabilityManifest::CManifest& own = Manager().GetOwnManifest();
    EXPECT_TRUE(ManifestSupportsCapability(own, kRecordCapability));
    EXPECT_TRUE(ManifestSupportsCapability(own, kVersionedCommandCapability));
    EXPECT_EQ(own.GetSubManifest(1)->GetContents().tags, (std::set<uint32_t>{103, 104}));

    CapabilityManifest::CManifest server;
    EXPECT_FALSE(ManifestSupportsCapability(server, kVersionedCommandCapability));
    AddCapability(server, kVersionedCommandCapability);
    AddCapability(server, kVersionedCommandCapability);
    EXPECT_TRUE(ManifestSupportsCapability(server, kVersionedCommandCapability));
    EXPECT_EQ(server.GetSubManifest(1)->GetContents().tags.size(), 1u);
}

TEST(InstrumentPropertiesRecord, DefaultsFlagsAndTexts)
{
    Manager();
    CRecord r;
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_FALSE(r.HasSections());
    EXPECT_FALSE(r.HasPropertyFlags(0));
    EXPECT_EQ(r.PriceTick, CPrice(1, 100));
    EXPECT_EQ(r.PriceStepping.GetDefaultStep(), CPrice(1, 100));
    EXPECT_EQ(r.FirstPriceBounds[0], CPrice(-1000000000));
    r.SectionMask = CorePropertyFlags;
    EXPECT_TRUE(r.HasPropertyFlags(0));
    r.PropertyFlags = Flags::TRADEABLE;
    EXPECT_FALSE(r.HasPropertyFlags(Flags::TRADEABLE | Flags::ENABLE_FOK));
    r.PropertyFlags |= Flags::ENABLE_FOK;
    EXPECT_TRUE(r.HasPropertyFlags(Flags::TRADEABLE | Flags::ENABLE_FOK));

    for (uint64_t invalid : {0x20ull, 0x8000ull, 0ull, 0x3ull})
        EXPECT_EQ(GetPropertyFlagName(invalid), nullptr);
    EXPECT_STREQ(GetPropertyFlagName(0x100000000), L"VOICEDEALS_ARE_NOT_QRB");
    EXPECT_STREQ(GetPropertyFlagName(0x10000000000), L"DISALLOW_SELFTRADING");
    EXPECT_EQ(SectionMaskToText(0x4005), L"CorePropertyFlags, Quantities, HvqSettings");
    EXPECT_EQ(SectionMaskToText(0), L"");
    EXPECT_EQ(SectionMaskToText(0x8000), L"");

    CRecord excluded;
    excluded.SectionMask = 0x1FF;
    excluded.PropertyFlags = Flags::ALLOW_TAKE_OVER_MARKET | Flags::TRADEABLE;
    excluded.NegotiationFirstValue = 1;
    excluded.PriceDisplayKind = 1;
    excluded.ResetExcludedSettings();
    EXPECT_EQ(excluded.SectionMask, 0x7Fu);
    EXPECT_EQ(excluded.PropertyFlags, Flags::TRADEABLE);
    EXPECT_EQ(excluded.NegotiationFirstValue, 15u);
    EXPECT_EQ(excluded.PriceDisplayKind, 0);

    CRecord kept = FullRecord();
    kept.ResetKeepLocator();
    CRecord expected;
    expected.Locator = FullRecord().Locator;
    EXPECT_EQ(kept, expected);
}

// A record carries settings the trees leave out exactly when resetting them
// changes it: one of the two sections, a member of theirs off its default,
// the display kind or the take-over flag.
TEST(InstrumentPropertiesRecord, ExcludedSettingsAreThoseTheResetChanges)
{
    Manager();
    EXPECT_FALSE(CRecord().HasExcludedSettings());
    EXPECT_TRUE(FullRecord().HasExcludedSettings());
    const std::function<void(CRecord&)> changes[] = {
        [](CRecord& r) { r.SectionMask |= Negotiation; },
        [](CRecord& r) { r.SectionMask |= RightFirstRefusal; },
        [](CRecord& r) { r.NegotiationMode = 1; },
        [](CRecord& r) { r.NegotiationFirstValue = 14; },
        [](CRecord& r) { r.NegotiationSecondValue = 11; },
        [](CRecord& r) { r.RightFirstRefusalValue = 1; },
        [](CRecord& r) { r.PriceDisplayKind = 2; },
        [](CRecord& r) { r.PropertyFlags |= Flags::ALLOW_TAKE_OVER_MARKET; },
    };
    for (size_t i = 0; i < std::size(changes); ++i)
    {
        CRecord record;
        changes[i](record);
        EXPECT_TRUE(record.HasExcludedSettings()) << i;
        CRecord reset = record;
        reset.ResetExcludedSettings();
        EXPECT_NE(reset, record) << i;
        EXPECT_FALSE(reset.HasExcludedSettings()) << i;
    }
    CRecord other = FullRecord();
    other.ResetExcludedSettings();
    const CRecord before = other;
    EXPECT_FALSE(other.HasExcludedSettings());
    other.ResetExcludedSettings();
    EXPECT_EQ(other, before);
}

TEST(InstrumentPropertiesRecord, OverlayCopiesOnlyDefinedSections)
{
    Manager();
    CRecord prices;
    prices.SectionMask = Prices;
    prices.PriceTick = CPrice(1, 4);
    prices.MaxQuantity = CQuantity(7);
    prices.OwnerServerId = 9;
    prices.AuxiliaryMask = 0x2;
    CRecord resolved;
    resolved.AuxiliaryMask = 0x1;
    resolved.Overlay(prices);
    EXPECT_EQ(resolved.SectionMask, 0x8u);
    EXPECT_EQ(resolved.PriceTick, CPrice(1, 4));
    EXPECT_EQ(resolved.MaxQuantity, CQuantity(32000));
    EXPECT_EQ(resolved.OwnerServerId, 9);
    EXPECT_EQ(resolved.AuxiliaryMask, 0x3u);

    CRecord flags;
    flags.SectionMask = CorePropertyFlags;
    flags.PropertyFlags = Flags::ENABLE_AON;
    resolved.PropertyFlags = Flags::TRADEABLE;
    resolved.Overlay(flags);
    EXPECT_EQ(resolved.PropertyFlags, Flags::ENABLE_AON);

    CRecord attributes;
    attributes.SectionMask = PriceAttributes;
    attributes.PriceTick = CPrice(9);
    CRecord plain;
    plain.Overlay(attributes);
    EXPECT_EQ(plain.SectionMask, 0x20u);
    EXPECT_EQ(plain.PriceTick, CPrice(1, 100));

    // The copy of the sequence id does not count in equality.
    CRecord a, b;
    a.Locator = CInstLocator(5, 0x105, 3, 10, 0);
    auto image = a.Locator.GetRawImage();
    image[12] = 99;
    b.Locator.SetFromRawImage(image.data(), image.size());
    EXPECT_EQ(a, b);
}

TEST(InstrumentPropertiesRecord, DefaultRecordForm)
{
    Manager();
    const Bytes golden = Concat({Le32(74), {20}, {0x19, 0, 0, 0, 1}, Bytes(24, 0), Le32(0), Le32(0xFFFFFFFE), Le32(0),
                              Le32(0), Le32(30), Le32(0), Le32(0), {0, 0, 0, 0, 0x10, 0x6A, 0xF8, 0x40},
                              {0, 0, 0, 0, 0x10, 0x6A, 0xF8, 0x40}});
    EXPECT_EQ(golden.size(), 78u);
    EXPECT_EQ(WriteWith(Container(), RecordTypeId, CRecord()), golden);
    CRecord back = FullRecord();
    ASSERT_TRUE(ReadWith(Container(), RecordTypeId, golden, back));
    CRecord expected = FullRecord();
    expected.Locator = CInstLocator();
    expected.SectionMask = 0;
    expected.OwnerServerId = -2;
    expected.AuxiliaryMask = 0;
    expected.HvqValue = 30;
    expected.HvqSecondFlag = false;
    expected.PriceRangeMode = 0;
    EXPECT_EQ(back, expected); // fields outside every read keep their values
}

TEST(InstrumentPropertiesRecord, FullRecordRoundTrips)
{
    Manager();
    const CRecord record = FullRecord();
    const Bytes bytes = WriteWith(Container(), RecordTypeId, record);
    CRecord back;
    ASSERT_TRUE(ReadWith(Container(), RecordTypeId, bytes, back));
    EXPECT_EQ(back, record);
    EXPECT_EQ(WriteWith(Container(), RecordTypeId, back), bytes);

    // The primary format id travels before the collection.
    const size_t definition = 4 + 1 + 29 + 4 + 4 + (4 + 8) + 4;
    EXPECT_EQ(Bytes(bytes.begin() + definition, bytes.begin() + definition + 4), Le32(7));

    // Without a collection the definition section cannot be written.
    CRecord noFormats = record;
    noFormats.PriceFormats.clear();
    CBlobField blob(1024, &Container(), 0);
    EXPECT_FALSE(Container().GetTyped<CRecord>(RecordTypeId).Write(noFormats, blob));
}

TEST(InstrumentPropertiesRecord, OlderVersions)
{
    Manager();
    CRecord r;
    EXPECT_FALSE(ReadWith(Container(), RecordTypeId, OldRecord(2, 0, {}), r));

    // Version 15 with the Prices section derives the ticks from levels and tick.
    const Bytes prices = Concat({Le32(0), {2, 2}, Rational(1, 100), Rational(1, 2), Rational(1, 4), Rational(1, 10),
                              Rational(1, 20), Rational(1, 100)});
    CRecord v15;
    v15.PriceRangeTicks[0] = 99;
    ASSERT_TRUE(ReadWith(Container(), RecordTypeId, OldRecord(15, Prices, Concat({prices, Le32(5), Le32(0)})), v15));
    EXPECT_EQ(std::vector<int32_t>(std::begin(v15.PriceRangeTicks), std::end(v15.PriceRangeTicks)),
              (std::vector<int32_t>{50, 25, 10, 5, 1}));
    EXPECT_EQ(v15.PriceStepping.GetDefaultStep(), CPrice(1, 100));
    EXPECT_EQ(v15.OwnerServerId, 5);

    // A zero tick derives no ticks from a division by zero.
    const Bytes zeroTick = Concat({Le32(0), {2, 2}, Rational(0, 1), Rational(1, 2), Rational(1, 4), Rational(1, 10),
                                Rational(1, 20), Rational(1, 100)});
    CRecord v4;
    ASSERT_TRUE(ReadWith(Container(), RecordTypeId, OldRecord(4, Prices, Concat({zeroTick, Le32(5)})), v4));
    EXPECT_EQ(v4.PriceRangeTicks[0], 0);

    // Version 9 with flag bit 0x20: cleared, and the high word is 0.
    CRecord v9;
    v9.PropertyFlags = 0xFFull << 32;
    ASSERT_TRUE(ReadWith(Container(), RecordTypeId, OldRecord(9, CorePropertyFlags, Concat({Le32(0x21), Le32(1)})), v9));
    EXPECT_EQ(v9.PropertyFlags, 0x1u);

    // Before version 18 the hidden-quantity algorithm flag defines the section.
    CRecord v17;
    v17.HiddenQuantityValue = CPrice(3);
    ASSERT_TRUE(ReadWith(Container(), RecordTypeId,
                         OldRecord(17, CorePropertyFlags, Concat({Le32(0x2000000), Le32(1), Le32(0), Le32(0)})), v17));
    EXPECT_EQ(v17.SectionMask, CorePropertyFlags | HiddenQuantities);
    EXPECT_EQ(v17.HiddenQuantityValue, CPrice(0));

    // Version 19 without HvqSettings leaves those members; written again they travel.
    CRecord v19;
    v19.HvqValue = 44;
    ASSERT_TRUE(ReadWith(Container(), RecordTypeId, OldRecord(19, 0, Concat({Le32(1), Le32(0)})), v19));
    EXPECT_EQ(v19.HvqValue, 44);
    CRecord again;
    ASSERT_TRUE(ReadWith(Container(), RecordTypeId, WriteWith(Container(), RecordTypeId, v19), again));
    EXPECT_EQ(again.HvqValue, 44);

    // A later version's trailing fields are skipped by the section.
    Bytes newer = WriteWith(Container(), RecordTypeId, FullRecord());
    newer[4] = 21;
    newer.insert(newer.end(), {1, 2, 3});
    newer[0] += 3;
    newer.push_back(0xEE);
    CBlobField blob(&Container());
    recordstest::Load(blob, newer);
    CRecord later;
    ASSERT_TRUE(Container().GetTyped<CRecord>(RecordTypeId).Read(later, blob));
    EXPECT_EQ(later, FullRecord());
    EXPECT_EQ(blob.GetPosition(), newer.size() - 1);
}

namespace
{
Bytes F64(double value)
{
    Bytes bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

// A record of every section in the form of the version, written from the
// field table (each field only from the version that brought it).
Bytes EveryField(uint8_t v)
{
    Bytes rest = Concat({Le32(0x1),                                                        // flags, low word
                      Le32(2), {'D', 0}, Le32(7), Le32(44), kPriceFormats, Le32(0),    // definition
                      {1, 3}, Rational(2, 1), Rational(300, 1), Rational(4, 1), Rational(2, 1), // quantities
                      Le32(0x5), {3, 4}, Rational(1, 4), Rational(1, 1), Rational(2, 1), Rational(3, 1),
                      Rational(4, 1), Rational(5, 1),                                    // prices
                      Rational(-5, 1), Rational(5, 1), Rational(-6, 1), Rational(6, 1), F64(0.25)}); // range
    const auto from = [&](uint8_t version, const Bytes& field) {
        if (v >= version)
            rest.insert(rest.end(), field.begin(), field.end());
    };
    from(4, Le32(9));                                  // owner server
    from(5, Le32(32));                                 // treasury fraction
    from(6, Concat({Le32(2), Le32(3), Le32(4)}));         // negotiation
    from(7, Le32(5));                                  // right of first refusal
    from(8, Rational(1, 2));                           // reasonability delta
    from(9, Le32(1));                                  // display kind
    from(10, Le32(0x1));                               // flags, high word
    from(14, Concat({Rational(7, 1), Rational(70, 1), Rational(8, 1), Rational(1, 2), Le32(1)})); // manual deals
    from(15, Concat({{0, 1}, Le32(1), Le32(60)}));        // settlement format, confirmation time-out
    from(16, Concat({Le32(11), Le32(12), Le32(13), Le32(14), Le32(15), Le32(0), Rational(1, 8), Le32(0),
                  Rational(1, 16)}));                  // range ticks, both steppings
    from(17, Le32(0x30));                              // auxiliary mask
    from(18, Rational(3, 2));                          // hidden quantity value
    from(19, Concat({Le32(1), Le32(12), Le32(1)}));       // HVQ settings
    from(20, Concat({Le32(2), F64(1.5), F64(2.5)}));      // range mode and limits
    return OldRecord(v, 0x7FFF, rest);
}
}

TEST(InstrumentPropertiesRecord, EveryVersionReadsItsOwnFields)
{
    Manager();
    for (uint8_t v = 3; v <= 20; ++v)
    {
        SCOPED_TRACE(static_cast<int>(v));
        CRecord r;
        ASSERT_TRUE(ReadWith(Container(), RecordTypeId, EveryField(v), r));
        const CRecord d; // the defaults, for fields the version lacks
        const auto expect = [&](uint8_t from, auto read, auto value, auto fallback) {
            EXPECT_EQ(read, v >= from ? value : fallback) << "field from version " << static_cast<int>(from);
        };
        EXPECT_EQ(r.SectionMask, 0x7FFFu);
        EXPECT_EQ(r.DefinitionText, L"D");
        EXPECT_EQ(r.PriceFormats, kPriceFormats);
        EXPECT_EQ(r.MaxQuantity, CQuantity(300));
        EXPECT_EQ(r.PriceTick, CPrice(1, 4));
        EXPECT_EQ(r.PriceRangeLevels[4], CPrice(5));
        EXPECT_EQ(r.SecondPriceBounds[1], CPrice(6));
        EXPECT_EQ(r.PriceRangeFraction, 0.25);
        expect(4, r.OwnerServerId, 9, d.OwnerServerId);
        expect(5, r.TreasuryFraction, 32u, d.TreasuryFraction);
        expect(6, r.NegotiationSecondValue, 4u, d.NegotiationSecondValue);
        expect(7, r.RightFirstRefusalValue, 5u, d.RightFirstRefusalValue);
        expect(8, r.ReasonabilityDelta, CPrice(1, 2), d.ReasonabilityDelta);
        expect(9, r.PriceDisplayKind, 1, d.PriceDisplayKind);
        expect(10, r.PropertyFlags, 0x100000001ull, 0x1ull);
        expect(14, r.ManualQuantityIncrement, CQuantity(1, 2), d.ManualQuantityIncrement);
        expect(14, r.UseManualDealQuantities, true, false);
        expect(15, r.SettlementPriceDisplayFormat, CDisplayFormat{0, 1}, d.SettlementPriceDisplayFormat);
        expect(15, r.DealConfirmationTimeout, 60u, d.DealConfirmationTimeout);
        // Before 16 the ticks come from levels and tick, the steps from the tick.
        expect(16, r.PriceRangeTicks[0], 11, 4);
        expect(16, r.PriceRangeTicks[4], 15, 20);
        expect(16, r.PriceStepping.GetDefaultStep(), CPrice(1, 8), CPrice(1, 4));
        expect(16, r.SecondPriceStepping.GetDefaultStep(), CPrice(1, 16), CPrice(1, 4));
        expect(17, r.AuxiliaryMask, 0x30u, d.AuxiliaryMask);
        expect(18, r.HiddenQuantityValue, CPrice(3, 2), d.HiddenQuantityValue);
        expect(19, r.HvqValue, 12, d.HvqValue);
        expect(20, r.PriceRangeMode, 2, d.PriceRangeMode);
        expect(20, r.SecondPriceRangeLimit, 2.5, d.SecondPriceRangeLimit);
    }
}

TEST(InstrumentPropertiesDeltaService, MakeAndApply)
{
    Manager();
    const CRecord base = FullRecord();
    EXPECT_TRUE(base.MakeDelta(base)->IsEmpty());
    EXPECT_TRUE(base.MakeDelta(FullRecord())->IsEmpty());

    CRecord changed = base;
    changed.PriceTick = CPrice(1, 8);
    const auto delta = base.MakeDelta(changed);
    ASSERT_EQ(delta->GetMembers().size(), 1u);
    EXPECT_EQ(delta->GetMembers().at(InstPropertiesRecordMemberTypes::PriceTick), Rational(1, 8));
    CRecord patched = base;
    patched.ApplyDelta(*delta);
    EXPECT_EQ(patched, changed);

    // Every member kind travels.
    CRecord other;
    other.Locator = base.Locator;
    const auto all = other.MakeDelta(base);
    CRecord rebuilt = other;
    rebuilt.ApplyDelta(*all);
    EXPECT_EQ(rebuilt, base);

    // Unknown numbers, short values and zero denominators are not stored.
    CRecordDelta odd;
    odd.SetMember(43, {1, 2, 3, 4});
    odd.SetMember(99, {1});
    odd.SetMember(InstPropertiesRecordMemberTypes::OwnerServerId, {1, 2});
    odd.SetMember(InstPropertiesRecordMemberTypes::PriceTick, Rational(1, 0));
    odd.SetMember(InstPropertiesRecordMemberTypes::DefinitionValue, Le32(8));
    CRecord target = base;
    target.ApplyDelta(odd);
    CRecord expected = base;
    expected.DefinitionValue = 8;
    EXPECT_EQ(target, expected);
    target.ApplyDelta(CRecordDelta());
    EXPECT_EQ(target, expected);
}

TEST(InstrumentPropertiesSerializers, RecordDeltaAndLocatorForms)
{
    Manager();
    EXPECT_EQ(WriteWith(Container(), RecordDeltaTypeId, CRecordDelta()), Concat({Le32(5), {1}, Le32(0)}));
    CRecordDelta delta;
    delta.SetMember(18, {1, 2});
    const Bytes bytes = WriteWith(Container(), RecordDeltaTypeId, delta);
    EXPECT_EQ(bytes, Concat({Le32(15), {1}, Le32(1), Le32(18), Le32(2), {1, 2}}));
    CRecordDelta back;
    ASSERT_TRUE(ReadWith(Container(), RecordDeltaTypeId, bytes, back));
    EXPECT_EQ(back, delta);

    CBlobField blob(&Container());
    recordstest::Load(blob, Concat({Le32(5), {1}, Le32(0x20000001)}));
    CBlobArchive reader(&blob, BlobArchiveRead);
    try
    {
        CRecordDeltaSerializer().Serialize(back, reader);
        FAIL();
    }
    catch (const CBlobArchive::XBadBlob& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"MaximumSensibleContainerSize exceeded");
    }

    const CLocator locator(5, 0x105, 3, 10, 0);
    const Bytes locatorBytes = WriteWith(Container(), LocatorTypeId, locator);
    ASSERT_EQ(locatorBytes.size(), 34u);
    EXPECT_EQ(Bytes(locatorBytes.begin(), locatorBytes.begin() + 5), (Bytes{30, 0, 0, 0, 1}));
    CLocator readBack;
    ASSERT_TRUE(ReadWith(Container(), LocatorTypeId, locatorBytes, readBack));
    EXPECT_EQ(readBack, locator);
}

TEST(InstrumentPropertiesCollectionDelta, DiffPatchAndForm)
{
    Manager();
    CRecord a = FullRecord();
    CRecord b = FullRecord();
    b.Locator = CInstLocator(78, 0, 0, 0, 0);
    CRecord c = FullRecord();
    c.Locator = CInstLocator(79, 0, 0, 0, 0);

    const CCollectionDelta same({&a, &b}, {&b, &a}, GUID{}, GUID{});
    EXPECT_TRUE(same.Added.empty() && same.Removed.empty() && same.Modified.empty());
    EXPECT_EQ(WriteWith(Container(), CollectionDeltaTypeId, same).size(), 45u);

    CRecord bChanged = b;
    bChanged.DefinitionValue = 5;
    GUID target{};
    target.Data1 = 7;
    const CCollectionDelta delta({&a, &b}, {&c, &bChanged}, GUID{}, target);
    ASSERT_EQ(delta.Added.size(), 1u);
    EXPECT_EQ(*delta.Added[0], c);
    EXPECT_EQ(delta.Removed, (std::vector<CLocator>{a.Locator}));
    ASSERT_EQ(delta.Modified.size(), 1u);
    EXPECT_EQ(delta.Modified.at(b.Locator)->GetMembers().size(), 1u);

    const Bytes bytes = WriteWith(Container(), CollectionDeltaTypeId, delta);
    CCollectionDelta back;
    ASSERT_TRUE(ReadWith(Container(), CollectionDeltaTypeId, bytes, back));
    EXPECT_EQ(back.TargetVersion, target);
    EXPECT_EQ(WriteWith(Container(), CollectionDeltaTypeId, back), bytes);

    CRecordList list;
    list.push_back(std::make_unique<CRecord>(b));
    list.push_back(std::make_unique<CRecord>(a));
    ASSERT_TRUE(back.Patch(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(*list[0], bChanged);
    EXPECT_EQ(*list[1], c);

    // A copy stays intact when the source goes.
    auto source = std::make_unique<CCollectionDelta>(delta);
    const CCollectionDelta copy(*source);
    source.reset();
    EXPECT_EQ(*copy.Added[0], c);

    // Removing an absent locator changes nothing; a modified locator that is
    // missing fails.
    CCollectionDelta removeOnly;
    removeOnly.Removed.push_back(CInstLocator(1, 0, 0, 0, 0));
    CRecordList one;
    one.push_back(std::make_unique<CRecord>(a));
    EXPECT_TRUE(removeOnly.Patch(one));
    EXPECT_EQ(one.size(), 1u);
    CCollectionDelta modifyMissing;
    modifyMissing.Modified.emplace(CInstLocator(1, 0, 0, 0, 0), std::make_unique<CRecordDelta>());
    EXPECT_FALSE(modifyMissing.Patch(one));

    // Patching an empty list with a delta of additions gives the target's records.
    const CCollectionDelta additions({}, {&a, &c}, GUID{}, GUID{});
    CRecordList empty;
    ASSERT_TRUE(additions.Patch(empty));
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(*empty[0], a);
}

TEST(InstrumentPropertiesCollectionDelta, RemovalsTakeOneRecordEachAtACostInProportion)
{
    Manager();
    const auto locator = [](uint32_t id) { return CLocator(CInstLocator(id, 0, 0, 0, 0)); };
    const auto listOf = [&](const std::vector<uint32_t>& ids) {
        CRecordList list;
        for (uint32_t id : ids)
        {
            list.push_back(std::make_unique<CRecord>());
            list.back()->Locator = locator(id);
        }
        return list;
    };
    // Each removed locator takes the first record left with it, in any
    // order; one that none is left with takes nothing.
    struct
    {
        std::vector<uint32_t> held, removed, left;
    } cases[] = {
        {{3, 1, 2}, {2}, {1, 3}},
        {{5, 5, 4}, {5}, {4, 5}},
        {{5, 5, 4}, {5, 9, 5, 5}, {4}},
        {{1, 2, 3}, {3, 1, 2}, {}},
        {{1, 2}, {}, {1, 2}},
    };
    for (const auto& c : cases)
    {
        CCollectionDelta delta;
        for (uint32_t id : c.removed)
            delta.Removed.push_back(locator(id));
        CRecordList list = listOf(c.held);
        ASSERT_TRUE(delta.Patch(list));
        std::vector<uint32_t> left;
        for (const auto& record : list)
            left.push_back(record->Locator.GetInstrumentId());
        EXPECT_EQ(left, c.left) << c.removed.size();
    }

    // A delta that removes every record of a large set.
    const auto costOf = [&](uint32_t count) {
        std::vector<uint32_t> ids(count);
        CCollectionDelta delta;
        for (uint32_t i = 0; i < count; ++i)
        {
            ids[i] = i + 1;
            delta.Removed.push_back(locator(i + 1));
        }
        CRecordList list;
        const double seconds = testsupport::ThreadSecondsOf(
            [&] { EXPECT_TRUE(delta.Patch(list)); }, 2, [&] { list = listOf(ids); });
        EXPECT_TRUE(list.empty());
        return seconds;
    };
    const double fewer = costOf(5000), more = costOf(40000);
    // Eight times the records: in proportion near 8 (with the sort a little
    // more), by the square near 64.
    EXPECT_LT(testsupport::CostRatio(fewer, more), 24.0);
}

TEST(InstrumentPropertiesCollectionDelta, CountLimits)
{
    Manager();
    const auto failure = [](uint32_t count) {
        CBlobField blob(&Container());
        recordstest::Load(blob, Concat({{1}, Le32(count), Bytes(8, 0)}));
        CBlobArchive reader(&blob, BlobArchiveRead);
        CCollectionDelta delta;
        try
        {
            CCollectionDeltaSerializer().Serialize(delta, reader);
        }
        catch (const CBlobArchive::XBadBlob& e)
        {
            return GetExceptionMessage(e);
        }
        return std::wstring(L"<read>");
    };
    EXPECT_EQ(failure(536870913), L"MaximumSensibleContainerSize exceeded");
    EXPECT_EQ(failure(0xFFFFFFFF), L"MaximumSensibleContainerSize exceeded"); // negative
    EXPECT_EQ(failure(536870912), L"Blob archive serialization failed");      // passes the limit, not the bytes

    // Every count is held against the bytes that remain before anything is
    // read for it: a record delta of 1000 members, a command of 1000 records.
    CRecordDelta delta;
    EXPECT_FALSE(ReadWith(Container(), RecordDeltaTypeId, Concat({Le32(5 + 8), {1}, Le32(1000), Le32(18), Le32(0)}),
                          delta));
    EXPECT_TRUE(delta.IsEmpty());
    CCommandContent command;
    const Bytes record = WriteWith(Container(), RecordTypeId, CRecord());
    const Bytes body = Concat({Le32(static_cast<uint32_t>(1 + 4 + 4 + 9 + record.size())), {1}, Le32(0), Le32(1000),
                            Le32(5), {2}, Le32(0), record});
    EXPECT_FALSE(ReadWith(Container(), CommandTypeId, body, command));
    EXPECT_TRUE(command.Records.empty());
}

// A record read is a whole record in memory however few bytes it took (the
// 38 of the oldest form, a twentieth of one): past a few thousand, records
// are read only while they stay within a small multiple of the bytes left,
// in a command as in a delta's added records. As many records of the
// current form read.
TEST(InstrumentPropertiesCommand, RecordsStayWithinASmallMultipleOfTheBody)
{
    Manager();
    const auto body = [](uint32_t count, const Bytes& record) {
        Bytes records;
        records.reserve(count * record.size());
        for (uint32_t i = 0; i < count; ++i)
            records.insert(records.end(), record.begin(), record.end());
        return std::make_pair(Concat({Le32(static_cast<uint32_t>(1 + 4 + 4 + 9 + records.size())), {1}, Le32(0),
                                      Le32(count), Le32(5), {2}, Le32(0), records}),
                              Concat({{1}, Le32(count), records, Le32(0), Le32(0), Bytes(32, 0)}));
    };
    const Bytes oldest = OldRecord(3, 0, {});
    ASSERT_EQ(oldest.size(), 38u);
    size_t made[2] = {};
    const uint32_t counts[2] = {1u << 14, 1u << 18};
    for (int i = 0; i < 2; ++i)
    {
        const auto [command, delta] = body(counts[i], oldest);
        CCommandContent read;
        EXPECT_FALSE(ReadWith(Container(), CommandTypeId, command, read)) << counts[i];
        CCollectionDelta added;
        EXPECT_FALSE(ReadWith(Container(), CollectionDeltaTypeId, delta, added)) << counts[i];
        made[i] = read.Records.size() + added.Added.size();
    }
    EXPECT_EQ(made[0], 0u);
    EXPECT_EQ(made[1], made[0]) << "sixteen times the records sent, as many made";

    // A few thousand of the oldest form, and any number of the current one
    // (78 bytes at the least), read.
    for (const auto& [count, record] :
         {std::make_pair(4096u, oldest), std::make_pair(1u << 14, WriteWith(Container(), RecordTypeId, CRecord()))})
    {
        const auto [command, delta] = body(count, record);
        CCommandContent read;
        EXPECT_TRUE(ReadWith(Container(), CommandTypeId, command, read)) << count;
        EXPECT_EQ(read.Records.size(), count);
        CCollectionDelta added;
        EXPECT_TRUE(ReadWith(Container(), CollectionDeltaTypeId, delta, added)) << count;
        EXPECT_EQ(added.Added.size(), count);
    }
}

TEST(InstrumentPropertiesCommand, FormsFollowTheNegotiatedCapability)
{
    Manager();
    CCommandContent query;
    query.Name = L"GET";
    query.VersionGuid.Data1 = 0x11223344;
    const Bytes legacy = Concat({Le32(24), {1}, Le32(6), {'G', 0, 'E', 0, 'T', 0}, Le32(0), Le32(5), {2}, Le32(0)});
    EXPECT_EQ(WriteWith(Container(), CommandTypeId, query), legacy);

    CapabilityManifest::CManifest without;
    AddCapability(without, kRecordCapability);
    EXPECT_EQ(WriteWith(*PropertiesContainerFor(without), CommandTypeId, query), legacy);

    CapabilityManifest::CManifest with;
    AddCapability(with, kVersionedCommandCapability);
    const auto versioned = PropertiesContainerFor(with);
    const Bytes withVersion = WriteWith(*versioned, CommandTypeId, query);
    ASSERT_EQ(withVersion.size(), legacy.size() + 16);
    EXPECT_EQ(Bytes(withVersion.begin(), withVersion.begin() + static_cast<std::ptrdiff_t>(legacy.size())), legacy);
    EXPECT_EQ(Bytes(withVersion.end() - 16, withVersion.end() - 12), Le32(0x11223344));
    CCommandContent back;
    ASSERT_TRUE(ReadWith(*versioned, CommandTypeId, withVersion, back));
    EXPECT_EQ(back.VersionGuid, query.VersionGuid);
    EXPECT_EQ(CCommandContent(back).VersionGuid, query.VersionGuid);
    EXPECT_FALSE(ReadWith(*versioned, CommandTypeId, legacy, back)); // the GUID is missing
}

TEST(InstrumentPropertiesCommand, ReadingRecordsAndFormatVersions)
{
    Manager();
    CCommandContent command;
    command.Name = L"UPDATE ALL";
    command.Records.push_back(std::make_unique<CRecord>(FullRecord()));
    command.Records.push_back(std::make_unique<CRecord>());
    Bytes bytes = WriteWith(Container(), CommandTypeId, command);
    CCommandContent back;
    ASSERT_TRUE(ReadWith(Container(), CommandTypeId, bytes, back));
    ASSERT_EQ(back.Records.size(), 2u);
    EXPECT_EQ(*back.Records[0], FullRecord());
    const CCommandContent copy(back);
    EXPECT_NE(copy.Records[0].get(), back.Records[0].get());
    EXPECT_EQ(*copy.Records[0], FullRecord());

    // Format version 7 reads like 1, and extra bytes in the section are skipped.
    Bytes later = bytes;
    later[4] = 7;
    later.insert(later.end(), {9, 9});
    later[0] += 2;
    ASSERT_TRUE(ReadWith(Container(), CommandTypeId, later, back));
    EXPECT_EQ(back.Name, L"UPDATE ALL");

    // Version 0 fails; a record count of 3 with two records fails as a whole.
    Bytes zero = bytes;
    zero[4] = 0;
    EXPECT_FALSE(ReadWith(Container(), CommandTypeId, zero, back));
    Bytes three = bytes;
    three[4 + 1 + 4 + 20] = 3;
    EXPECT_FALSE(ReadWith(Container(), CommandTypeId, three, back));
    EXPECT_EQ(back.Records.size(), 2u);
}
