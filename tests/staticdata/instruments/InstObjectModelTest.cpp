// Units, the three instrument kinds, deviators, sequence adaptors and
// converters: their blob forms against hand-built bytes, the reading rules of
// each version, validity, adaptor sets and their paths, and the data-field
// forms.
#include "staticdata/instruments/InstDeviator.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/SequenceAdaptor.h"
#include "staticdata/instruments/SequencePathMatrix.h"
#include "staticdata/instruments/Unit.h"
#include "tests/packages/StaticDataBytes.h"
#include "tests/support/WorkCost.h"

#include <gtest/gtest.h>

#include <climits>

using namespace staticdatatest;

namespace
{
// The locator's 29-byte section.
void LocatorSection(Wire& w, uint32_t id, uint32_t flags, uint32_t sequence, uint32_t first, uint32_t second)
{
    w.Open().U8(1).U32(id).U32(flags).U32(sequence).U32(sequence).U32(first).U32(second).Close();
}

// The base section of an instrument, at the given version (value C only
// from version 5).
void BaseSection(Wire& w, uint8_t version, uint32_t id, const std::wstring& code, const std::wstring& name)
{
    w.Open().U8(version).U32(0).U32(id).Text(code).Text(name);
    w.I32(7).U32(0x7).U32(3).I32(0).I32(12).I32(4).I32(5);
    if (version >= 5)
        w.I32(9);
    w.Close();
}

void FillBase(CInstTypeBase& instrument)
{
    instrument.SetUnitId(7);
    instrument.SetFlags(0x7);
    instrument.SetEngineId(CEngineId(3));
    instrument.SetPriceFormatId(12);
    instrument.SetPriceSorterId(4);
    instrument.SetAliasBundleId(5);
    instrument.SetValueC(9);
}

std::unique_ptr<CSequenceAdaptor> Adaptor(int32_t sequence, std::initializer_list<uint32_t> targets,
                                          uint32_t forms = 0x700)
{
    auto adaptor = std::make_unique<CSequenceAdaptor>(sequence, forms, 0);
    for (uint32_t target : targets)
        adaptor->AddConverter(std::make_unique<CSequenceConverter>(target, 0));
    return adaptor;
}

// An instrument that passes the base rules.
template <typename T> std::unique_ptr<T> ValidInstrument(uint32_t id)
{
    auto instrument = std::make_unique<T>(id, L"C", L"N");
    FillBase(*instrument);
    return instrument;
}
}

TEST(UnitTest, BlobFormAndReadingRules)
{
    CUnit unit(7, L"MW", L"Megawatt");
    const Bytes golden = Wire().Open().U8(1).U32(0).I32(100).I32(7).Text(L"MW").Text(L"Megawatt").Close();
    EXPECT_EQ(golden.size(), 45u);
    EXPECT_EQ(Encode(unit), golden);

    CUnit read;
    ASSERT_TRUE(Decode(golden, read));
    EXPECT_EQ(read.GetUnitId(), 7);
    EXPECT_EQ(read.GetCode(), L"MW");
    EXPECT_EQ(read.GetName(), L"Megawatt");
    EXPECT_TRUE(read.IsComplete());
    EXPECT_FALSE(CUnit(1, L"", L"x").IsComplete());

    Bytes zeroVersion = golden;
    zeroVersion[4] = 0;
    EXPECT_FALSE(Decode(zeroVersion, read));
    EXPECT_FALSE(Decode(Bytes(golden.begin(), golden.end() - 2), read));

    EXPECT_STREQ(CUnit::GetUnitTypeText(100), L"Basic Unit Type");
    EXPECT_STREQ(CUnit::GetUnitTypeText(101), L"Unknown Unit Type");
}

TEST(InstTypeAtomicTest, BlobFormNestsTheBaseSection)
{
    CInstTypeAtomic atomic(42, L"BRN", L"Brent");
    FillBase(atomic);
    atomic.SetSeriesOfSessionsId(2);

    Wire w;
    w.Open().U8(2);
    BaseSection(w, 5, 42, L"BRN", L"Brent");
    w.I32(2).Close();
    const Bytes golden = w;
    EXPECT_EQ(golden.size(), 78u);
    EXPECT_EQ(Encode(atomic), golden);

    CInstTypeAtomic read;
    ASSERT_TRUE(Decode(golden, read));
    EXPECT_EQ(read.GetInstrumentId(), 42u);
    EXPECT_EQ(read.GetEngineId(), CEngineId(3));
    EXPECT_EQ(read.GetPriceFormatId(), 12);
    EXPECT_EQ(read.GetValueC(), 9);
    EXPECT_EQ(read.GetSeriesOfSessionsId(), 2);
    EXPECT_EQ(Encode(read), golden);
}

TEST(InstTypeAtomicTest, OlderVersionsAndBadBaseSections)
{
    struct Case
    {
        uint8_t atomicVersion;
        uint8_t baseVersion;
        bool reads;
        int32_t valueC;
        int32_t series;
    };
    const Case cases[] = {
        {2, 1, false, 1, 1}, // the base refuses version 1; the series after it is not taken
        {2, 2, true, 1, 2},  {2, 4, true, 1, 2}, {2, 5, true, 9, 2},
        {1, 5, true, 9, 1}, // version 1 has no series
        {0, 5, false, -1, 1},
    };
    for (const Case& c : cases)
    {
        Wire w;
        w.Open().U8(c.atomicVersion);
        BaseSection(w, c.baseVersion, 42, L"  BRN ", L"\tBrent \r\n");
        w.I32(2).Close();
        CInstTypeAtomic read;
        EXPECT_EQ(Decode(w, read), c.reads) << int(c.atomicVersion) << "/" << int(c.baseVersion);
        EXPECT_EQ(read.GetValueC(), c.valueC) << int(c.baseVersion);
        EXPECT_EQ(read.GetSeriesOfSessionsId(), c.series) << int(c.atomicVersion) << "/" << int(c.baseVersion);
        if (c.reads)
        {
            EXPECT_EQ(read.GetCode(), L"BRN");
            EXPECT_EQ(read.GetName(), L"Brent");
        }
    }
}

TEST(InstTypeBaseTest, ValidityRules)
{
    EXPECT_TRUE(ValidInstrument<CInstTypeAtomic>(1)->IsValid());
    const std::function<void(CInstTypeBase&)> breaks[] = {
        [](CInstTypeBase& i) { i.SetName(L""); },
        [](CInstTypeBase& i) { i.SetUnitId(0); },
        [](CInstTypeBase& i) { i.SetEngineId(CEngineId()); },
        [](CInstTypeBase& i) { i.SetValueC(-1); },
        [](CInstTypeBase& i) { i.SetValueC(0); },
        [](CInstTypeBase& i) { i.SetPriceSorterId(0); },
        [](CInstTypeBase& i) { i.SetAliasBundleId(0); },
    };
    for (size_t i = 0; i < std::size(breaks); ++i)
    {
        auto instrument = ValidInstrument<CInstTypeAtomic>(1);
        breaks[i](*instrument);
        EXPECT_FALSE(instrument->IsValid()) << i;
    }
    // Code, flags and price format are not checked.
    auto free = ValidInstrument<CInstTypeAtomic>(1);
    free->SetCode(L"");
    free->SetPriceFormatId(-1);
    free->SetFlags(0);
    EXPECT_TRUE(free->IsValid());

    auto combination = ValidInstrument<CInstTypeCombination>(2);
    EXPECT_FALSE(combination->IsValid());
    combination->AddLeg(std::make_unique<CInstDeviator>(0, CInstLocator(1, 0, 0, 0, 0)));
    EXPECT_TRUE(combination->IsValid());

    EXPECT_EQ(GetInstrumentFlagsText(0), L"NONE");
    EXPECT_EQ(GetInstrumentFlagsText(0x241), L"|Live Instrument|<INVALID FLAG>|Legacy Cal Dealing");
    EXPECT_STREQ(GetInstrumentTypeName(200), L"Unknown Instrument");
}

TEST(InstDeviatorTest, BlobFormAndRatios)
{
    CInstDeviator deviator(0x5, CInstLocator(42, 0x105, 12, 3, 0));
    ASSERT_TRUE(deviator.SetRatio(4, -6));
    EXPECT_EQ(deviator.GetRatio(), Instruments::CRatio32(-2, 3));

    Wire w;
    w.Open().U8(2).U32(0).U32(5);
    LocatorSection(w, 42, 0x105, 12, 3, 0);
    w.I32(-2).I32(3).Close();
    const Bytes golden = w;
    EXPECT_EQ(golden.size(), 50u);
    EXPECT_EQ(Encode(deviator), golden);

    struct Case
    {
        uint8_t version;
        int32_t numerator;
        int32_t denominator;
        bool reads;
        int32_t wantNumerator;
        int32_t wantDenominator;
    };
    const Case cases[] = {
        {2, 4, -6, true, -2, 3},  {2, 0, 5, true, 0, 1},    {3, 6, 4, true, 3, 2},
        {2, 1, 0, false, 1, 1},   {2, INT_MIN, 1, false, 1, 1}, {2, 1, INT_MIN, false, 1, 1},
        {1, 1, 1, false, 1, 1},
    };
    for (const Case& c : cases)
    {
        Wire bytes;
        bytes.Open().U8(c.version).U32(0).U32(5);
        LocatorSection(bytes, 42, 0x105, 12, 3, 0);
        bytes.I32(c.numerator).I32(c.denominator).Close();
        CInstDeviator read;
        EXPECT_EQ(Decode(bytes, read), c.reads) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(read.GetRatio(), Instruments::CRatio32(c.wantNumerator, c.wantDenominator));
    }
    EXPECT_FALSE(deviator.SetRatio(3, 0));
    EXPECT_EQ(deviator.GetRatio(), Instruments::CRatio32(-2, 3));
}

TEST(SequenceAdaptorTest, BlobFormWithConverters)
{
    CSequenceAdaptor adaptor(12, 0x300, 0x20);
    adaptor.SetSeriesOfSessionsId(3);
    adaptor.AddConverter(std::make_unique<CSequenceConverter>(13, 0x1));

    const Bytes golden = Wire()
                             .Open()
                             .U8(2)
                             .U32(0)
                             .I32(12)
                             .U32(0x300)
                             .U32(0x20)
                             .I32(1)
                             .Open()
                             .U8(1)
                             .U32(0)
                             .U32(13)
                             .U32(1)
                             .Close()
                             .I32(3)
                             .Close();
    EXPECT_EQ(golden.size(), 46u);
    EXPECT_EQ(Encode(adaptor), golden);

    CSequenceAdaptor read;
    ASSERT_TRUE(Decode(golden, read));
    EXPECT_TRUE(read.IsSameAs(adaptor));
    EXPECT_TRUE(read.IsSingleAllowed());
    EXPECT_TRUE(read.IsSpreadAllowed());
    EXPECT_FALSE(read.IsRangeAllowed());

    // Version 1 has no series; a converter that does not read fails the read.
    const Bytes version1 = Wire().Open().U8(1).U32(0).I32(12).U32(0x300).U32(0).I32(0).Close();
    CSequenceAdaptor older;
    ASSERT_TRUE(Decode(version1, older));
    EXPECT_EQ(older.GetSeriesOfSessionsId(), 1);
    EXPECT_EQ(older.GetConverterCount(), 0u);
    const Bytes badConverter =
        Wire().Open().U8(2).U32(0).I32(12).U32(0).U32(0).I32(1).Open().U8(0).U32(0).U32(13).U32(1).Close().I32(1).Close();
    EXPECT_FALSE(Decode(badConverter, read));
    const Bytes negativeCount = Wire().Open().U8(2).U32(0).I32(12).U32(0).U32(0).I32(-1).I32(1).Close();
    EXPECT_FALSE(Decode(negativeCount, read));
}

TEST(SequenceAdaptorTest, Validity)
{
    EXPECT_TRUE(Adaptor(5, {})->IsValid());
    EXPECT_TRUE(Adaptor(5, {6, 7})->IsValid());
    EXPECT_FALSE(Adaptor(5, {7, 7})->IsValid());
    EXPECT_FALSE(Adaptor(5, {5})->IsValid());
}

TEST(SequencePathMatrixTest, ReachabilityAndCycles)
{
    auto a = Adaptor(1, {2});
    auto b = Adaptor(2, {3});
    auto c = Adaptor(3, {9}); // a target without an adaptor adds no path
    CSequencePathMatrix paths;
    paths.Build({a.get(), b.get(), nullptr, c.get()});
    EXPECT_EQ(paths.GetNodeCount(), 3u);
    EXPECT_TRUE(paths.Reaches(1, 3));
    EXPECT_FALSE(paths.Reaches(3, 1));
    EXPECT_FALSE(paths.Reaches(1, 1));
    EXPECT_FALSE(paths.HasCycle());

    c->AddConverter(std::make_unique<CSequenceConverter>(1, 0));
    paths.Build({a.get(), b.get(), c.get()});
    EXPECT_TRUE(paths.HasCycle());
    for (uint32_t node = 1; node <= 3; ++node)
        EXPECT_TRUE(paths.Reaches(node, node)) << node;
}

TEST(InstTypeSequentialTest, AddingAdaptorsWithAndWithoutCheck)
{
    CInstTypeSequential instrument(7, L"PWR", L"Power");
    auto first = Adaptor(1, {});
    ASSERT_TRUE(instrument.AddSequenceAdaptor(first, true));
    EXPECT_EQ(first, nullptr);

    auto unknownTarget = Adaptor(2, {3});
    EXPECT_FALSE(instrument.AddSequenceAdaptor(unknownTarget, true));
    ASSERT_NE(unknownTarget, nullptr);
    auto second = Adaptor(2, {1});
    ASSERT_TRUE(instrument.AddSequenceAdaptor(second, true));

    // A second adaptor for sequence 1 is refused, checked or not.
    auto duplicate = Adaptor(1, {});
    EXPECT_FALSE(instrument.AddSequenceAdaptor(duplicate, false));
    ASSERT_NE(duplicate, nullptr);

    auto closing = Adaptor(3, {2});
    closing->AddConverter(std::make_unique<CSequenceConverter>(1, 0));
    ASSERT_TRUE(instrument.AddSequenceAdaptor(closing, true));

    // An adaptor whose converter closes a cycle is taken off again and handed
    // back whole.
    CInstTypeSequential cyclic(8, L"C", L"C");
    auto x = Adaptor(1, {2});
    ASSERT_TRUE(cyclic.AddSequenceAdaptor(x, false));
    auto y = Adaptor(2, {1});
    EXPECT_FALSE(cyclic.AddSequenceAdaptor(y, true));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->GetConverterCount(), 1u);
    EXPECT_EQ(cyclic.GetSequenceAdaptorCount(), 1u);

    EXPECT_TRUE(instrument.IsSingleAllowed(1));
    EXPECT_FALSE(instrument.IsSpreadAllowed(9));
    EXPECT_EQ(instrument.GetSequenceAdaptor(3), nullptr);
}

TEST(InstTypeSequentialTest, CyclesAreInvalidButStillRead)
{
    auto instrument = ValidInstrument<CInstTypeSequential>(7);
    auto a = Adaptor(1, {2});
    auto b = Adaptor(2, {1});
    auto again = Adaptor(1, {});
    ASSERT_TRUE(instrument->AddSequenceAdaptor(a, false));
    ASSERT_TRUE(instrument->AddSequenceAdaptor(b, false));
    EXPECT_FALSE(instrument->IsValid());

    // The blob form: a third adaptor repeats sequence 1 and is dropped.
    Wire w;
    w.Open().U8(1);
    BaseSection(w, 5, 7, L"C", L"N");
    const Bytes underlying = Encode(CInstDeviator(0, CInstLocator(3, 0, 0, 0, 0)));
    w.Append(underlying).I32(3);
    for (const CSequenceAdaptor* adaptor : {instrument->GetSequenceAdaptor(0), instrument->GetSequenceAdaptor(1),
                                            static_cast<const CSequenceAdaptor*>(again.get())})
        w.Append(Encode(*adaptor));
    w.Close();

    CInstTypeSequential read;
    ASSERT_TRUE(Decode(w, read));
    EXPECT_EQ(read.GetSequenceAdaptorCount(), 2u);
    EXPECT_EQ(read.GetUnderlying().GetLocator().GetInstrumentId(), 3u);
    EXPECT_FALSE(read.IsValid());
    EXPECT_EQ(Encode(read).size(), read.GetSerializedSize(CBlobField(nullptr, 3)));

    // Acyclic, every converter to an adaptor of the instrument: valid.
    auto good = ValidInstrument<CInstTypeSequential>(8);
    auto c = Adaptor(1, {2});
    auto d = Adaptor(2, {});
    ASSERT_TRUE(good->AddSequenceAdaptor(c, false));
    ASSERT_TRUE(good->AddSequenceAdaptor(d, true));
    EXPECT_TRUE(good->IsValid());
    auto dangling = Adaptor(3, {4});
    ASSERT_TRUE(good->AddSequenceAdaptor(dangling, false));
    EXPECT_FALSE(good->IsValid());
}

TEST(InstTypeSequentialTest, CopiesAreDeepAndDropRepeatedSequences)
{
    auto original = ValidInstrument<CInstTypeSequential>(7);
    auto a = Adaptor(1, {2});
    auto b = Adaptor(2, {});
    ASSERT_TRUE(original->AddSequenceAdaptor(a, false));
    ASSERT_TRUE(original->AddSequenceAdaptor(b, false));
    CInstDeviator underlying(0x2, CInstLocator(3, 0, 0, 0, 0));
    underlying.SetRatio(1, 4);
    original->SetUnderlying(underlying);

    const std::unique_ptr<CInstTypeBase> clone = original->Clone();
    const Bytes bytes = Encode(*original);
    original.reset();
    EXPECT_EQ(Encode(*clone), bytes);
    const auto& copy = static_cast<const CInstTypeSequential&>(*clone);
    EXPECT_EQ(copy.GetUnderlying().GetRatio(), Instruments::CRatio32(1, 4));
    EXPECT_EQ(copy.GetSequenceAdaptor(0)->GetConverter(0)->GetTargetSequenceId(), 2u);

    CInstTypeSequential assigned(9, L"X", L"X");
    auto old = Adaptor(5, {});
    ASSERT_TRUE(assigned.AddSequenceAdaptor(old, false));
    assigned = copy;
    EXPECT_EQ(Encode(assigned), bytes);
}

TEST(InstTypeSequentialTest, ReadingAndCopyingCostInProportionToTheAdaptors)
{
    // The blob of an instrument of the given number of adaptors, each on a
    // sequence of its own and converting to the one before it, and a last
    // adaptor that repeats the first sequence.
    const auto blob = [](int32_t count) {
        Wire w;
        w.Open().U8(1);
        BaseSection(w, 5, 7, L"C", L"N");
        w.Append(Encode(CInstDeviator(0, CInstLocator(3, 0, 0, 0, 0)))).I32(count + 1);
        for (int32_t sequence = 1; sequence <= count; ++sequence)
            w.Append(Encode(*Adaptor(sequence, sequence > 1 ? std::initializer_list<uint32_t>{uint32_t(sequence - 1)}
                                                            : std::initializer_list<uint32_t>{})));
        w.Append(Encode(*Adaptor(1, {})));
        return w.Close().Get();
    };
    const auto readAndCopy = [](const Bytes& bytes, size_t count) {
        return [&bytes, count] {
            CInstTypeSequential read;
            ASSERT_TRUE(Decode(bytes, read));
            ASSERT_EQ(count, read.GetSequenceAdaptorCount());
            const std::unique_ptr<CInstTypeBase> clone = read.Clone();
            CInstTypeSequential assigned;
            assigned = static_cast<const CInstTypeSequential&>(*clone);
            ASSERT_EQ(count, assigned.GetSequenceAdaptorCount());
            ASSERT_NE(nullptr, assigned.FindSequenceAdaptor(static_cast<int32_t>(count)));
            EXPECT_TRUE(assigned.IsSpreadAllowed(static_cast<int32_t>(count)));
        };
    };
    constexpr int32_t kSmall = 2000;
    constexpr int32_t kLarge = 8 * kSmall;
    const Bytes small = blob(kSmall);
    const Bytes large = blob(kLarge);
    const double ratio = testsupport::CostRatio(readAndCopy(small, kSmall), readAndCopy(large, kLarge));
    EXPECT_LT(ratio, 20.0) << "eight times the adaptors cost " << ratio << " times as much";
}

TEST(InstTypeCombinationTest, LegsInBlobAndCopies)
{
    auto combination = ValidInstrument<CInstTypeCombination>(20);
    combination->SetSeriesOfSessionsId(4);
    combination->AddLeg(std::make_unique<CInstDeviator>(0x1, CInstLocator(7, 0x105, 12, 3, 0)));
    combination->AddLeg(std::make_unique<CInstDeviator>(0, CInstLocator(8, 0, 0, 0, 0)));

    const Bytes bytes = Encode(*combination);
    EXPECT_EQ(bytes.size(), 13u + 45 + 6 + 6 + 2 * 50);
    CInstTypeCombination read;
    ASSERT_TRUE(Decode(bytes, read));
    EXPECT_EQ(read.GetLegs().size(), 2u);
    EXPECT_EQ(read.GetSeriesOfSessionsId(), 4);
    EXPECT_TRUE(read.HasLeg(CInstLocator(7, 0x105, 12, 3, 0)));
    EXPECT_FALSE(read.HasLeg(CInstLocator(7, 0x105, 12, 4, 0)));
    EXPECT_EQ(read.GetLeg(2), nullptr);

    // The copy of the sequence id does not count when legs are compared.
    CInstLocator otherCopy;
    const std::array<uint8_t, 24> image{7, 0, 0, 0, 5, 1, 0, 0, 12, 0, 0, 0, 99, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(otherCopy.SetFromRawImage(image.data(), image.size()));
    EXPECT_TRUE(read.HasLeg(otherCopy));

    // A leg that does not read (a zero denominator) fails the whole read.
    Bytes badLeg = bytes;
    const size_t lastDenominator = bytes.size() - 8;
    badLeg[lastDenominator] = 0;
    EXPECT_FALSE(Decode(badLeg, read));

    auto clone = combination->Clone();
    combination.reset();
    EXPECT_EQ(Encode(static_cast<CInstTypeCombination&>(*clone)), bytes);
}

TEST(InstTypeFieldsTest, DataFieldFormsRoundTrip)
{
    CInstTypeAtomic atomic(1, L"A", L"A");
    atomic.SetSeriesOfSessionsId(6);
    CDataFieldVector fields;
    ASSERT_TRUE(atomic.WriteFields(fields));
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].GetType(), DataFieldByte);
    EXPECT_EQ(fields[1].GetType(), DataFieldInt32);
    CInstTypeAtomic atomicRead;
    ASSERT_TRUE(atomicRead.ReadFields(fields));
    EXPECT_EQ(atomicRead.GetSeriesOfSessionsId(), 6);

    CInstTypeSequential sequential(7, L"S", L"S");
    CInstDeviator underlying(0x4, CInstLocator(3, 0, 0, 0, 0));
    underlying.SetRatio(2, 3);
    sequential.SetUnderlying(underlying);
    auto a = Adaptor(1, {2});
    a->SetSeriesOfSessionsId(8);
    auto b = Adaptor(2, {});
    ASSERT_TRUE(sequential.AddSequenceAdaptor(a, false));
    ASSERT_TRUE(sequential.AddSequenceAdaptor(b, false));
    fields.clear();
    ASSERT_TRUE(sequential.WriteFields(fields));
    // Byte, count, the underlying (10 fields), then per adaptor 6 fields and
    // 3 per converter.
    const int32_t expectedTypes[] = {2, 1, 2, 4, 7, 4, 7, 7, 7, 7, 1, 1, 2, 1, 4, 4, 1, 1, 2, 7, 4, 2, 1, 4, 4, 1, 1};
    ASSERT_EQ(fields.size(), std::size(expectedTypes));
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].GetType(), expectedTypes[i]) << i;
    CInstTypeSequential sequentialRead(7, L"S", L"S");
    ASSERT_TRUE(sequentialRead.ReadFields(fields));
    EXPECT_EQ(Encode(sequentialRead), Encode(sequential));

    CInstTypeCombination combination(9, L"C", L"C");
    combination.AddLeg(std::make_unique<CInstDeviator>(underlying));
    fields.clear();
    ASSERT_TRUE(combination.WriteFields(fields));
    CInstTypeCombination combinationRead(9, L"C", L"C");
    ASSERT_TRUE(combinationRead.ReadFields(fields));
    EXPECT_EQ(Encode(combinationRead), Encode(combination));

    // A zero denominator, a list cut short and a field of another type fail.
    CDataFieldVector zero = fields;
    ASSERT_TRUE(zero.back().SetInt32(0));
    EXPECT_FALSE(CInstTypeCombination().ReadFields(zero));
    CDataFieldVector cut(fields.begin(), fields.end() - 1);
    EXPECT_FALSE(CInstTypeCombination().ReadFields(cut));
    CDataFieldVector wrongType = fields;
    wrongType[1] = CDataField();
    ASSERT_TRUE(wrongType[1].SetUInt32(1));
    EXPECT_FALSE(CInstTypeCombination().ReadFields(wrongType));
}
