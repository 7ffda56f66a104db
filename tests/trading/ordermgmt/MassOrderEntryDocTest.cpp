// The mass order entry document: its bytes, written by hand from the format,
// the column layout rule over rows whose sessions are the test's, and the
// grid positions a layout change inserts or removes.

#include "tests/session/SessionServerFixture.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include "grid/interests/InterestContext.h"
#include "grid/objects/GridDispObj.h"
#include "grid/views/GridDispObjMapper.h"
#include "grid/workbook/GridSheet.h"
#include "packages/CompanyRecord.h"
#include "platform/files/ResourcePackage.h"
#include "platform/framework/Archive.h"
#include "platform/windowing/Prompter.h"
#include "trading/ordermgmt/MassOrderEntryDoc.h"

#include <gtest/gtest.h>

namespace
{
using MoeDoc = CMassOrderEntryDoc;
using MoeLayout = CMassOrderEntryDoc::CLayout;

// The workbook parts of the fakes, with a real grid sheet for grid sheets.
class MoeWorkbookServices : public testsupport::FakeWorkbookServices
{
public:
    std::unique_ptr<CBaseSheet> CreateSheet(uint8_t type, uint32_t flags, uint32_t id) override
    {
        if (type == CBaseSheet::GridSheet)
        {
            auto sheet = std::make_unique<CGridSheet>(flags, id);
            return sheet;
        }
        return FakeWorkbookServices::CreateSheet(type, flags, id);
    }
};

// A row of an account and instrument that records the layouts it is given.
class MoeFakeRow : public CGridDispObj, public IMassOrderEntryRow
{
public:
    MoeFakeRow(int32_t account, gridmodel::ROWCOL row) : CGridDispObj(nullptr, row, 1), m_account(account) {}
    ROWCOL GetRowCount() const override { return 1; }
    ROWCOL GetColCount() const override { return 1; }
    uint32_t GetTypeId() const override { return kMassOrderEntryObjId; }
    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<MoeFakeRow>(*this); }
    void Erase() override {}
    int32_t GetAccountId() const override { return m_account; }
    const CInstLocator& GetInstLocator() const override { return tradingtest::kInstrument; }
    void SetColumnLayout(const std::vector<int32_t>& fields) override { layouts.push_back(fields); }

    std::vector<std::vector<int32_t>> layouts;

private:
    int32_t m_account;
};

std::vector<uint8_t> MoeBytesOf(MoeDoc& document)
{
    platform::MemoryStream stream;
    {
        platform::Archive archive(stream, platform::Archive::Mode::store);
        document.Serialize(archive);
    }
    return stream.Bytes();
}

void MoeRead(MoeDoc& document, const std::vector<uint8_t>& bytes)
{
    platform::MemoryStream stream(bytes);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    document.Serialize(archive);
}

// The header part of a document: version, header text (from version 2),
// the flag and the entries.
std::vector<uint8_t> MoeHeader(uint8_t version, const std::wstring& text, uint8_t showAccount,
                               const std::vector<std::pair<int32_t, uint8_t>>& entries)
{
    std::vector<uint8_t> bytes{version};
    if (version >= 2)
    {
        bytes.insert(bytes.end(), {0xFF, 0xFE, 0xFF, static_cast<uint8_t>(text.size())});
        for (wchar_t c : text)
            bytes.insert(bytes.end(), {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)});
    }
    bytes.push_back(showAccount);
    const uint32_t count = static_cast<uint32_t>(entries.size());
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(count >> shift));
    for (const auto& [field, visible] : entries)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(field) >> shift));
        bytes.push_back(visible);
    }
    return bytes;
}

std::vector<int32_t> MoeFields(const MoeLayout& layout)
{
    std::vector<int32_t> fields;
    for (const auto& column : layout)
        fields.push_back(column.field);
    return fields;
}

class MassOrderEntryDocTest : public tradingtest::TradingSessionFixture
{
protected:
    MoeWorkbookServices m_services;
};

class MassOrderEntryLayoutTest : public sessiontest::SessionServer
{
protected:
    MassOrderEntryLayoutTest() { recordstest::EnsurePriceRecordTypes(); }

    MoeWorkbookServices m_services;
    tradingtest::CTradingSessionFactory m_parts{parts};
};
}

TEST_F(MassOrderEntryDocTest, ANewDocumentWritesItsLayoutBeforeTheWorkbook)
{
    MoeDoc document;
    ASSERT_NE(document.GetGridSheet(), nullptr);
    EXPECT_EQ(document.GetSheetFlags(), 2u);
    const std::vector<uint8_t> header = MoeHeader(2, MoeDoc::kHeaderText, 0, {{15, 1}, {7, 1}, {6, 1}});
    const std::vector<uint8_t> bytes = MoeBytesOf(document);
    ASSERT_GT(bytes.size(), header.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(header.size())), header);

    // Read back, the previous layout is the one read, the sheet is back.
    MoeDoc copy;
    copy.SetColumnVisibleAt(1, false);
    MoeRead(copy, bytes);
    EXPECT_EQ(copy.GetLayout(), document.GetLayout());
    EXPECT_EQ(copy.GetPreviousLayout(), copy.GetLayout());
    EXPECT_NE(copy.GetGridSheet(), nullptr);

    // Never counts as modified.
    copy.SetModifiedFlag(true);
    EXPECT_FALSE(copy.IsModified());
    EXPECT_EQ(copy.FindColumn(7), 1u);
    EXPECT_EQ(copy.FindColumn(99), 3u);
    EXPECT_EQ(copy.GetColumnCaptionAt(0), L"Price Status");
}

TEST_F(MassOrderEntryDocTest, VersionsAndHeaderText)
{
    MoeDoc source;
    const std::vector<uint8_t> written = MoeBytesOf(source);
    const size_t headerSize = MoeHeader(2, MoeDoc::kHeaderText, 0, {{15, 1}, {7, 1}, {6, 1}}).size();
    const std::vector<uint8_t> body(written.begin() + static_cast<ptrdiff_t>(headerSize), written.end());
    std::wstring otherCase = MoeDoc::kHeaderText;
    otherCase[0] = L'q';
    const struct
    {
        std::vector<uint8_t> header;
        bool reads;
        std::vector<int32_t> fields;
        bool showAccount;
    } cases[] = {
        {MoeHeader(1, L"", 5, {{1, 1}, {10, 0}, {6, 1}}), true, {1, 10, 6}, true},
        {MoeHeader(2, MoeDoc::kHeaderText, 1, {{6, 1}}), true, {6}, true},
        {MoeHeader(0, L"", 0, {{6, 1}}), false, {}, false},
        {MoeHeader(3, MoeDoc::kHeaderText, 0, {{6, 1}}), false, {}, false},
        {MoeHeader(2, otherCase, 0, {{6, 1}}), false, {}, false},
    };
    for (const auto& c : cases)
    {
        MoeDoc document;
        std::vector<uint8_t> bytes = c.header;
        bytes.insert(bytes.end(), body.begin(), body.end());
        if (!c.reads)
        {
            try
            {
                MoeRead(document, bytes);
                ADD_FAILURE() << "read version " << int(c.header[0]);
            }
            catch (const platform::ArchiveError& error)
            {
                EXPECT_EQ(error.GetCause(), platform::ArchiveError::Cause::badSchema);
                EXPECT_EQ(error.GetClassName(), "CMassOrderEntryDoc");
            }
            EXPECT_EQ(MoeFields(document.GetLayout()), (std::vector<int32_t>{15, 7, 6}));
            continue;
        }
        ASSERT_NO_THROW(MoeRead(document, bytes)) << int(c.header[0]);
        EXPECT_EQ(MoeFields(document.GetLayout()), c.fields);
        EXPECT_EQ(document.GetShowAccount(), c.showAccount);
    }

    // A count beyond the bytes: the end of the data, and the layout as it was.
    MoeDoc truncated;
    std::vector<uint8_t> bytes = MoeHeader(2, MoeDoc::kHeaderText, 0, {{6, 1}});
    bytes[bytes.size() - 9] = 0xFF;
    bytes[bytes.size() - 6] = 0x7F;
    try
    {
        MoeRead(truncated, bytes);
        ADD_FAILURE() << "a truncated document read";
    }
    catch (const platform::ArchiveError& error)
    {
        EXPECT_EQ(error.GetCause(), platform::ArchiveError::Cause::endOfFile);
    }
    EXPECT_EQ(MoeFields(truncated.GetLayout()), (std::vector<int32_t>{15, 7, 6}));
}

TEST_F(MassOrderEntryDocTest, AFailedReadIsReportedWithItsOwnText)
{
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    MoeDoc document;
    const platform::ArchiveError refused(platform::ArchiveError::Cause::badSchema, "CMassOrderEntryDoc");
    document.ReportSaveLoadException(L"/tmp/x.moe", &refused, false, 0);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text,
              L"The saved mass order entry layout could not be read and has been discarded.");
    EXPECT_EQ(m_prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);
    platform::SetResourcePackage(nullptr);
}

TEST_F(MassOrderEntryDocTest, LayoutChangesGiveGridPositions)
{
    auto layout = [](std::vector<int32_t> fields) {
        MoeLayout result;
        for (int32_t field : fields)
            result.push_back({field, true});
        return result;
    };
    const struct
    {
        std::vector<int32_t> previous;
        std::vector<int32_t> next;
        bool usable;
        MoeDoc::EUpdateResult result;
        std::vector<int32_t> positions;
    } cases[] = {
        {{15, 7, 6}, {1, 10, 15, 7, 6}, true, MoeDoc::ColumnsAdded, {4, 4, 10, 10}},
        {{15, 7, 6}, {1, 10, 15, 7, 6}, false, MoeDoc::ColumnsAdded, {4, 4, 10, 10}},
        {{1, 10, 15, 7, 6}, {15, 7, 6}, true, MoeDoc::ColumnsRemoved, {4, 5, 12, 13}},
        {{1, 10, 15, 7, 6}, {15, 7, 6}, false, MoeDoc::NothingChanged, {}},
        {{15, 7, 6}, {15, 7, 6}, true, MoeDoc::NothingChanged, {}},
        {{15, 7, 6}, {15, 24, 29, 7, 6}, true, MoeDoc::ColumnsAdded, {5, 5, 9, 9}},
        {{}, {15, 7, 6}, true, MoeDoc::ColumnsAdded, {4, 4, 4, 4, 4, 4}},
    };
    for (const auto& c : cases)
    {
        MoeDoc::CChangedColumns changed{99};
        EXPECT_EQ(MoeDoc::CompareLayouts(layout(c.previous), layout(c.next), c.usable, changed), c.result);
        EXPECT_EQ(std::vector<int32_t>(changed.begin(), changed.end()), c.positions);
    }

    // Every need, in the fixed order with its default visibility.
    MoeDoc::CColumnNeeds all{true, true, true, true, true, true, true};
    const MoeLayout full = MoeDoc::BuildLayout(all);
    EXPECT_EQ(MoeFields(full), (std::vector<int32_t>{3, 34, 1, 10, 15, 24, 29, 20, 21, 8, 7, 6}));
    std::vector<bool> visible;
    for (const auto& column : full)
        visible.push_back(column.visible);
    EXPECT_EQ(visible, (std::vector<bool>{false, true, true, true, true, false, false, false, false, false, true, true}));
}

// The rows' sessions are connected to the scripted trading server.
TEST_F(MassOrderEntryLayoutTest, TheRowsSessionsDecideTheLayout)
{
    ASSERT_NO_FATAL_FAILURE(Connect(120, &m_parts));
    MoeDoc document;
    CGridSheet* sheet = document.GetGridSheet();
    ASSERT_NE(sheet, nullptr);
    auto row = std::make_unique<MoeFakeRow>(kAccount, 1);
    MoeFakeRow* placed = row.get();
    sheet->GetMapper().AddObject(std::move(row));
    CInterestContext context(nullptr, &core->GetSessionCollection(), nullptr, nullptr, nullptr, nullptr, nullptr);

    // A trader of the scenario, who may use trading accounts.
    MoeDoc::CChangedColumns changed;
    EXPECT_EQ(document.UpdateColumns(context, changed), MoeDoc::ColumnsAdded);
    EXPECT_EQ(MoeFields(document.GetLayout()), (std::vector<int32_t>{34, 15, 7, 6}));
    EXPECT_EQ(std::vector<int32_t>(changed.begin(), changed.end()), (std::vector<int32_t>{4, 10}));
    EXPECT_FALSE(document.GetShowAccount());
    // The same layout again: nothing to do, the user's choice stays.
    document.SetColumnVisibleAt(0, false);
    EXPECT_EQ(document.UpdateColumns(context, changed), MoeDoc::NothingChanged);
    EXPECT_TRUE(changed.empty());
    EXPECT_FALSE(document.IsColumnVisibleAt(0));

    // Instrument 10 allows hidden quantities under broker company 1.
    CClientTradingDB& database = m_parts.real->GetTradingDB();
    CCompanyRecord broker(1, L"B1", L"Broker", L"", 0x2);
    broker.SetChangeKind(3);
    ASSERT_TRUE(database.ApplyCompanyRecord(broker));
    auto properties = [&](uint64_t flags) {
        m_parts.ReplaceProperties([flags](InstrumentProperties::CRecord& record) { record.PropertyFlags = flags; },
                                  static_cast<uint32_t>(flags) + 300);
    };
    properties(0x400);
    EXPECT_EQ(document.UpdateColumns(context, changed), MoeDoc::ColumnsAdded);
    EXPECT_EQ(MoeFields(document.GetLayout()), (std::vector<int32_t>{34, 15, 20, 21, 7, 6}));
    EXPECT_EQ(std::vector<int32_t>(changed.begin(), changed.end()), (std::vector<int32_t>{6, 6, 10, 10}));
    document.RefreshRowLayouts();
    ASSERT_EQ(placed->layouts.size(), 1u);
    EXPECT_EQ(placed->layouts[0], (std::vector<int32_t>{34, 15, 20, 21, 7, 6}));

    // A row whose account has no session keeps the columns...
    sheet->GetMapper().AddObject(std::make_unique<MoeFakeRow>(99, 2));
    properties(0);
    EXPECT_EQ(document.UpdateColumns(context, changed), MoeDoc::NothingChanged);
    EXPECT_EQ(MoeFields(document.GetLayout()), (std::vector<int32_t>{34, 15, 20, 21, 7, 6}));
    // ...but not the addition of others.
    properties(0x400 | 0x100000);
    EXPECT_EQ(document.UpdateColumns(context, changed), MoeDoc::ColumnsAdded);
    EXPECT_EQ(MoeFields(document.GetLayout()), (std::vector<int32_t>{34, 15, 24, 29, 20, 21, 7, 6}));
}
