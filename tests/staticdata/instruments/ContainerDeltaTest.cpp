// Deltas of the trading database's engine list, price formats and broker
// price-format associations: how each is applied, its failures and its blob
// form.
#include "staticdata/instruments/BPFAssociationCollection.h"
#include "staticdata/instruments/BPFAssociationContainerDelta.h"
#include "staticdata/instruments/DeltaError.h"
#include "staticdata/instruments/PriceFormatContainerDelta.h"
#include "staticdata/instruments/TransactionEngineContainerDelta.h"
#include "tests/packages/StaticDataBytes.h"
#include "tests/staticdata/DeltaErrorText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace staticdatatest;
using testsupport::ErrorOf;

namespace
{
CEngineInstanceRecord Engine(uint32_t id, const wchar_t* name)
{
    return CEngineInstanceRecord(0, CEngineId(id), name);
}

std::vector<std::pair<uint32_t, std::wstring>> Ids(const CEngineInstanceList& engines)
{
    std::vector<std::pair<uint32_t, std::wstring>> ids;
    for (const auto& engine : engines)
        ids.emplace_back(engine.GetEngineId().Get(), engine.GetName());
    return ids;
}

using EngineIds = std::vector<std::pair<uint32_t, std::wstring>>;

CPriceFormatRecord Format(int32_t id, std::wstring name)
{
    CPriceFormatRecord record;
    record.GetDefinition().SetFormatId(id);
    record.SetName(std::move(name));
    return record;
}
}

TEST(TransactionEngineContainerDeltaTest, MergesIntoTheList)
{
    CEngineInstanceList engines{Engine(2, L"b"), Engine(4, L"d"), Engine(6, L"f")};
    CTransactionEngineContainerDelta delta;
    delta.GetInsertions() = {Engine(1, L"a"), Engine(5, L"e"), Engine(8, L"h"), Engine(9, L"i")};
    delta.GetRemovals() = {4};
    delta.GetModifications() = {Engine(6, L"F")};
    CTransactionEngineContainerDelta read;
    ASSERT_TRUE(Decode(Encode(delta), read));
    read.Apply(engines);
    EXPECT_EQ(Ids(engines), (EngineIds{{1, L"a"}, {2, L"b"}, {5, L"e"}, {6, L"F"}, {8, L"h"}, {9, L"i"}}));

    // A removal of an id not in the list fails after the whole pass, naming
    // it; the modifications of the pass are made.
    CTransactionEngineContainerDelta missing;
    missing.GetRemovals() = {3};
    missing.GetModifications() = {Engine(9, L"I")};
    EXPECT_EQ(ErrorOf([&] { missing.Apply(engines); }),
              L"Failed to remove EngineInstance with ID 3 while executing CTransactionEngineContainerDelta::Apply.");
    EXPECT_EQ(engines.back().GetName(), L"I");
    CTransactionEngineContainerDelta modifyMissing;
    modifyMissing.GetModifications() = {Engine(7, L"g")};
    EXPECT_EQ(ErrorOf([&] { modifyMissing.Apply(engines); }),
              L"Failed to modify EngineInstance with ID 7 while executing CTransactionEngineContainerDelta::Apply.");

    // An engine id already in the list is refused, not added beside it.
    const EngineIds before = Ids(engines);
    CTransactionEngineContainerDelta duplicate;
    duplicate.GetInsertions() = {Engine(0, L"z"), Engine(5, L"again")};
    EXPECT_EQ(ErrorOf([&] { duplicate.Apply(engines); }),
              L"Failed to insert EngineInstance with ID 5 while executing CTransactionEngineContainerDelta::Apply.");
    EXPECT_EQ(Ids(engines), before);

    CTransactionEngineContainerDelta empty;
    EXPECT_FALSE(empty.HasChanges());
    empty.Apply(engines);
    EXPECT_EQ(Ids(engines), before);
    EXPECT_EQ(Encode(empty), Bytes(Wire().Open().U8(1).U32(0).U32(0).U32(0).Close()));
}

TEST(PriceFormatContainerDeltaTest, AppliesWithinTheSizeLimit)
{
    CPriceFormatMap formats;
    formats.emplace(1, std::make_unique<CPriceFormatRecord>(Format(1, L"one")));
    formats.emplace(2, std::make_unique<CPriceFormatRecord>(Format(2, L"two")));
    CPriceFormatContainerDelta delta;
    delta.GetRemovals() = {1};
    delta.GetModifications() = {Format(2, L"TWO")};
    delta.GetInsertions() = {Format(3, L"three")};
    CPriceFormatContainerDelta read;
    ASSERT_TRUE(Decode(Encode(delta), read));
    read.Apply(formats);
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats.at(2)->GetName(), L"TWO");
    EXPECT_EQ(formats.at(3)->GetName(), L"three");

    struct Case
    {
        std::function<void(CPriceFormatContainerDelta&)> build;
        const wchar_t* text;
    };
    // A name of n characters makes a record of base + 2n bytes.
    const uint32_t base = Format(9, L"").GetSerialisedSize(CBlobField(nullptr, 3));
    const auto sized = [&](int32_t id, uint32_t bytes) { return Format(id, std::wstring((bytes - base) / 2, L'x')); };
    ASSERT_EQ(sized(2, 64000).GetSerialisedSize(CBlobField(nullptr, 3)), 64000u);
    const Case cases[] = {
        {[](auto& d) { d.GetRemovals() = {9}; },
         L"Failed to remove PriceFormat with ID 9 while executing CPriceFormatContainerDelta::Apply."},
        {[](auto& d) { d.GetModifications() = {Format(9, L"x")}; },
         L"Failed to modify PriceFormat with ID 9 while executing CPriceFormatContainerDelta::Apply."},
        {[](auto& d) { d.GetInsertions() = {Format(3, L"x")}; },
         L"Failed to insert PriceFormat with ID 3 while executing CPriceFormatContainerDelta::Apply."},
        {[&](auto& d) { d.GetModifications() = {sized(2, 64002)}; },
         L"Failed to modify PriceFormat: Price Format definition too large. with ID 2 while executing "
         L"CPriceFormatContainerDelta::Apply."},
        {[&](auto& d) { d.GetInsertions() = {sized(7, 64002)}; },
         L"Failed to insert PriceFormat: Price Format definition too large. with ID 7 while executing "
         L"CPriceFormatContainerDelta::Apply."},
        {[&](auto& d) { d.GetModifications() = {sized(2, 64000)}; }, L""},
    };
    for (const Case& c : cases)
    {
        CPriceFormatContainerDelta failing;
        c.build(failing);
        EXPECT_EQ(ErrorOf([&] { failing.Apply(formats); }), c.text);
    }
}

TEST(BPFAssociationContainerDeltaTest, AppliesAndReads)
{
    CBPFAssociationCollection associations;
    associations.Set(10, 1, 100);
    associations.Set(10, 2, 200);
    CBPFAssociationContainerDelta delta;
    delta.GetRemovals() = {{10, 1}};
    delta.GetModifications() = {CBPFAssociation(10, 2, 201)};
    delta.GetInsertions() = {CBPFAssociation(10, 2, 202), CBPFAssociation(11, 1, 300)};

    Wire w;
    w.Open().U8(1).U32(2);
    w.Open().U8(1).U32(10).I32(2).I32(202).Close().Open().U8(1).U32(11).I32(1).I32(300).Close();
    w.U32(1).U32(10).I32(1);
    w.U32(1).Open().U8(1).U32(10).I32(2).I32(201).Close().Close();
    const Bytes golden = w;
    EXPECT_EQ(golden.size(), 17u + 3 * 17 + 8);
    EXPECT_EQ(Encode(delta), golden);
    CBPFAssociationContainerDelta read;
    ASSERT_TRUE(Decode(golden, read));
    read.Apply(associations);
    EXPECT_FALSE(associations.Exists(10, 1));
    EXPECT_EQ(associations.GetFormat(10, 2), 202); // an insertion overwrites without error
    EXPECT_EQ(associations.GetFormat(11, 1), 300);

    CBPFAssociationContainerDelta removeMissing;
    removeMissing.GetRemovals() = {{12, 3}};
    EXPECT_EQ(ErrorOf([&] { removeMissing.Apply(associations); }),
              L"Failed to remove InstBrokerPriceFormat with ID (12, 3) while executing "
              L"CBPFAssociationContainerDelta::Apply.");
    CBPFAssociationContainerDelta modifyMissing;
    modifyMissing.GetModifications() = {CBPFAssociation(12, 3, 1)};
    EXPECT_EQ(ErrorOf([&] { modifyMissing.Apply(associations); }),
              L"Failed to modify InstBrokerPriceFormat with ID (12, 3) while executing "
              L"CBPFAssociationContainerDelta::Apply.");

    // The loader lists every association in order.
    std::vector<CBPFAssociation> listed;
    CBPFAssociationCollection::CBPFLoader loader(listed);
    associations.ForEach(loader);
    EXPECT_EQ(listed, (std::vector<CBPFAssociation>{{10, 2, 202}, {11, 1, 300}}));
}
