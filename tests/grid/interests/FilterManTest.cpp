#include <gtest/gtest.h>

#include <QListWidget>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "grid/interests/FilterMan.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Resources.h"
#include "tests/app/DialogScript.h"
#include "tests/grid/interests/FilterTesting.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/dialogs/FilterDlg.h"

namespace
{
using namespace filtertest;

std::vector<std::pair<int32_t, std::wstring>> ListFilters(const FilterMan& manager)
{
    std::vector<std::pair<int32_t, std::wstring>> listed;
    manager.ForEachFilter([&](int32_t id, ZqFilter& filter) { listed.emplace_back(id, filter.GetName()); });
    return listed;
}

std::unique_ptr<ZqFilter> NamedFilter(const std::wstring& name, int32_t account = 0)
{
    auto filter = std::make_unique<ZqFilter>(account);
    filter->SetName(name);
    return filter;
}

std::vector<uint8_t> StoreManager(FilterMan& manager, IAccountRelocator& relocator)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    CFilterContext context;
    manager.Serialize(relocator, archive, context);
    return stream.Bytes();
}

int32_t StoredRefId(const FilterMan& manager, std::shared_ptr<CFilterRef> ref)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    manager.SerializeFilterRef(archive, ref);
    stream.SeekToBegin();
    platform::Archive reader(stream, platform::Archive::Mode::load);
    int32_t id = -1;
    reader >> id;
    return id;
}

std::shared_ptr<CFilterRef> LoadedRef(const FilterMan& manager, int32_t id)
{
    platform::MemoryStream stream(FilterBytes().I32(id).bytes);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    auto ref = manager.GetFilterRef(FilterMan::kNoneFilterId); // replaced by the read
    manager.SerializeFilterRef(archive, ref);
    return ref;
}

TEST(FilterManTest, AFreshManagerHoldsNoneUnder0AndCountsOnFrom1)
{
    FilterMan manager(true);
    EXPECT_EQ(ListFilters(manager), (std::vector<std::pair<int32_t, std::wstring>>{{0, L"<None>"}}));
    EXPECT_EQ(manager.FindFilter(0)->GetAccountKey(), 0);
    EXPECT_EQ(manager.AddFilter(NamedFilter(L"A")), 1);
    EXPECT_EQ(manager.AddFilter(NamedFilter(L"B")), 2);
    EXPECT_FALSE(manager.AddFilterWithId(2, NamedFilter(L"C")));
    EXPECT_EQ(manager.FindFilter(2)->GetName(), L"B");
    // A taken next id (a damaged workbook's) is passed over.
    EXPECT_TRUE(manager.AddFilterWithId(3, NamedFilter(L"D")));
    EXPECT_EQ(manager.AddFilter(NamedFilter(L"E")), 4);
    EXPECT_EQ(manager.FindFilter(4)->GetName(), L"E");
}

TEST(FilterManTest, RemovingAFilterEmptiesEveryReferenceToIt)
{
    FilterMan manager(true);
    for (const wchar_t* name : {L"A", L"B", L"C"})
        manager.AddFilter(NamedFilter(name));
    std::shared_ptr<CFilterRef> first = manager.GetFilterRef(3);
    std::shared_ptr<CFilterRef> second = manager.GetFilterRef(3);
    EXPECT_EQ(StoredRefId(manager, first), 3);
    manager.RemoveFilter(3);
    manager.RemoveFilter(42); // not present: nothing happens
    for (const auto& ref : {first, second})
    {
        EXPECT_EQ(ref->GetId(), 0);
        EXPECT_EQ(ref->GetFilter(), nullptr);
        EXPECT_EQ(StoredRefId(manager, ref), 0);
    }
    EXPECT_EQ(manager.FindFilter(3), nullptr);
    EXPECT_EQ(manager.GetFilterRef(3), nullptr);
    EXPECT_EQ(StoredRefId(manager, nullptr), 0);
    EXPECT_EQ(manager.GetFilterCount(), 3u);
}

TEST(FilterManTest, ReferencesReadBackToTheirFilterOrStayEmpty)
{
    FilterMan manager(true);
    manager.AddFilter(NamedFilter(L"A"));
    EXPECT_EQ(LoadedRef(manager, 1), manager.GetFilterRef(1));
    EXPECT_EQ(LoadedRef(manager, 7), nullptr);
    EXPECT_EQ(LoadedRef(manager, 0), nullptr);
}

TEST(FilterManTest, EmptySlotsAreWrittenAsMinusOneAndUnknownCodesAreSkipped)
{
    ZqFilter filter(3);
    filter.SetName(L"F");
    auto status = std::make_unique<CPriceStatusFilterItem>();
    status->AddStatus(2);
    EXPECT_TRUE(filter.SetItem(0, std::move(status)));
    auto credit = std::make_unique<CCreditFilterItem>();
    credit->Set(true);
    EXPECT_TRUE(filter.SetItem(3, std::move(credit)));
    EXPECT_TRUE(filter.SetItem(4, ZqFilter::CreateItem(4)));
    EXPECT_FALSE(filter.SetItem(4, ZqFilter::CreateItem(4)));

    const std::vector<uint8_t> statusRecord =
        FilterBytes().Tag("CPriceStatusFilterItem").Tag("CBaseFilterItem").I32(0).I32(2).bytes;
    const std::vector<uint8_t> expected = FilterBytes()
                                              .Tag("ZqFilter")
                                              .Wide(L"F")
                                              .I32(5)
                                              .I32(0)
                                              .Append(statusRecord)
                                              .I32(-1)
                                              .I32(-1)
                                              .I32(3)
                                              .Tag("CCreditFilterItem")
                                              .Tag("CBaseFilterItem")
                                              .I32(3)
                                              .Byte(1)
                                              .Byte(0)
                                              .I32(4)
                                              .Tag("CAllOrNoneFilterItem")
                                              .Tag("CBaseFilterItem")
                                              .I32(4)
                                              .Byte(0)
                                              .Byte(0)
                                              .bytes;
    EXPECT_EQ(StoreFilterPart(filter), expected);

    ZqFilter read(3);
    LoadFilterPart(read, expected);
    EXPECT_EQ(read.GetSlotCount(), 5u);
    EXPECT_EQ(StoreFilterPart(read), expected);
    EXPECT_EQ(read.GetItem(1), nullptr);

    // Code 9 creates nothing and reads nothing more; the next entry follows.
    ZqFilter skipped;
    LoadFilterPart(skipped,
                   FilterBytes().Tag("ZqFilter").Wide(L"S").I32(2).I32(9).I32(0).Append(statusRecord).bytes);
    ASSERT_NE(skipped.GetItem(0), nullptr);
    EXPECT_EQ(skipped.GetSlotCount(), 1u);
    EXPECT_TRUE(static_cast<CPriceStatusFilterItem*>(skipped.GetItem(0))->MatchesStatus(2));

    // A count beyond the bytes that remain is refused before anything is read.
    ZqFilter huge;
    ExpectBadSchema([&] { LoadFilterPart(huge, FilterBytes().Tag("ZqFilter").Wide(L"H").I32(0x7FFFFFFF).bytes); });
}

TEST(FilterManTest, CopiesAreDeepAndAssignmentKeepsTheTargetsAccount)
{
    FilterMan manager(true);
    const int32_t id = manager.AddFilter(NamedFilter(L"Mine", 5));
    ZqFilter& managed = *manager.FindFilter(id);
    managed.SetItem(1, ZqFilter::CreateItem(1));
    std::shared_ptr<CFilterRef> held = manager.GetFilterRef(id);

    ZqFilter copy(managed);
    EXPECT_EQ(copy.GetAccountKey(), 0);
    static_cast<CCompanyFilterItem*>(copy.GetItem(1))->AddId(42);
    EXPECT_FALSE(static_cast<CCompanyFilterItem*>(managed.GetItem(1))->HasId(42));
    copy.SetName(L"Edited");
    copy.SetAccountKey(9);

    managed = copy;
    EXPECT_EQ(held->GetFilter(), &managed);
    EXPECT_EQ(managed.GetName(), L"Edited");
    EXPECT_EQ(managed.GetAccountKey(), 5);
    EXPECT_TRUE(static_cast<CCompanyFilterItem*>(managed.GetItem(1))->HasId(42));
}

TEST(FilterManTest, TheManagerRoundTripsAndALoadReplacesItsContent)
{
    FilterMan stored(false);
    stored.AddFilter(NamedFilter(L"A", 6));
    stored.AddFilter(NamedFilter(L"B", 5 | 0x40000000));
    stored.RemoveFilter(1);
    MappingRelocator relocator;
    const std::vector<uint8_t> bytes = StoreManager(stored, relocator);
    // Ids 0 and 2, the account's top two bits cleared, next id 3.
    const std::vector<uint8_t> head = FilterBytes().Tag("FilterMan").Byte(0).I32(2).I32(3).I32(0).I32(0).bytes;
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head.size())), head);

    FilterMan loaded(true);
    loaded.AddFilter(NamedFilter(L"Old"));
    relocator.mapped = {{5, 16}}; // only the low 30 bits were stored
    LoadManager(loaded, relocator, bytes);
    EXPECT_FALSE(loaded.GetMode());
    EXPECT_EQ(ListFilters(loaded), (std::vector<std::pair<int32_t, std::wstring>>{{0, L"<None>"}, {2, L"B"}}));
    EXPECT_EQ(loaded.FindFilter(2)->GetAccountKey(), 16);
    EXPECT_EQ(loaded.AddFilter(NamedFilter(L"C")), 3);

    // A failed account write is a bad record.
    relocator.failing = 5;
    ExpectBadSchema([&] { StoreManager(stored, relocator); }, "account write");
}

TEST(FilterManTest, DamagedManagerRecordsAreBoundedAndARepeatedIdIsRefused)
{
    const auto filterRecord = [](const std::wstring& name) {
        return FilterBytes().Tag("ZqFilter").Wide(name).I32(0).bytes;
    };
    MappingRelocator relocator;
    const auto managerBytes = [&](int32_t secondId) {
        return FilterBytes()
            .Tag("FilterMan")
            .Byte(1)
            .I32(2)
            .I32(4)
            .I32(4)
            .I32(7)
            .Append(filterRecord(L"first"))
            .I32(secondId)
            .I32(8)
            .Append(filterRecord(L"second"))
            .bytes;
    };
    FilterMan manager(true);
    LoadManager(manager, relocator, managerBytes(2));
    EXPECT_EQ(ListFilters(manager), (std::vector<std::pair<int32_t, std::wstring>>{{2, L"second"}, {4, L"first"}}));
    EXPECT_EQ(manager.FindFilter(4)->GetAccountKey(), 7);
    // The stored next id is taken: the new filter still gets an id of its own.
    EXPECT_EQ(manager.AddFilter(NamedFilter(L"new")), 5);
    FilterMan repeated(true);
    ExpectBadSchema([&] { LoadManager(repeated, relocator, managerBytes(4)); });

    std::vector<uint8_t> secondVersion = FilterBytes().Tag("FilterMan").Byte(1).I32(0).I32(1).bytes;
    secondVersion[1 + 9] = 2;
    for (const auto& bytes : {FilterBytes().Tag("FilterMan").Byte(1).I32(0x10000000).I32(1).I32(0).bytes,
                              secondVersion, FilterBytes().Tag("ZqFilter").bytes})
    {
        FilterMan damaged(true);
        ExpectBadSchema([&] { LoadManager(damaged, relocator, bytes); });
    }
}

// A damaged workbook's next id at the top of the ids: the count never passes
// the top. The top id is given once; then a new filter is refused and the
// manager holds what it held.
TEST(FilterManTest, ANextIdAtTheTopGivesTheTopIdOnceAndThenRefuses)
{
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    MappingRelocator relocator;
    FilterMan manager(true);
    LoadManager(manager, relocator,
                FilterBytes()
                    .Tag("FilterMan")
                    .Byte(1)
                    .I32(1)
                    .I32(top - 1)
                    .I32(top - 1)
                    .I32(7)
                    .Append(FilterBytes().Tag("ZqFilter").Wide(L"stored").I32(0).bytes)
                    .bytes);
    EXPECT_EQ(manager.AddFilter(NamedFilter(L"last")), top);
    EXPECT_EQ(manager.GetNextId(), top);
    EXPECT_THROW(manager.AddFilter(NamedFilter(L"over")), XNoFilterIdLeft);
    EXPECT_EQ(ListFilters(manager), (std::vector<std::pair<int32_t, std::wstring>>{{top - 1, L"stored"}, {top, L"last"}}));
}

// Sessions for the dialog: none, so companies and users offer the two
// special choices only.
class NoKitSessions : public IKitSessionMap
{
public:
    SessionMap GetSessions() const override { return {}; }
    IKitSession* FindSession(int32_t) const override { return nullptr; }
};

class FilterManDialogTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }
    void TearDown() override { platform::SetResourcePackage(nullptr); }

    testsupport::CGuiApplication gui;
    testsupport::AnsweringPrompter prompter;
};

TEST_F(FilterManDialogTest, ThePriceFilterDialogEditsAManagedFilter)
{
    FilterMan manager(true);
    auto filter = NamedFilter(L"Desk", 4);
    for (int32_t type = 0; type <= 4; ++type)
        filter->SetItem(type, ZqFilter::CreateItem(type));
    static_cast<CPriceStatusFilterItem*>(filter->GetItem(0))->AddStatus(1);
    const int32_t id = manager.AddFilter(std::move(filter));
    std::shared_ptr<CFilterRef> held = manager.GetFilterRef(id);
    ZqFilter& managed = *manager.FindFilter(id);

    int32_t account = 4;
    NoKitSessions sessions;
    CFilterDlg dialog(managed, true, &account, sessions);
    ASSERT_TRUE(dialog.Create());
    QListWidget* criteria = dialog.GetCriteriaList();
    ASSERT_EQ(criteria->count(), 5);
    std::vector<std::wstring> names;
    for (int row = 0; row < criteria->count(); ++row)
        names.push_back(criteria->item(row)->text().toStdWString());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Price Status", L"Company", L"User", L"Trading Agreement",
                                                L"All or None"}));
    CCheckListBoxEx& values = dialog.GetValuesList();
    EXPECT_EQ(values.GetCheck(0), 1); // Firm

    // Indicative, Other Companies, Me, Bad, All or None.
    const std::vector<std::pair<int, int>> ticks = {{0, 1}, {1, 1}, {2, 0}, {3, 1}, {4, 0}};
    for (const auto& [row, line] : ticks)
    {
        dialogscript::ChooseRow(dialog, CFilterDlg::kCriteriaId, row);
        values.SetCheck(line, 1);
        dialog.SendCommand(CFilterDlg::kValuesId, gui::CLBN_CHKCHANGE);
    }
    gui::SetWindowTextOf(dialog.GetDlgItem(CFilterDlg::kNameId), L"Desk 2");
    // Nothing reaches the managed filter before OK.
    EXPECT_FALSE(static_cast<CPriceStatusFilterItem*>(managed.GetItem(0))->HasStatus(2));
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(dialog.result(), gui::IDOK);

    ASSERT_EQ(held->GetFilter(), &managed);
    EXPECT_EQ(managed.GetName(), L"Desk 2");
    EXPECT_EQ(managed.GetAccountKey(), 4);
    EXPECT_TRUE(static_cast<CPriceStatusFilterItem*>(managed.GetItem(0))->HasStatus(1 | 2));
    EXPECT_TRUE(static_cast<CIDFilterItem*>(managed.GetItem(1))->HasId(CIDFilterItem::kOtherId));
    EXPECT_TRUE(static_cast<CIDFilterItem*>(managed.GetItem(2))->HasId(CIDFilterItem::kOwnId));
    EXPECT_TRUE(static_cast<CCreditFilterItem*>(managed.GetItem(3))->Get(false));
    EXPECT_TRUE(static_cast<CAllOrNoneFilterItem*>(managed.GetItem(4))->Get(true));
}
}
