// Deltas of units and instruments: the error texts, what Diff records, what
// Patch checks before it changes anything, and the blob forms of the deltas.
#include "staticdata/instruments/DeltaError.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeAtomicDelta.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeCombinationDelta.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/InstTypeSequentialDelta.h"
#include "staticdata/instruments/Unit.h"
#include "staticdata/instruments/UnitDelta.h"
#include "tests/packages/StaticDataBytes.h"
#include "tests/staticdata/DeltaErrorText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace staticdatatest;
using testsupport::ErrorOf;

namespace
{
CInstTypeAtomic ObjectAtomic(uint32_t id)
{
    CInstTypeAtomic atomic(id, L"BRN", L"Brent");
    atomic.SetUnitId(7);
    atomic.SetEngineId(CEngineId(3));
    atomic.SetValueC(9);
    return atomic;
}
}

TEST(DeltaErrorTest, MessageForms)
{
    struct Case
    {
        std::function<void()> raise;
        const wchar_t* text;
    };
    const Case cases[] = {
        {[] { throw XDeltaInvalidInstCollectionRevision(); },
         L"An unexpected ICOL revision was found. The ICOL may need to be refreshed."},
        {[] { throw XDeltaDataVersionMismatch(L"CInstCollection::Patch", L"InstCollectionVersion", 2, 1); },
         L"Invalid target InstCollectionVersion found while executing CInstCollection::Patch.Found target "
         L"InstCollectionVersion 2 while expecting InstCollectionVersion 1"},
        {[] { throw XDeltaDataIDMismatch(L"CUnit::Diff", L"UnitID", 4, 4000000000); },
         L"Invalid target UnitID found while executing CUnit::Diff.Found target UnitID 4 while expecting UnitID "
         L"4000000000"},
        {[] { throw XDeltaDataTypeMismatch(L"Op", L"Key", L"A B", L"C"); },
         L"Incompatible Key found while executing Op.Found target Key A B while expecting Key C"},
        {[] { throw XDeltaDataRemovalFailure(L"Op", L"Thing", -5); },
         L"Failed to remove Thing with ID -5 while executing Op."},
        {[] { throw XDeltaDataInsertionFailure(L"Op", L"Thing", 5, 9); },
         L"Failed to insert Thing with ID (5, 9) while executing Op."},
        {[] { throw XDeltaDataModificationFailure(L"Op", L"Thing", 12345); },
         L"Failed to modify Thing with ID 12345 while executing Op."},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ErrorOf(c.raise), c.text);
        try
        {
            c.raise();
        }
        catch (const kx::_std_exception<std::runtime_error>& error)
        {
            const auto copy = error;
            EXPECT_EQ(GetExceptionMessage(copy), c.text);
        }
    }
}

TEST(UnitDeltaTest, DiffPatchAndBlobForm)
{
    CUnit older(7, L"MW", L"Megawatt");
    CUnit newer(7, L"MW", L"Megawatts");
    EXPECT_FALSE(older.Diff(older)->HasChanges());
    const auto delta = newer.Diff(older);
    EXPECT_EQ(delta->GetChanges(), CUnitDelta::ChangedName);

    const Bytes golden =
        Wire().Open().U8(1).I32(7).U8(1).I32(100).U16(CUnitDelta::ChangedName).Text(L"Megawatts").Close();
    EXPECT_EQ(golden.size(), 16u + 4 + 18);
    EXPECT_EQ(Encode(*delta), golden);
    CUnitDelta read;
    ASSERT_TRUE(Decode(golden, read));
    older.Patch(read);
    EXPECT_EQ(older.GetName(), L"Megawatts");
    EXPECT_EQ(older.GetCode(), L"MW");

    CUnit other(8, L"X", L"X");
    EXPECT_EQ(ErrorOf([&] { newer.Diff(other); }),
              L"Invalid target UnitID found while executing CUnit::Diff.Found target UnitID 7 while expecting UnitID 8");
    other = CUnit(7, L"X", L"X");
    other.SetUnitType(5);
    EXPECT_EQ(ErrorOf([&] { newer.Diff(other); }),
              L"Incompatible UnitType found while executing CUnit::Diff.Found target UnitType Basic Unit Type while "
              L"expecting UnitType Unknown Unit Type");
    EXPECT_EQ(ErrorOf([&] { other.Patch(*delta); }),
              L"Incompatible UnitType found while executing CUnit::Patch.Found target UnitType Unknown Unit Type while "
              L"expecting UnitType Basic Unit Type");
    EXPECT_EQ(other.GetName(), L"X");
    const CUnitDelta version0(7, 100, 0);
    EXPECT_EQ(ErrorOf([&] { newer.Patch(version0); }),
              L"Invalid target UnitVersion found while executing CUnit::Patch.Found target UnitVersion 1 while "
              L"expecting UnitVersion 0");
}

TEST(InstTypeDeltaTest, DiffRecordsWhatChanged)
{
    const CInstTypeAtomic older = ObjectAtomic(42);
    EXPECT_FALSE(older.Diff(older)->HasChanges());

    CInstTypeAtomic newer = ObjectAtomic(42);
    newer.SetName(L"Brent Crude");
    newer.SetFlags(0x5);
    newer.SetPriceSorterId(8);
    newer.SetSeriesOfSessionsId(4);
    const auto delta = newer.Diff(older);
    EXPECT_EQ(delta->GetBaseChanges(), CInstTypeBaseDelta::ChangedName | CInstTypeBaseDelta::ChangedFlags |
                                           CInstTypeBaseDelta::ChangedPriceSorter);
    EXPECT_EQ(delta->GetBaseVersion(), 5);
    const auto& atomicDelta = static_cast<const CInstTypeAtomicDelta&>(*delta);
    EXPECT_EQ(atomicDelta.GetVersion(), 2);
    EXPECT_EQ(atomicDelta.GetChanges(), CInstTypeAtomicDelta::ChangedSeriesOfSessions);

    // Through its blob form and onto the old instrument.
    CInstTypeAtomicDelta read;
    ASSERT_TRUE(Decode(Encode(*delta), read));
    CInstTypeAtomic patched = older;
    patched.Patch(read);
    EXPECT_EQ(Encode(patched), Encode(newer));

    // Legs that differ only in the copy of the sequence id are the same legs.
    CInstTypeCombination a(50, L"C", L"C");
    CInstTypeCombination b(50, L"C", L"C");
    a.AddLeg(std::make_unique<CInstDeviator>(0, CInstLocator(7, 0x105, 12, 3, 0)));
    CInstLocator otherCopy;
    const std::array<uint8_t, 24> image{7, 0, 0, 0, 5, 1, 0, 0, 12, 0, 0, 0, 99, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(otherCopy.SetFromRawImage(image.data(), image.size()));
    b.AddLeg(std::make_unique<CInstDeviator>(0, otherCopy));
    EXPECT_FALSE(a.Diff(b)->HasChanges());
    b.AddLeg(std::make_unique<CInstDeviator>(0, CInstLocator(8, 0, 0, 0, 0)));
    const auto legs = a.Diff(b);
    const auto& legsDelta = static_cast<const CInstTypeCombinationDelta&>(*legs);
    EXPECT_EQ(legsDelta.GetChanges(), CInstTypeCombinationDelta::ChangedLegs);
    b.Patch(*legs);
    EXPECT_EQ(Encode(b), Encode(a));

    // Sequential: a changed adaptor list and underlying travel whole.
    CInstTypeSequential s1(60, L"S", L"S");
    CInstTypeSequential s2(60, L"S", L"S");
    auto adaptor = std::make_unique<CSequenceAdaptor>(12, 0x700, 0);
    ASSERT_TRUE(s2.AddSequenceAdaptor(adaptor, false));
    s2.SetUnderlying(CInstDeviator(0x1, CInstLocator(42, 0, 0, 0, 0)));
    const auto sequential = s2.Diff(s1);
    CInstTypeSequentialDelta sequentialRead;
    ASSERT_TRUE(Decode(Encode(*sequential), sequentialRead));
    EXPECT_EQ(sequentialRead.GetChanges(),
              CInstTypeSequentialDelta::ChangedAdaptors | CInstTypeSequentialDelta::ChangedUnderlying);
    s1.Patch(sequentialRead);
    EXPECT_EQ(Encode(s1), Encode(s2));
}

TEST(InstTypeDeltaTest, PatchChecksComeFirst)
{
    const CInstTypeAtomic atomic = ObjectAtomic(42);
    const CInstTypeSequential sequential(42, L"S", L"S");
    EXPECT_EQ(ErrorOf([&] { atomic.Diff(sequential); }),
              L"Incompatible InstBaseType found while executing CInstTypeAtomic::Diff.Found target InstBaseType "
              L"Atomic Instrument while expecting InstBaseType Sequential Instrument");
    EXPECT_EQ(ErrorOf([&] { atomic.Diff(ObjectAtomic(43)); }),
              L"Invalid target InstID found while executing CInstTypeBase::DiffInternal.Found target InstID 42 while "
              L"expecting InstID 43");

    CInstTypeAtomic target = ObjectAtomic(42);
    const Bytes before = Encode(target);
    CInstTypeCombinationDelta combination;
    combination.SetInstrument(42, 5);
    combination.SetVersion(2);
    combination.SetName(L"changed");
    EXPECT_EQ(ErrorOf([&] { target.Patch(combination); }),
              L"Incompatible InstBaseType found while executing CInstTypeAtomic::Patch.Found target InstBaseType "
              L"Atomic Instrument while expecting InstBaseType Combination Instrument");

    struct Case
    {
        uint32_t id;
        uint8_t baseVersion;
        uint8_t atomicVersion;
        const wchar_t* text;
    };
    const Case cases[] = {
        {42, 5, 0,
         L"Invalid target InstAtomicVersion found while executing CInstTypeAtomic::Patch.Found target "
         L"InstAtomicVersion 1 while expecting InstAtomicVersion 0"},
        {41, 5, 2,
         L"Invalid target InstID found while executing CInstTypeBase::PatchInternal.Found target InstID 42 while "
         L"expecting InstID 41"},
        {42, 1, 2,
         L"Invalid target InstBaseVersion found while executing CInstTypeBase::PatchInternal.Found target "
         L"InstBaseVersion 2 while expecting InstBaseVersion 1"},
    };
    for (const Case& c : cases)
    {
        CInstTypeAtomicDelta delta;
        delta.SetInstrument(c.id, c.baseVersion);
        delta.SetVersion(c.atomicVersion);
        delta.SetName(L"changed");
        delta.SetSeriesOfSessionsId(5);
        EXPECT_EQ(ErrorOf([&] { target.Patch(delta); }), c.text);
    }
    EXPECT_EQ(Encode(target), before);

    // Value C is applied from base version 5 only; the atomic series from
    // atomic version 2 only.
    for (const uint8_t baseVersion : {4, 5})
    {
        CInstTypeAtomic patched = ObjectAtomic(42);
        CInstTypeAtomicDelta delta;
        delta.SetInstrument(42, baseVersion);
        delta.SetVersion(1);
        delta.SetValueC(77);
        delta.SetSeriesOfSessionsId(5);
        patched.Patch(delta);
        EXPECT_EQ(patched.GetValueC(), baseVersion == 5 ? 77 : 9);
        EXPECT_EQ(patched.GetSeriesOfSessionsId(), 1);
    }
}

TEST(InstTypeDeltaTest, BaseDeltaBlobForms)
{
    CInstTypeAtomicDelta delta;
    delta.SetInstrument(42, 5);
    delta.SetVersion(2);
    delta.SetUnitId(7);
    delta.SetName(L"N");
    delta.SetValueC(9);
    const uint16_t bits = CInstTypeBaseDelta::ChangedUnit | CInstTypeBaseDelta::ChangedName |
                          CInstTypeBaseDelta::ChangedValueC;
    Wire w;
    w.Open().U8(1).U8(2);
    w.Open().U8(2).U8(5).U32(42).U16(bits).I32(7).Text(L"N").I32(9).Close();
    w.U16(0).Close();
    const Bytes golden = w;
    EXPECT_EQ(golden.size(), 12u + 4 + 4 + 6 + 8);
    EXPECT_EQ(Encode(delta), golden);

    // Format 1 carries no value C even with its bit; bit 0x8 skips a value
    // between the flags and the price format.
    const auto baseOnly = [](uint8_t format, uint16_t changes, std::initializer_list<int32_t> values) {
        Wire bytes;
        bytes.Open().U8(1).U8(2).Open().U8(format).U8(5).U32(42).U16(changes);
        for (int32_t value : values)
            bytes.I32(value);
        bytes.Close().U16(0).Close();
        return Bytes(bytes);
    };
    CInstTypeAtomicDelta older;
    ASSERT_TRUE(Decode(baseOnly(1, 0x400, {77}), older));
    EXPECT_EQ(older.GetBaseChanges() & CInstTypeBaseDelta::ChangedValueC, 0);
    CInstTypeAtomicDelta skipping;
    ASSERT_TRUE(Decode(baseOnly(2, 0x4 | 0x8 | 0x10, {0x5, 1234, 66}), skipping));
    EXPECT_EQ(skipping.GetFlags(), 0x5u);
    EXPECT_EQ(skipping.GetPriceFormatId(), 66);
    // Written again without the skipped value, and read back alike.
    CInstTypeAtomicDelta again;
    ASSERT_TRUE(Decode(Encode(skipping), again));
    EXPECT_EQ(again.GetPriceFormatId(), 66);

    CInstTypeAtomicDelta bad;
    EXPECT_FALSE(Decode(baseOnly(0, 0, {}), bad));
    Wire combination;
    combination.Open().U8(1).U8(2).Open().U8(2).U8(5).U32(50).U16(0).Close().U16(1).I32(1).Append(
        Encode(CInstDeviator())).Close();
    CInstTypeCombinationDelta legs;
    ASSERT_TRUE(Decode(combination, legs));
    EXPECT_EQ(legs.GetLegs().size(), 1u);
    Bytes zeroDenominator = combination;
    zeroDenominator[zeroDenominator.size() - 4] = 0;
    EXPECT_FALSE(Decode(zeroDenominator, legs));
}
