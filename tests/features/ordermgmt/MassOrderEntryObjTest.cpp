// A mass order entry row without a connected session: how the Add command's
// row is made, its column layout, and its record in the document's
// grid-object stream, written byte for byte and read back.

#include "features/ordermgmt/MassOrderEntryObj.h"

#include "features/ordermgmt/MassOrderEntryModule.h"
#include "grid/interests/InstDetailsInterest.h"
#include "grid/objects/GridObjectFactory.h"
#include "grid/views/GridDispObjMapper.h"
#include "tests/settings/ScopedToolsOptions.h"

#include "app/shell/WorkbookArchive.h"
#include "grid/interests/InterestContext.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXGridCore.h"
#include "settings/GeneralSettings.h"
#include "tests/prices/PriceTesting.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/features/ordermgmt/MassOrderEntryTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using MoeRowContext = CMassOrderEntryDoc::CMOESerializationContext;
using MoeRowEntry = CBidAskFieldsList::Entry;

// Little-endian pieces of a hand-written record.
struct RowBytes
{
    std::vector<uint8_t> bytes;
    RowBytes& I32(int32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
        return *this;
    }
    RowBytes& U8(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    // A narrow string: its length byte, then the characters.
    RowBytes& Tag(const std::string& text)
    {
        bytes.push_back(static_cast<uint8_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    RowBytes& Raw(const std::vector<uint8_t>& raw)
    {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
};

class MassOrderEntryObjTest : public testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    CMassOrderEntryObj MakeRow(const CInstLocator& locator, const CZQRecord* bid = nullptr,
                               const CZQRecord* ask = nullptr, gridmodel::CGXGridCore* grid = nullptr)
    {
        return CMassOrderEntryObj(m_context, m_general, m_tools, 4, locator, 2, 3, bid, ask, grid, 5);
    }

    std::vector<uint8_t> Write(CMassOrderEntryObj& row)
    {
        platform::MemoryStream stream;
        platform::Archive out(stream, platform::Archive::Mode::store);
        const MoeRowContext context(2, true);
        row.Serialize(m_relocator, nullptr, out, context);
        return stream.Bytes();
    }

    // Reads a row from the bytes; false when the read throws.
    bool Read(CMassOrderEntryObj& row, const std::vector<uint8_t>& bytes, uint32_t version = 2)
    {
        platform::MemoryStream stream(bytes.data(), bytes.size());
        platform::Archive in(stream, platform::Archive::Mode::load);
        const MoeRowContext context(version, false);
        try
        {
            return row.Serialize(m_relocator, nullptr, in, context);
        }
        catch (const platform::ArchiveError&)
        {
            return false;
        }
    }

    static std::vector<uint8_t> LocatorBytes(CInstLocator locator)
    {
        platform::MemoryStream stream;
        platform::Archive out(stream, platform::Archive::Mode::store);
        SerializeInstLocator(out, locator, MoeRowContext(2, true));
        return stream.Bytes();
    }

    // The relocator's form of account 4.
    static std::vector<uint8_t> AccountBytes()
    {
        RowBytes account;
        account.U8(0xFF).U8(0xFE).U8(0xFF).U8(15);
        for (const char c : std::string("CSessionLocator"))
            account.U8(static_cast<uint8_t>(c)).U8(0);
        return account.I32(1).I32(4).bytes;
    }

    CGeneralSettings m_general;
    moetest::RowEntryTools m_tools;
    CInterestContext m_context{nullptr, &m_sessions, nullptr, nullptr, nullptr, nullptr, nullptr};
    int m_relocators = 0;
    testsupport::FakeRelocator m_relocator{m_relocators};
    const CInstLocator m_plain{10, 1, 0, 0, 0};
    const CInstLocator m_single{10, 0x105, 7, 70, 0};
};
}

TEST_F(MassOrderEntryObjTest, TheAddCommandsRowRollsOnlyWithPeriods)
{
    const struct
    {
        uint32_t flags;
        CRollingTrigger trigger;
    } cases[] = {
        {0x001, {}},
        {0x105, {true, 7, 2, 3}},
        {0x20D, {true, 7, 2, 3}},
        {0x40D, {true, 7, 2, 3}},
    };
    for (const auto& c : cases)
    {
        const CMassOrderEntryObj row = MakeRow(CInstLocator(10, c.flags, 7, 70, 71));
        EXPECT_EQ(row.GetTrigger(), c.trigger) << std::hex << c.flags;
    }

    auto bid = pricestest::Price({.side = kBidSide, .order = 50});
    CMassOrderEntryObj row = MakeRow(m_plain, bid.get());
    EXPECT_EQ(row.GetSideState(kBidSide), CMassOrderEntrySides::Submitted);
    ASSERT_NE(row.GetSideRecord(kBidSide), nullptr);
    EXPECT_NE(row.GetSideRecord(kBidSide), bid.get());
    EXPECT_TRUE(row.GetSideRecord(kBidSide)->EqualsExcept(*bid, 0));
    EXPECT_EQ(row.GetSideState(kAskSide), CMassOrderEntrySides::NoOrder);
    EXPECT_EQ(row.GetSideRecord(kAskSide), nullptr);
    EXPECT_EQ(row.GetSideRecord(3), nullptr);
    EXPECT_EQ(row.GetAccountId(), 4);
    EXPECT_EQ(row.GetTypeId(), 203u);
    EXPECT_EQ(row.GetTop(), 5u);
    EXPECT_EQ(row.GetLeft(), 1u);

    gridmodel::CGXGridCore grid;
    grid.SetRowCount(20);
    grid.SetColCount(20);
    grid.SetFrozenCols(2);
    EXPECT_EQ(MakeRow(m_plain, nullptr, nullptr, &grid).GetLeft(), 3u);

    // A copy has its own working orders; a rolled instrument empties both.
    const auto copy = row.Clone();
    row.SetInstLocator(m_single);
    EXPECT_EQ(row.GetSideRecord(kBidSide), nullptr);
    EXPECT_EQ(row.GetSideState(kBidSide), CMassOrderEntrySides::NoOrder);
    const auto& copied = dynamic_cast<const CMassOrderEntryObj&>(*copy);
    EXPECT_EQ(copied.GetSideState(kBidSide), CMassOrderEntrySides::Submitted);
    ASSERT_NE(copied.GetSideRecord(kBidSide), nullptr);
    EXPECT_FALSE(copied.IsShown());
}

TEST_F(MassOrderEntryObjTest, TheAskHalfMirrorsTheBidHalf)
{
    CMassOrderEntryObj row = MakeRow(m_plain);
    EXPECT_EQ(row.GetColCount(), 1u);
    row.SetColumnLayout({7, 3, 9});
    const std::vector<MoeRowEntry> expected{{23, 3}, {28, 3}, {22, 1}, {7, 1}, {3, 1}, {9, 1},
                                      {9, 2},  {3, 2},  {7, 2},  {22, 2}};
    EXPECT_EQ(row.GetFieldList().GetEntries(), expected);
    EXPECT_EQ(row.GetColCount(), 10u);
    EXPECT_EQ(row.FindColumn(3, 2), 7);
    EXPECT_EQ(row.FindColumn(22, 1), 2);
    EXPECT_EQ(row.FindColumn(3, 3), -1);
    EXPECT_EQ(row.GetColumnField(9), (MoeRowEntry{22, 2}));
    EXPECT_EQ(row.GetColumnField(10), MoeRowEntry{});
    EXPECT_EQ(row.GetColumnField(-1), MoeRowEntry{});

    // A new layout replaces the old; an empty one keeps the fixed columns.
    row.SetColumnLayout({});
    EXPECT_EQ(row.GetFieldList().GetEntries(), (std::vector<MoeRowEntry>{{23, 3}, {28, 3}, {22, 1}, {22, 2}}));

    // Without a session no cell is editable and no side record is offered.
    auto ask = pricestest::Price({.side = kAskSide, .order = 51});
    CMassOrderEntryObj withAsk = MakeRow(m_plain, nullptr, ask.get());
    withAsk.SetColumnLayout({7});
    EXPECT_EQ(withAsk.GetSession(), nullptr);
    EXPECT_FALSE(withAsk.IsEditableCell(5, 1));
    EXPECT_FALSE(withAsk.HasSideRecord(5, 5));
    EXPECT_FALSE(withAsk.CanFirm(kAskSide));
}

TEST_F(MassOrderEntryObjTest, TheRowRecordByteForByte)
{
    auto ask = pricestest::Price({.side = kAskSide, .order = 51});
    CMassOrderEntryObj row = MakeRow(m_single, nullptr, ask.get());
    row.SetColumnLayout({7});

    RowBytes expected;
    expected.Tag("CMassOrderEntryObj").I32(2);
    expected.Tag("CGridDispObj").I32(2).I32(5).I32(1);
    expected.Tag("CRollingTrigger").I32(3).U8(1).I32(7).I32(0).I32(2).I32(3);
    expected.Tag("CBidAskFieldsList").I32(1).I32(6);
    for (const auto& [field, side] : std::vector<std::pair<int32_t, int32_t>>{
             {23, 3}, {28, 3}, {22, 1}, {7, 1}, {7, 2}, {22, 2}})
        expected.I32(field).I32(side);
    expected.Raw(LocatorBytes(m_single)).Raw(AccountBytes());
    const std::vector<uint8_t> askBlob = row.GetSides().WriteSide(kAskSide);
    ASSERT_FALSE(askBlob.empty());
    expected.I32(0).I32(0);
    expected.I32(2).I32(static_cast<int32_t>(askBlob.size())).Raw(askBlob);
    EXPECT_EQ(Write(row), expected.bytes);

    // Read back without a session the working order is not live and belongs
    // to no live order; the bid keeps no working order.
    CMassOrderEntryObj read(m_context, m_general, m_tools);
    ASSERT_TRUE(Read(read, expected.bytes));
    EXPECT_EQ(read.GetFieldList().GetEntries(), row.GetFieldList().GetEntries());
    EXPECT_EQ(read.GetInstLocator(), m_single);
    EXPECT_EQ(read.GetAccountId(), 4);
    EXPECT_EQ(read.GetTrigger(), row.GetTrigger());
    EXPECT_EQ(read.GetTop(), 5u);
    EXPECT_EQ(read.GetSideState(kBidSide), CMassOrderEntrySides::NoOrder);
    EXPECT_EQ(read.GetSideRecord(kBidSide), nullptr);
    EXPECT_EQ(read.GetSideState(kAskSide), CMassOrderEntrySides::NotLive);
    ASSERT_NE(read.GetSideRecord(kAskSide), nullptr);
    EXPECT_EQ(read.GetSideRecord(kAskSide)->GetPersistentOrderId(), CMassOrderEntrySides::kNoOrderId);
    EXPECT_EQ(read.GetPendingAction(kAskSide), CMassOrderEntrySides::PendingNone);
}

TEST_F(MassOrderEntryObjTest, RowRecordsThatDoNotRead)
{
    auto ask = pricestest::Price({.side = kAskSide, .order = 51});
    CMassOrderEntryObj row = MakeRow(m_plain, nullptr, ask.get());
    row.SetColumnLayout({7});
    const std::vector<uint8_t> good = Write(row);
    const size_t tagEnd = 1 + std::string("CMassOrderEntryObj").size();
    const size_t askLength = good.size() - row.GetSides().WriteSide(kAskSide).size() - 4;

    // A version outside 1..2, a side length beyond the bytes, a blob that is
    // no order, a record cut short.
    std::vector<uint8_t> version3 = good;
    version3[tagEnd] = 3;
    std::vector<uint8_t> longBlob = good;
    longBlob[askLength] = 0xFF;
    std::vector<uint8_t> notAnOrder = good;
    for (size_t i = askLength + 4; i < notAnOrder.size(); ++i)
        notAnOrder[i] = 0xEE;
    const std::vector<uint8_t> cut(good.begin(), good.end() - 3);
    for (const std::vector<uint8_t>* bytes : std::initializer_list<const std::vector<uint8_t>*>{&version3, &longBlob, &notAnOrder, &cut})
    {
        CMassOrderEntryObj read(m_context, m_general, m_tools);
        EXPECT_FALSE(Read(read, *bytes)) << (bytes == &cut ? "cut" : "changed");
    }

    // Version 1 reads; a side of length 0 keeps the state it stored.
    std::vector<uint8_t> version1 = good;
    version1[tagEnd] = 1;
    CMassOrderEntryObj read(m_context, m_general, m_tools);
    EXPECT_TRUE(Read(read, version1));
    RowBytes emptyAsk;
    emptyAsk.Raw(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(askLength) - 4));
    emptyAsk.I32(3).I32(0);
    ASSERT_TRUE(Read(read, emptyAsk.bytes));
    EXPECT_EQ(read.GetSideState(kAskSide), CMassOrderEntrySides::Altered);
    EXPECT_EQ(read.GetSideRecord(kAskSide), nullptr);
}

TEST_F(MassOrderEntryObjTest, AStreamWithoutClassTagsLeadsWithOne)
{
    // No tags: the grid's 18-byte range record, the trigger's fields, the
    // leading 1, the field list, the locator's six fields, the account, two
    // empty sides.
    const auto stream = [](int32_t marker) {
        RowBytes bytes;
        bytes.I32(5).I32(1).I32(5).I32(4).U8(0).U8(1);
        bytes.I32(3).U8(0).I32(0).I32(0).I32(0).I32(0);
        bytes.I32(marker);
        bytes.I32(1).I32(23).I32(3);
        bytes.I32(10).I32(1).I32(0).I32(0).I32(0).I32(0);
        bytes.Raw(AccountBytes());
        bytes.I32(0).I32(0).I32(0).I32(0);
        return bytes.bytes;
    };
    CMassOrderEntryObj read(m_context, m_general, m_tools);
    ASSERT_TRUE(Read(read, stream(1), 1));
    EXPECT_EQ(read.GetFieldList().GetEntries(), (std::vector<MoeRowEntry>{{23, 3}}));
    EXPECT_EQ(read.GetAccountId(), 4);
    CMassOrderEntryObj refused(m_context, m_general, m_tools);
    EXPECT_FALSE(Read(refused, stream(2), 1));
}

// A sheet's objects record (a workbook's or the clipboard's) holding a row
// reads back through the program's grid-object factory, the row made over
// the process-wide interest context and price entry tools; without them no
// row is made and the record does not read.
TEST_F(MassOrderEntryObjTest, ASheetRecordHoldingARowReadsThroughTheProgramsFactory)
{
    testsupport::CScopedToolsOptions options;
    CGridObjectFactory factory;
    CMassOrderEntryModule::RegisterMakers(factory);
    IGridObjectFactory* factoryBefore = SetGridObjectFactory(&factory);
    CInterestContext* contextBefore = CInterestContext::GetProcessWide();
    IPriceEntryTools* toolsBefore = SetDirectEntryPriceTools(&m_tools);
    CInterestContext::SetProcessWide(&m_context);

    CGridDispObjMapper written;
    written.AddObject(std::make_unique<CMassOrderEntryObj>(MakeRow(m_single)));
    const MoeRowContext context(2, true);
    platform::MemoryStream stream;
    {
        platform::Archive out(stream, platform::Archive::Mode::store);
        written.Serialize(m_relocator, nullptr, out, context);
    }
    const auto read = [&] {
        CGridDispObjMapper mapper;
        platform::MemoryStream in(stream.Bytes());
        platform::Archive archive(in, platform::Archive::Mode::load);
        const bool done = mapper.Serialize(m_relocator, nullptr, archive, context);
        const auto* row = mapper.GetObjects().empty()
                              ? nullptr
                              : dynamic_cast<const CMassOrderEntryObj*>(mapper.GetObjects().begin()->second.get());
        return done && row && row->GetInstLocator() == m_single && row->GetAccountId() == 4 && row->GetTop() == 5;
    };
    EXPECT_TRUE(read());
    SetDirectEntryPriceTools(nullptr);
    EXPECT_FALSE(read());

    CInterestContext::SetProcessWide(contextBefore);
    SetDirectEntryPriceTools(toolsBefore);
    SetGridObjectFactory(factoryBefore);
}
