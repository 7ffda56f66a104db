// Watch list and web sheets, and the sheet kinds a workbook makes.
#include <gtest/gtest.h>

#include <map>

#include "grid/workbook/WatchListSheet.h"
#include "grid/workbook/WebSheet.h"
#include "session/ComsProgressPackage.h"
#include "tests/grid/GridTesting.h"

using namespace gridtest;
using Cause = platform::ArchiveError::Cause;

namespace
{
// Counts top-of-book requests per (account, instrument) and records the
// lowest count each pair had while it was wanted.
class RecordingWatchServices : public IWatchListSheetServices
{
public:
    RecordingWatchServices() : m_previous(SetWatchListSheetServices(this)) {}
    ~RecordingWatchServices() override { SetWatchListSheetServices(m_previous); }

    Zentry::CPublisher<Zentry::ServerConnection::COrdoSubscriber>* GetEventPublisher() override { return &publisher; }
    void AddTopOfBookRequest(uint32_t account, const CInstLocator& locator) override
    {
        ++counts[{account, locator.GetInstrumentId()}];
        journal.push_back("+" + std::to_string(locator.GetInstrumentId()));
    }
    void RemoveTopOfBookRequest(uint32_t account, const CInstLocator& locator) override
    {
        --counts[{account, locator.GetInstrumentId()}];
        journal.push_back("-" + std::to_string(locator.GetInstrumentId()));
    }
    std::vector<CWatchListColumns::CAttribute> CollectAttributeColumns(uint32_t) override
    {
        return connected ? std::vector<CWatchListColumns::CAttribute>{{L"Coupon", 1}} : std::vector<CWatchListColumns::CAttribute>{};
    }
    std::vector<CWatchListColumns::CField> GetSummaryFields(uint32_t) override { return {{1, L"Last"}}; }

    Zentry::CPublisher<Zentry::ServerConnection::COrdoSubscriber> publisher;
    int Count(uint32_t account, uint32_t instrument) { return counts[std::make_pair(account, instrument)]; }

    std::map<std::pair<uint32_t, uint32_t>, int> counts;
    std::vector<std::string> journal;
    bool connected = false;

private:
    IWatchListSheetServices* m_previous;
};

size_t AttributeColumns(CWatchListSheet& sheet)
{
    size_t count = 0;
    for (const auto& column : sheet.GetColumns().GetColumns())
        count += column->IsNative() ? 0 : 1;
    return count;
}
}

TEST(WatchListSheet, TopOfBookRequestsFollowTheInstrumentsWithoutGaps)
{
    RecordingWatchServices services;
    {
        CWatchListSheet sheet(2);
        EXPECT_EQ(sheet.GetName(), L"Sheet 2");
        sheet.GetInstSet().SetInstruments(5, {CInstLocator(1, 0, 0, 0, 0), CInstLocator(2, 0, 0, 0, 0)});
        EXPECT_EQ(services.Count(5, 1), 1);
        EXPECT_EQ(services.Count(5, 2), 1);
        services.journal.clear();
        // A, B to B, C: B is counted again before its old count goes.
        sheet.GetInstSet().SetInstruments(5, {CInstLocator(2, 0, 0, 0, 0), CInstLocator(3, 0, 0, 0, 0)});
        EXPECT_EQ(services.journal, (std::vector<std::string>{"+2", "+3", "-1", "-2"}));
        EXPECT_EQ(services.Count(5, 1), 0);
        EXPECT_EQ(services.Count(5, 2), 1);
        EXPECT_EQ(services.Count(5, 3), 1);

        // Attribute columns come with the account's connection.
        EXPECT_EQ(AttributeColumns(sheet), 0u);
        services.connected = true;
        EXPECT_FALSE(sheet.OnConnectionProgress(CComsProgressPackage(1, 10)));
        EXPECT_TRUE(sheet.OnConnectionProgress(CComsProgressPackage(1, 11)));
        EXPECT_EQ(AttributeColumns(sheet), 1u);
    }
    EXPECT_EQ(services.Count(5, 2), 0);
    EXPECT_EQ(services.Count(5, 3), 0);
}

TEST(WatchListSheet, RecordOnlyInTaggedStreams)
{
    RecordingWatchServices services;
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    GridWorkbookServices workbook;
    CZentryDoc document(workbook);
    CWatchListSheet sheet(4);
    sheet.SetName(L"Prices (old)[EUR]");
    sheet.GetInstSet().SetInstruments(6, {CInstLocator(9, 0, 0, 0, 0)});
    const auto bytes = Store([&](platform::Archive& a) {
        Tagged context;
        sheet.Serialize(relocator, document, a, context);
    });
    CWatchListSheet read;
    EXPECT_EQ(read.GetName(), L"Untitled Sheet");
    EXPECT_EQ(Load(bytes,
                   [&](platform::Archive& a) {
                       Tagged context(2);
                       read.Serialize(relocator, document, a, context);
                   }),
              Cause::none);
    EXPECT_EQ(read.GetName(), L"Prices (old)[EUR]");
    EXPECT_EQ(read.GetId(), 4u);
    EXPECT_EQ(read.GetSetAccount(), 6u);
    EXPECT_EQ(read.GetSubscriptions().size(), 1u);

    CWatchListSheet untagged;
    EXPECT_EQ(Load(bytes,
                   [&](platform::Archive& a) {
                       Tagged context(1);
                       untagged.Serialize(relocator, document, a, context);
                   }),
              Cause::badSchema);
}

// A relocator that maps stored account 6 to the current account 11 and
// counts the references it wrote and read.
class WatchListAccountRelocator : public testsupport::FakeRelocator
{
public:
    using FakeRelocator::FakeRelocator;
    bool SerializeAccountId(platform::Archive& archive, int32_t& accountId,
                            const CSerializationContext& context) override
    {
        const bool storing = archive.IsStoring();
        const bool done = FakeRelocator::SerializeAccountId(archive, accountId, context);
        ++(storing ? written : read);
        if (!storing && accountId == 6)
            accountId = 11;
        return done;
    }
    int written = 0;
    int read = 0;
};

TEST(WatchListSheet, TheAccountGoesThroughTheWorkbooksRelocator)
{
    RecordingWatchServices services;
    int alive = 0;
    WatchListAccountRelocator relocator(alive);
    GridWorkbookServices workbook;
    CZentryDoc document(workbook);
    CWatchListSheet sheet(4);
    sheet.GetInstSet().SetInstruments(6, {CInstLocator(9, 0, 0, 0, 0)});
    const auto bytes = Store([&](platform::Archive& a) {
        Tagged context;
        sheet.Serialize(relocator, document, a, context);
    });
    EXPECT_EQ(relocator.written, 1);

    CWatchListSheet read;
    EXPECT_EQ(Load(bytes,
                   [&](platform::Archive& a) {
                       Tagged context(2);
                       read.Serialize(relocator, document, a, context);
                   }),
              Cause::none);
    EXPECT_EQ(relocator.read, 1);
    EXPECT_EQ(read.GetSetAccount(), 11u);
    EXPECT_EQ(read.GetInstSet().GetInstruments(), sheet.GetInstSet().GetInstruments());
}

TEST(WebSheet, AddressesAndTheirRecord)
{
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    GridWorkbookServices workbook;
    CZentryDoc document(workbook);
    CWebSheet fresh(1);
    const auto blank = Store([&](platform::Archive& a) {
        Tagged context;
        fresh.Serialize(relocator, document, a, context);
    });
    // Tag, version 1, base part, then "about:blank" twice as wide strings.
    const std::wstring wideBlank = L"about:blank";
    const size_t wideSize = 3 + 1 + wideBlank.size() * 2;
    ASSERT_GT(blank.size(), 2 * wideSize);
    EXPECT_EQ(blank[blank.size() - 2 * wideSize], 0xFF);
    EXPECT_EQ(blank[blank.size() - wideSize + 4], 'a');

    // A file address is kept as read but never shown or navigated.
    CWebSheet stored(2);
    EXPECT_FALSE(stored.SetHomeUrl(L"file:///etc/passwd"));
    EXPECT_TRUE(stored.SetHomeUrl(L"HTTPS://quotes.example/"));
    auto bytes = Store([&](platform::Archive& a) {
        Tagged context;
        stored.Serialize(relocator, document, a, context);
    });
    // Put a file address in place of the stored home address.
    const std::wstring home = L"HTTPS://quotes.example/";
    const std::wstring file = L"file:///etc/passwords";
    ASSERT_EQ(home.size(), file.size() + 2);
    CWebSheet read;
    const auto homeAt = bytes.size() - home.size() * 2;
    std::vector<uint8_t> forged(bytes.begin(), bytes.begin() + static_cast<long>(homeAt - 1));
    forged.push_back(static_cast<uint8_t>(file.size()));
    for (wchar_t ch : file)
    {
        forged.push_back(static_cast<uint8_t>(ch));
        forged.push_back(0);
    }
    EXPECT_EQ(Load(forged,
                   [&](platform::Archive& a) {
                       Tagged context(2);
                       read.Serialize(relocator, document, a, context);
                   }),
              Cause::none);
    EXPECT_EQ(read.GetHomeUrl(), file);
    EXPECT_EQ(read.GetNavigableHomeUrl(), L"");
    EXPECT_EQ(read.GetNavigableCurrentUrl(), home);
    const auto again = Store([&](platform::Archive& a) {
        Tagged context;
        read.Serialize(relocator, document, a, context);
    });
    EXPECT_EQ(again, forged);
}

TEST(SheetKinds, CreationByKindAndMenus)
{
    EXPECT_EQ(CreateSheet(0, 1)->GetName(), L"Untitled Sheet");
    EXPECT_EQ(CreateSheet(0, 1, 7)->GetName(), L"Sheet 7");
    EXPECT_EQ(CreateSheet(1, 0, 3)->GetSheetType(), CBaseSheet::WebSheet);
    EXPECT_EQ(CreateSheet(3, 0, 3)->GetSheetType(), CBaseSheet::WatchListSheet);
    EXPECT_EQ(CreateSheet(2, 1, 3)->GetSheetType(), CBaseSheet::SplitterSheet);
    EXPECT_EQ(CreateSheet(4, 1, 3), nullptr);
    EXPECT_EQ(GetSheetMenuId(true, true), 282u);
    EXPECT_EQ(GetSheetMenuId(false, false), 128u);
    EXPECT_EQ(GetWatchListAcceleratorId(false), 248u);
    EXPECT_EQ(GetWebSheetMenuId(false), 81u);
    EXPECT_EQ(GetWebSheetAcceleratorId(true), 83u);
    EXPECT_EQ(CreateSheet(0, 1, 7)->FindByName(L"sheet 7"), nullptr);
}
