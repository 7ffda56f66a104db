// The program's grid-object factory: the kinds the grid layer enters, read
// back from a sheet's "Objects" record byte for byte and of the right
// class, the objects the insert commands place at a cell, and null for the
// kinds it does not make.
#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/CountdownInterest.h"
#include "grid/interests/GridObjectMakers.h"
#include "grid/interests/GroupCtrlInterest.h"
#include "grid/interests/InstDetailsInterest.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/interests/PricesInterest.h"
#include "grid/interests/ServerDetailsInterest.h"
#include "grid/objects/GridObjectFactory.h"
#include "grid/views/GridDispObjMapper.h"
#include "grid/workbook/CompanyInFocusInterest.h"
#include "grid/views/GridDispPicture.h"
#include "tests/grid/GridTesting.h"
#include "tests/grid/interests/PriceObjectSession.h"

namespace
{
using gridmodel::ROWCOL;
using priceobjecttest::FakeSpecifier;
using priceobjecttest::kPricedInstrument;

const CBidAskFieldsList kFactoryDepthFields = priceobjecttest::BidAskFields({{6, 1}, {7, 1}, {6, 2}});

struct GridObjectFactoryTest : priceobjecttest::OfflinePriceObjects
{
    GridObjectFactoryTest()
    {
        RegisterGridObjectMakers(factory);
        before = SetGridObjectFactory(&factory);
        contextBefore = CInterestContext::GetProcessWide();
        CInterestContext::SetProcessWide(&context);
    }
    ~GridObjectFactoryTest() override
    {
        CInterestContext::SetProcessWide(contextBefore);
        SetGridObjectFactory(before);
    }

    // The "Objects" record of a mapper holding the one object.
    std::vector<uint8_t> RecordOf(std::unique_ptr<CGridDispObj> object)
    {
        CGridDispObjMapper mapper;
        mapper.AddObject(std::move(object));
        return gridtest::Store(
            [&](platform::Archive& a) { mapper.Serialize(relocator, &document, a, gridtest::Tagged()); });
    }

    // The countdown listens to tools options of the test's own.
    testsupport::CScopedToolsOptions options;
    gridtest::GridWorkbookServices services;
    CZentryDoc document{services};
    CGridObjectFactory factory;
    IGridObjectFactory* before = nullptr;
    CInterestContext* contextBefore = nullptr;
};

TEST_F(GridObjectFactoryTest, ARecordOfEachKindReadsBackAsItsClassByteForByte)
{
    struct Case
    {
        uint32_t typeId;
        std::type_index type;
        std::function<std::unique_ptr<CGridDispObj>()> make;
    };
    const auto placed = [this](uint32_t typeId) {
        return [this, typeId] { return CreateGridObjectAt(&grid, typeId, 3, 2); };
    };
    const std::vector<Case> cases = {
        {kServerDetailsInterestId, typeid(CServerDetailsInterest), placed(kServerDetailsInterestId)},
        {kInstDetailsInterestId, typeid(CInstDetailsInterest),
         [this]() -> std::unique_ptr<CGridDispObj> {
             CServerDetailsInterestFieldList fields;
             fields.AddField(1, 0);
             fields.AddField(2020, 0);
             return std::make_unique<CInstDetailsInterest>(&context, &grid, 3, 2, fields, true,
                                                           makers.subscribers.registry,
                                                           FakeSpecifier(7, kPricedInstrument), false, true, 1, true);
         }},
        {kPricesInterestId, typeid(CPricesInterest),
         [this]() -> std::unique_ptr<CGridDispObj> {
             return std::make_unique<CPricesInterest>(&context, &grid, 3, 2, 1, 3, kFactoryDepthFields, 7,
                                                      kPricedInstrument, true);
         }},
        // An order book's record reports the group object's kind and reads
        // back as a group object.
        {kInstrumentGroupInterestId, typeid(CInstrumentGroupInterest), placed(kInstrumentGroupInterestId)},
        {kCountdownInterestId, typeid(CCountdownInterest), placed(kCountdownInterestId)},
        {kAggregatedInterestId, typeid(CAggregatedInterest),
         [this]() -> std::unique_ptr<CGridDispObj> {
             return std::make_unique<CAggregatedInterest>(&context, &grid, 3, 2, 0, 2, kFactoryDepthFields,
                                                          makers.subscribers.registry, FakeSpecifier(7, kPricedInstrument),
                                                          true, false, true, false);
         }},
        {kGroupCtrlInterestId, typeid(CGroupCtrlInterest), placed(kGroupCtrlInterestId)},
        {kCompanyInFocusInterestId, typeid(CCompanyInFocusInterest), placed(kCompanyInFocusInterestId)},
        {kGridDispPictureId, typeid(CGridDispPicture),
         [this]() -> std::unique_ptr<CGridDispObj> {
             return std::make_unique<CGridDispPicture>(nullptr, nullptr, &grid, 3, 2, nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typeId);
        EXPECT_TRUE(factory.HasMaker(c.typeId));
        std::unique_ptr<CGridDispObj> original = c.make();
        ASSERT_NE(original, nullptr);
        ASSERT_EQ(original->GetTypeId(), c.typeId);
        const std::vector<uint8_t> stored = RecordOf(std::move(original));

        CGridDispObjMapper read;
        EXPECT_EQ(gridtest::Load(stored,
                                 [&](platform::Archive& a) {
                                     EXPECT_TRUE(read.Serialize(relocator, &document, a, gridtest::Tagged(2)));
                                 }),
                  platform::ArchiveError::Cause::none);
        ASSERT_EQ(read.GetObjects().size(), 1u);
        CGridDispObj& object = *read.GetObjects().begin()->second;
        EXPECT_EQ(std::type_index(typeid(object)), c.type);
        EXPECT_EQ(object.GetTop(), 3u);
        EXPECT_EQ(object.GetLeft(), 2u);
        EXPECT_EQ(gridtest::Store([&](platform::Archive& a) {
                      read.Serialize(relocator, &document, a, gridtest::Tagged());
                  }),
                  stored);
    }
}

TEST_F(GridObjectFactoryTest, KindsItDoesNotMakeGiveNullAndStopTheRecord)
{
    // Not entered (watch list, a number between kinds, the kinds other
    // layers enter), and a document-bound kind without a document.
    for (uint32_t typeId : {113u, 104u, 204u, 0u, 107u, 109u, 112u, 203u})
    {
        SCOPED_TRACE(typeId);
        EXPECT_EQ(CreateGridObject(typeId, &document), nullptr);
    }
    EXPECT_EQ(CreateGridObject(kPricesInterestId, nullptr), nullptr);
    EXPECT_EQ(CreateGridObject(kInstDetailsInterestId, nullptr), nullptr);

    // Only the server details, group, countdown, group control and company
    // view objects are made at a cell, already placed on the grid.
    for (uint32_t typeId : {102u, 103u, 105u, 106u, 107u, 108u, 109u, 110u, 111u, 112u, 113u, 201u, 202u, 203u})
    {
        SCOPED_TRACE(typeId);
        std::unique_ptr<CGridDispObj> made = CreateGridObjectAt(&grid, typeId, 4, 5);
        const bool placedKind = typeId == 102 || typeId == 106 || typeId == 108 || typeId == 111 || typeId == 202;
        ASSERT_EQ(made != nullptr, placedKind);
        if (!made)
            continue;
        EXPECT_EQ(made->GetTypeId(), typeId);
        EXPECT_EQ(made->GetGrid(), &grid);
        EXPECT_EQ(made->GetTop(), 4u);
        EXPECT_EQ(made->GetLeft(), 5u);
    }

    // A record whose second object is of an unknown kind reads nothing.
    CGridDispObjMapper two;
    two.AddObject(CreateGridObjectAt(&grid, kServerDetailsInterestId, 1, 1));
    two.AddObject(CreateGridObjectAt(&grid, kCountdownInterestId, 9, 1));
    auto stored =
        gridtest::Store([&](platform::Archive& a) { two.Serialize(relocator, &document, a, gridtest::Tagged()); });
    CGridDispObjMapper countdownOnly;
    countdownOnly.AddObject(CreateGridObjectAt(&grid, kCountdownInterestId, 9, 1));
    const auto countdownRecord = gridtest::Store(
        [&](platform::Archive& a) { countdownOnly.Serialize(relocator, &document, a, gridtest::Tagged()); });
    // The countdown's record ends the stream: its type id sits just before it.
    const size_t countdownBytes = countdownRecord.size() - 16 - 4;
    const size_t secondType = stored.size() - countdownBytes - 4;
    ASSERT_EQ(stored[secondType], kCountdownInterestId);
    stored[secondType] = 113;
    CGridDispObjMapper failed;
    EXPECT_EQ(gridtest::Load(stored,
                             [&](platform::Archive& a) {
                                 EXPECT_FALSE(failed.Serialize(relocator, &document, a, gridtest::Tagged(2)));
                             }),
              platform::ArchiveError::Cause::none);
    EXPECT_TRUE(failed.GetObjects().empty());
}

TEST(GridObjectFactoryMakers, AMakerOutOfMemoryGivesNullAndAnEmptyMakerRemovesTheKind)
{
    CGridObjectFactory factory;
    factory.SetMaker(150, [](CZentryDoc*) -> std::unique_ptr<CGridDispObj> { throw std::bad_alloc(); });
    factory.SetPlacedMaker(150, [](gridmodel::CGXGridCore*, ROWCOL, ROWCOL) -> std::unique_ptr<CGridDispObj> {
        throw std::bad_alloc();
    });
    EXPECT_EQ(factory.CreateGridObject(150, nullptr), nullptr);
    EXPECT_EQ(factory.CreateGridObjectAt(nullptr, 150, 1, 1), nullptr);
    factory.SetMaker(150, nullptr);
    EXPECT_FALSE(factory.HasMaker(150));
    EXPECT_TRUE(factory.HasPlacedMaker(150));
}
}
