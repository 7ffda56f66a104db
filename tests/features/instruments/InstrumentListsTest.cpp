// User instrument lists and the list-scrolling source: effective entries by
// mode, offset and permission, rolling and scrolling, the source's
// identifiers and names, descriptions, and the stored and clipboard forms.

#include "features/instruments/InstrumentList.h"
#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/InstrumentSubscriber.h"
#include "features/instruments/ListScrollingSource.h"
#include "features/instruments/ListScrollingSpecifier.h"
#include "features/instruments/StandardInstrumentSource.h"
#include "features/instruments/StandardInstrumentSpecifier.h"
#include "features/instruments/WorkbookSourceMaker.h"

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"
#include "platform/gui/GXGridView.h"
#include "platform/threads/LoopMessageWindow.h"
#include "records/SerializationContext.h"
#include "session/OrdoCollection.h"
#include "staticdata/instruments/InstCollection.h"
#include "tests/app/WorkbookTesting.h"
#include "tests/features/instruments/MonthlySequence.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/WorkCost.h"
#include "tests/support/gui/GuiTest.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

namespace instrumentlists
{
using namespace sessiontest;
using ListPtr = std::shared_ptr<CInstrumentList>;

constexpr int32_t kListAccount = 7;
constexpr uint32_t kMonthSequence = 3;
constexpr uint32_t kListed = 40;
constexpr uint32_t kForbidden = 41;
using Workbook = CFixedRangeSerializationContext<1, 5, 2>;

CSystemTime DayOf(uint16_t month, uint16_t day)
{
    return CSystemTime(2024, month, 0, day, 0, 0, 0, 0);
}

CInstLocator Month(uint32_t item, uint32_t instrument = kListed)
{
    return CInstLocator(instrument, 0x105, kMonthSequence, item, 0);
}

CInstLocator MonthRange(uint32_t first, uint32_t second)
{
    return CInstLocator(kListed, 0x40D, kMonthSequence, first, second);
}

// Journals what its source tells it.
class ListFollower : public CInstrumentSubscriber
{
public:
    ListFollower(Journal& journal, CInstrumentSourceRegistry& registry, const CInstrumentSpecifier& specifier)
        : CInstrumentSubscriber(registry, specifier), m_journal(journal)
    {
    }
    ~ListFollower() override { Unsubscribe(); }
    void SetInstrument(int32_t accountId, const CInstLocator& locator) override
    {
        CInstrumentSubscriber::SetInstrument(accountId, locator);
        m_journal.push_back("set " + std::to_string(accountId) + " " + Narrow(locator.ToString()));
    }
    void ClearInstrument() override
    {
        CInstrumentSubscriber::ClearInstrument();
        m_journal.push_back("clear");
    }

private:
    Journal& m_journal;
};

class CountingListSubscriber : public CInstrumentList::ISubscriber
{
public:
    void OnListChanged() override { ++changed; }
    void OnListDestroyed() override { ++destroyed; }
    int changed = 0;
    int destroyed = 0;
};
}

using namespace instrumentlists;

// Session 7 trades months M1..M4 (sequence 3, one calendar month each from
// January); the server's date is 15 January. The user may see instrument
// 40, not 41.
class InstrumentLists : public testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    InstrumentLists() : SessionCollectionWiring(5000)
    {
        m_instruments.ResetIdCounters();
        std::unique_ptr<CSequence> sequence = monthlysequence::MakeMonths(kMonthSequence, 4);
        EXPECT_TRUE(m_instruments.AddSequence(sequence));
        m_session.instruments = &m_instruments;
        m_session.serverTime = DayOf(1, 15);
        m_session.factory.database->permissions.insert({kListed, 1});
        m_sessions.AddSession(m_session);
        EXPECT_TRUE(m_delayed.Start());
        m_delayed.SetNotifyWindow(&m_window, platform::WM_APP);
        CRollingEngine::Create(m_sessions, m_delayed);
        m_registry.RegisterSource(m_standard);
        m_registry.RegisterSource(m_lists);
    }
    ~InstrumentLists() override
    {
        CRollingEngine::Destroy();
        m_delayed.Stop();
    }

    uint32_t PositionOf(uint32_t month) const
    {
        return m_instruments.FindSequence(kMonthSequence)->GetItems().FindItem(month)->GetPosition();
    }

    std::shared_ptr<CInstrumentListItem> Item(const CInstLocator& locator, int32_t account = kListAccount,
                                              const CRollingTrigger& trigger = {})
    {
        return std::make_shared<CInstrumentListItem>(m_sessions, account, locator, trigger);
    }

    ListPtr MakeList(const std::wstring& name, CInstrumentList::Items items, uint32_t mode = 0, int32_t offset = 0)
    {
        auto list = std::make_shared<CInstrumentList>(m_sessions, m_lists);
        list->SetAccount(kListAccount);
        list->SetName(name);
        list->SetOffset(offset);
        list->SetItems(std::move(items));
        list->SetMode(mode);
        return list;
    }

    // What the effective entries show: the month of each, "-" for an empty
    // entry.
    static std::string Entries(const CInstrumentList& list)
    {
        std::string shown;
        for (size_t index = 0; index < list.GetCount(false); ++index)
        {
            const auto entry = list.GetItem(static_cast<int64_t>(index), false);
            shown += entry ? std::to_string(entry->GetInstLocator().GetFirstItemId()) : "-";
        }
        return shown;
    }

    testsupport::PumpedWindowLoop m_loop{m_clock};
    platform::CLoopMessageWindow m_window{m_loop, {platform::WM_APP}, [this](uint32_t) { m_delayed.ExecuteReady(); }};
    FakeSession m_session{kListAccount, m_sessions, m_delayed, m_journal};
    CInstCollection m_instruments;
    CInstrumentSourceRegistry m_registry{m_sessions};
    CStandardInstrumentSource m_standard{m_sessions};
    CListScrollingSource m_lists{m_sessions};
    int m_relocatorsAlive = 0;
    testsupport::FakeRelocator m_relocator{m_relocatorsAlive};
};

TEST_F(InstrumentLists, TheEffectiveEntriesFollowModeOffsetPeriodsAndPermission)
{
    struct Case
    {
        const char* what;
        uint32_t mode;
        int32_t offset;
        std::vector<CInstLocator> items;
        std::string entries;
    };
    m_session.serverTime = DayOf(2, 10); // M2 is current
    const std::vector<Case> cases = {
        {"scrolled back by two", 2, -2, {Month(1), Month(2), Month(3)}, "--123"},
        {"scrolled beyond the end", 2, 5, {Month(1), Month(2), Month(3)}, ""},
        {"scrolled on by one", 2, 1, {Month(1), Month(2), Month(3)}, "23"},
        {"tradable: expired month and range out, current month in", 1, 0,
         {Month(1), MonthRange(1, 3), Month(2), MonthRange(2, 4)}, "22"},
        {"all items keep expired months", 0, 3, {Month(1), MonthRange(1, 3)}, "11"},
        {"no permission, whatever the mode", 0, 0, {Month(1, kForbidden), Month(3)}, "3"},
        {"offset ignored outside scrolling", 1, -2, {Month(3)}, "3"},
    };
    for (const Case& c : cases)
    {
        CInstrumentList::Items items;
        for (const CInstLocator& locator : c.items)
            items.push_back(Item(locator));
        const ListPtr list = MakeList(L"L", items, c.mode, c.offset);
        EXPECT_EQ(Entries(*list), c.entries) << c.what;
        EXPECT_EQ(list->GetCount(true), c.items.size()) << c.what;
    }

    // A stored offset far back counts its empty entries without making them.
    const ListPtr far = MakeList(L"L", {Item(Month(1)), Item(Month(2))}, 2, INT32_MIN);
    const size_t empty = size_t{1} << 31;
    EXPECT_EQ(far->GetCount(false), empty + 2);
    EXPECT_EQ(far->GetItem(static_cast<int64_t>(empty) - 1, false), nullptr);
    EXPECT_EQ(far->GetItem(static_cast<int64_t>(empty) + 1, false)->GetInstLocator(), Month(2));

    // An item of an account without a session passes both tests.
    const ListPtr offline = MakeList(L"L", {Item(Month(1, kForbidden), 99)}, 1);
    EXPECT_EQ(Entries(*offline), "1");
}

TEST_F(InstrumentLists, SubscribersHearOfNamesAndEntriesOncePerRegistration)
{
    ListPtr list = MakeList(L"L", {Item(Month(2))});
    CountingListSubscriber counting;
    list->AddSubscriber(&counting, 0);
    list->AddSubscriber(&counting, 0);
    EXPECT_EQ(counting.changed, 1);
    list->SetName(L"Renamed");
    EXPECT_EQ(counting.changed, 2);
    list->SetSequence(kMonthSequence); // no rebuild
    list->SetOffset(3);
    EXPECT_EQ(counting.changed, 2);
    list->SetMode(0);
    EXPECT_EQ(counting.changed, 3);
    EXPECT_TRUE(list->HasSubscribers());
    list->RemoveSubscriber(&counting, 0);
    EXPECT_FALSE(list->HasSubscribers());
    list->AddSubscriber(&counting, 1);
    EXPECT_EQ(counting.changed, 4);
    EXPECT_EQ(counting.destroyed, 0);
    list.reset();
    EXPECT_EQ(counting.destroyed, 1);
}

TEST_F(InstrumentLists, ASequenceThatMovedOnScrollsTheListWhenItStarts)
{
    const ListPtr list = MakeList(L"L", {Item(Month(1)), Item(Month(2)), Item(Month(3)), Item(Month(4))}, 2, 0);
    list->SetSequence(kMonthSequence);
    EXPECT_EQ(list->GetReferencePosition(), PositionOf(1));
    // The list was saved in January; its workbook starts in March.
    m_session.serverTime = DayOf(3, 3);
    CountingListSubscriber counting;
    list->AddSubscriber(&counting, 0);
    list->Start();
    EXPECT_EQ(list->GetOffset(), 2);
    EXPECT_EQ(list->GetReferencePosition(), PositionOf(3));
    EXPECT_EQ(Entries(*list), "34");
    // Told once by the registration and once by the start's one rebuild.
    EXPECT_EQ(counting.changed, 2);
    list->Stop();
    list->RemoveSubscriber(&counting, 0);
}

TEST_F(InstrumentLists, RollingItemsRollWithTheirTriggerSequence)
{
    const CRollingTrigger trigger(true, kMonthSequence, 1, 0, 0);
    const ListPtr list = MakeList(L"L", {Item(Month(2), kListAccount, trigger)}, 0);
    m_session.serverTime = DayOf(2, 2);
    list->Start();
    EXPECT_EQ(Entries(*list), "3");
    EXPECT_EQ(list->GetItem(0, true)->GetTrigger().lastTriggerItemId, 2u);
    list->Stop();
}

TEST_F(InstrumentLists, TheSourceDescribesAndRefreshesItsSpecifiers)
{
    ListPtr list = MakeList(L"Metals", {Item(Month(1)), Item(Month(2), 99), Item(Month(3, 77))});
    const GUID id = m_lists.AddList(list);
    const auto describe = [&](int32_t position) {
        return Narrow(m_registry.Describe(CListScrollingSpecifier(m_lists, id, position)));
    };
    EXPECT_EQ(describe(1), "Metals[1](Error: Undefined server.)");
    EXPECT_EQ(describe(3), "Metals[3](Error: Invalid index.)");
    EXPECT_EQ(describe(-1), "Metals[-1](Error: Invalid index.)");

    // Instrument 77 is unknown to the collection (and allowed only for this
    // check).
    m_session.factory.database->permissions.insert({77, 1});
    list->SetMode(0);
    EXPECT_EQ(describe(2), "Metals[2](Error: Instrument Missing on this server.)");

    ListFollower follower(m_journal, m_registry, CListScrollingSpecifier(m_lists, id, 0));
    EXPECT_TRUE(follower.IsSubscribed());
    EXPECT_TRUE(list->HasSubscribers());
    EXPECT_EQ(follower.GetAccountId(), kListAccount);
    EXPECT_EQ(follower.GetInstLocator(), Month(1));

    // An edit tells it the new first entry.
    list->SetItems({Item(Month(4))});
    EXPECT_EQ(follower.GetInstLocator(), Month(4));

    // Removing the list clears it; it then describes and refreshes as lost.
    m_journal.clear();
    m_lists.RemoveList(id);
    list.reset();
    EXPECT_EQ(m_journal, Journal({"clear"}));
    EXPECT_EQ(describe(0), "Error: Invalid list.");
    m_journal.clear();
    EXPECT_TRUE(follower.Refresh());
    EXPECT_EQ(m_journal, Journal({"set 0 " + Narrow(CInstLocator().ToString())}));
    EXPECT_TRUE(follower.Unsubscribe());
}

TEST_F(InstrumentLists, AddingAListGivesItAFreshIdentifierAndAUniqueName)
{
    // The null identifier: a fresh one, nothing remembered.
    const ListPtr first = MakeList(L"X", {});
    const GUID firstId = m_lists.AddList(first);
    EXPECT_NE(firstId, GUID{});
    EXPECT_EQ(first->GetGuid(), firstId);
    EXPECT_EQ(m_lists.FindListByStoredId(GUID{}), nullptr);

    // A stored identifier no kept list has is remembered.
    GUID stored = platform::NewGuid();
    const ListPtr second = MakeList(L"X (2)", {});
    second->SetGuid(stored);
    const GUID secondId = m_lists.AddList(second);
    EXPECT_NE(secondId, stored);
    EXPECT_EQ(m_lists.FindListByStoredId(stored), second);
    GUID resolved = stored;
    m_lists.ResolveListId(resolved);
    EXPECT_EQ(resolved, secondId);

    // An identifier a kept list has: fresh, not remembered, and specifiers
    // naming it stay with the kept list.
    const ListPtr third = MakeList(L"X", {});
    third->SetGuid(firstId);
    const GUID thirdId = m_lists.AddList(third);
    EXPECT_NE(thirdId, firstId);
    EXPECT_EQ(m_lists.FindListByStoredId(firstId), nullptr);
    GUID kept = firstId;
    m_lists.ResolveListId(kept);
    EXPECT_EQ(kept, firstId);
    EXPECT_EQ(m_lists.FindList(firstId), first);

    // Names: one above the highest number of the base; a numbered name whose
    // base is free becomes the bare base.
    EXPECT_EQ(third->GetName(), L"X (3)");
    const ListPtr fourth = MakeList(L"Y (5)", {});
    m_lists.AddList(fourth);
    EXPECT_EQ(fourth->GetName(), L"Y");

    std::vector<ListPtr> lists;
    m_lists.GetLists(lists);
    EXPECT_EQ(lists.size(), 4u);
    CountingListSubscriber counting;
    first->AddSubscriber(&counting, 0);
    m_lists.RemoveList(firstId);
    EXPECT_EQ(counting.destroyed, 0); // still held here
    first->RemoveSubscriber(&counting, 0);
}

// The names later lists are made unique against are those the kept lists
// have now: a renamed list's new name, and not a removed list's.
TEST_F(InstrumentLists, RenamedAndRemovedListsChangeTheNamesLaterListsAvoid)
{
    const ListPtr first = MakeList(L"X", {});
    m_lists.AddList(first);
    const ListPtr second = MakeList(L"X", {});
    const GUID secondId = m_lists.AddList(second);
    ASSERT_EQ(second->GetName(), L"X (2)");
    const ListPtr third = MakeList(L"X", {});
    m_lists.AddList(third);
    ASSERT_EQ(third->GetName(), L"X (3)");
    // A list not kept by the source is renamed without effect on it.
    MakeList(L"X (9)", {})->SetName(L"X (8)");

    third->SetName(L"Y (4)");
    m_lists.RemoveList(secondId);
    struct Case
    {
        const wchar_t* added;
        const wchar_t* named;
    };
    const Case cases[] = {{L"X", L"X (2)"}, {L"Y", L"Y (5)"}, {L"X (7)", L"X (3)"}, {L"Z (2)", L"Z"}};
    for (const Case& c : cases)
    {
        const ListPtr list = MakeList(c.added, {});
        m_lists.AddList(list);
        EXPECT_EQ(list->GetName(), c.named) << Narrow(c.added);
    }
}

// Reading a workbook's lists costs in proportion to their number, however
// many share a name: each is made unique against the names kept so far by
// looking up its own, not by going through all of them.
TEST_F(InstrumentLists, ReadingManyListsOfOneNameCostsInProportionToTheirNumber)
{
    const auto stored = [this](size_t count) {
        CListScrollingSource source(m_sessions);
        for (size_t index = 0; index < count; ++index)
        {
            auto list = std::make_shared<CInstrumentList>(m_sessions, source);
            list->SetName(L"Oil");
            source.AddList(list);
        }
        platform::MemoryStream stream;
        platform::Archive out(stream, platform::Archive::Mode::store);
        Workbook saving;
        EXPECT_TRUE(source.Serialize(m_relocator, out, saving));
        return stream.Bytes();
    };
    const auto read = [this](const std::vector<uint8_t>& bytes, size_t count) {
        return [this, &bytes, count] {
            platform::MemoryStream stream(bytes);
            platform::Archive in(stream, platform::Archive::Mode::load);
            Workbook loading(5);
            CListScrollingSource target(m_sessions);
            ASSERT_TRUE(target.Serialize(m_relocator, in, loading));
            std::vector<ListPtr> lists;
            target.GetLists(lists);
            ASSERT_EQ(lists.size(), count);
        };
    };
    constexpr size_t kSmall = 1000;
    constexpr size_t kLarge = 4 * kSmall;
    const std::vector<uint8_t> small = stored(kSmall);
    const std::vector<uint8_t> large = stored(kLarge);
    const double ratio = testsupport::CostRatio(read(small, kSmall), read(large, kLarge));
    EXPECT_LT(ratio, 8.0) << "four times the lists cost " << ratio << " times as much";
}

// The list-scrolling source's body with one list of one item, written by
// hand: class headers, the wide name and account tags behind 0xFF 0xFFFE,
// the identifier's little-endian parts and the account id's top bits
// cleared. The locator's own blob is taken from the locator form.
TEST_F(InstrumentLists, TheSectionWithListsHasItsStoredFormAndReadsBackUnderFreshIdentifiers)
{
    const auto tag = [](std::vector<uint8_t>& bytes, const std::string& name) {
        bytes.push_back(static_cast<uint8_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.insert(bytes.end(), {100, 0, 0, 0});
    };
    const auto wide = [](std::vector<uint8_t>& bytes, const std::wstring& text) {
        bytes.insert(bytes.end(), {0xFF, 0xFE, 0xFF, static_cast<uint8_t>(text.size())});
        for (const wchar_t ch : text)
            bytes.insert(bytes.end(), {static_cast<uint8_t>(ch), static_cast<uint8_t>(ch >> 8)});
    };
    const auto u32 = [](std::vector<uint8_t>& bytes, uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    };
    Workbook saving;
    std::vector<uint8_t> locatorForm;
    {
        platform::MemoryStream stream;
        platform::Archive out(stream, platform::Archive::Mode::store);
        CInstLocator locator = Month(2);
        ASSERT_TRUE(SerializeInstLocator(out, locator, saving));
        locatorForm = stream.Bytes();
    }

    // An empty source first: what a version-4 workbook saves.
    std::vector<uint8_t> empty;
    tag(empty, "CListScrollingSource");
    u32(empty, 0);
    {
        platform::MemoryStream stream;
        platform::Archive out(stream, platform::Archive::Mode::store);
        EXPECT_TRUE(m_lists.Serialize(m_relocator, out, saving));
        EXPECT_EQ(stream.Bytes(), empty);
    }

    const ListPtr list = MakeList(L"Oil", {Item(Month(2), 0x40000005, CRollingTrigger(true, 3, 1, 0, 0))}, 2, -1);
    list->SetAccount(0x40000007);
    const GUID id = m_lists.AddList(list);
    std::vector<uint8_t> expected;
    tag(expected, "CListScrollingSource");
    u32(expected, 1);
    tag(expected, "CInstrumentList");
    u32(expected, id.Data1);
    expected.insert(expected.end(), {static_cast<uint8_t>(id.Data2), static_cast<uint8_t>(id.Data2 >> 8),
                                     static_cast<uint8_t>(id.Data3), static_cast<uint8_t>(id.Data3 >> 8)});
    expected.insert(expected.end(), std::begin(id.Data4), std::end(id.Data4));
    wide(expected, L"Oil");
    u32(expected, 2);
    wide(expected, L"CSessionLocator");
    u32(expected, 1);
    u32(expected, 7);
    u32(expected, 0);          // scrolling sequence
    u32(expected, 0);          // reference position
    u32(expected, 0xFFFFFFFF); // offset -1
    u32(expected, 1);
    const size_t itemCountAt = expected.size() - 4;
    tag(expected, "CInstrumentListItem");
    wide(expected, L"CSessionLocator");
    u32(expected, 1);
    u32(expected, 5);
    expected.insert(expected.end(), locatorForm.begin(), locatorForm.end());
    expected.push_back(15);
    for (const char ch : std::string("CRollingTrigger"))
        expected.push_back(static_cast<uint8_t>(ch));
    expected.insert(expected.end(), {3, 0, 0, 0, 1, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    platform::MemoryStream stream;
    {
        platform::Archive out(stream, platform::Archive::Mode::store);
        EXPECT_TRUE(m_lists.Serialize(m_relocator, out, saving));
    }
    EXPECT_EQ(stream.Bytes(), expected);

    // Read into another workbook's source: a fresh identifier, the stored
    // one remembered, so a specifier read afterwards finds the list.
    CListScrollingSource other(m_sessions);
    {
        stream.SeekToBegin();
        platform::Archive in(stream, platform::Archive::Mode::load);
        Workbook loading(5);
        EXPECT_TRUE(other.Serialize(m_relocator, in, loading));
        EXPECT_EQ(stream.Remaining(), 0u);
    }
    std::vector<ListPtr> read;
    other.GetLists(read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_NE(read[0]->GetGuid(), id);
    EXPECT_EQ(other.FindListByStoredId(id), read[0]);
    EXPECT_EQ(read[0]->GetName(), L"Oil");
    EXPECT_EQ(read[0]->GetAccount(), 7);
    EXPECT_EQ(read[0]->GetOffset(), -1);
    EXPECT_EQ(read[0]->GetItem(0, true)->GetTrigger(), CRollingTrigger(true, 3, 1, 0, 0));

    platform::MemoryStream record;
    {
        platform::Archive out(record, platform::Archive::Mode::store);
        CListScrollingSpecifier(m_lists, id, 4).Serialize(m_relocator, out, saving);
    }
    CListScrollingSpecifier specifier(other);
    {
        record.SeekToBegin();
        platform::Archive in(record, platform::Archive::Mode::load);
        Workbook loading(5);
        EXPECT_TRUE(specifier.Serialize(m_relocator, in, loading));
    }
    EXPECT_EQ(specifier.GetListId(), read[0]->GetGuid());
    EXPECT_EQ(specifier.GetPosition(), 4);

    // Counts beyond the bytes that remain are refused before anything is
    // made, and a cut record fails without adding a list.
    for (const size_t at : {std::size_t{25}, itemCountAt})
    {
        std::vector<uint8_t> damaged = expected;
        damaged[at] = 0xFF;
        damaged[at + 1] = 0xFF;
        platform::MemoryStream bytes(damaged);
        platform::Archive in(bytes, platform::Archive::Mode::load);
        Workbook loading(5);
        CListScrollingSource target(m_sessions);
        EXPECT_THROW(target.Serialize(m_relocator, in, loading), platform::ArchiveError) << at;
        std::vector<ListPtr> none;
        target.GetLists(none);
        EXPECT_TRUE(none.empty());
    }
}

TEST_F(InstrumentLists, TheClipboardFormCarriesAListAndRefusesOtherVersions)
{
    const ListPtr list = MakeList(L"Copy me", {Item(Month(3)), Item(Month(4))}, 1);
    std::vector<uint8_t> bytes = list->WriteClipboardData(m_relocator);
    const std::string tag = "Instrument List Clipboard Data";
    ASSERT_GT(bytes.size(), 5 + tag.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5), (std::vector<uint8_t>{1, 0, 0, 0, 30}));
    EXPECT_EQ(std::string(bytes.begin() + 5, bytes.begin() + 5 + 30), tag);

    CInstrumentList pasted(m_sessions, m_lists);
    pasted.ReadClipboardData(m_relocator, bytes.data(), bytes.size());
    EXPECT_EQ(pasted.GetName(), L"Copy me");
    EXPECT_EQ(pasted.GetCount(true), 2u);
    EXPECT_EQ(pasted.GetMode(), 1u);

    bytes[0] = 2;
    CInstrumentList other(m_sessions, m_lists);
    EXPECT_THROW(other.ReadClipboardData(m_relocator, bytes.data(), bytes.size()),
                 CSerializationContext::XIncompatibleVersion);
    EXPECT_THROW(other.ReadClipboardData(m_relocator, nullptr, 0), platform::ArchiveError);
    EXPECT_EQ(other.GetCount(true), 0u);
    EXPECT_TRUE(other.GetName().empty());
}

TEST_F(InstrumentLists, CopyingLeavesTheClipboardsOtherFormatsInPlace)
{
    testsupport::EnsureGuiApplication();
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->setText(QStringLiteral("kept"));
    const ListPtr list = MakeList(L"Board", {Item(Month(2))});
    list->CopyToClipboard(m_relocator);
    EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));
    EXPECT_TRUE(clipboard->mimeData()->hasFormat(gui::CGXGridView::RegisterClipboardFormat(L"InstrumentList")));

    CInstrumentList pasted(m_sessions, m_lists);
    pasted.PasteFromClipboard(m_relocator);
    EXPECT_EQ(pasted.GetName(), L"Board");

    clipboard->setText(QStringLiteral("no list"));
    CInstrumentList none(m_sessions, m_lists);
    EXPECT_THROW(none.PasteFromClipboard(m_relocator), platform::ArchiveError);
}

TEST_F(InstrumentLists, CopiesOfAStandardSpecifierRollApart)
{
    const CStandardInstrumentSpecifier original(m_sessions, kListAccount, Month(1),
                                                CRollingTrigger(true, kMonthSequence, 1, 0, 0));
    const auto copy = original.Clone();
    auto& rolled = static_cast<CStandardInstrumentSpecifier&>(*copy);
    const CSequence& months = *m_instruments.FindSequence(kMonthSequence);
    EXPECT_TRUE(rolled.OnRoll(CSessionLocator(kListAccount), m_instruments, months, *months.GetItems().FindItem(2)));
    EXPECT_EQ(rolled.GetInstLocator(), Month(2));
    EXPECT_EQ(original.GetInstLocator(), Month(1));
    EXPECT_EQ(original.GetTrigger().lastTriggerItemId, 1u);
}

namespace instrumentlists
{
// The grid layer's workbook services with the grid tests' fake parts and
// fake accounts, but the instrument sources its own: from the installed maker.
class SourcedWorkbookServices : public gridtest::GridWorkbookServices
{
public:
    std::unique_ptr<IInstrumentSourceRegistry> CreateInstrumentSourceRegistry() override
    {
        return CWorkbookSheetServices::CreateInstrumentSourceRegistry();
    }
    std::unique_ptr<IInstrumentSource> CreateStandardSource() override
    {
        return CWorkbookSheetServices::CreateStandardSource();
    }
    std::unique_ptr<IInstrumentSource> CreateListScrollingSource() override
    {
        return CWorkbookSheetServices::CreateListScrollingSource();
    }
    std::unique_ptr<IAccountRelocator> CreateAccountRelocator(int32_t) override
    {
        return std::make_unique<testsupport::FakeRelocator>(relocatorsAlive);
    }
    int relocatorsAlive = 0;
};

std::vector<std::wstring> ListNames(CZentryDoc& document)
{
    auto& registry = dynamic_cast<CInstrumentSourceRegistry&>(document.GetInstrumentSources());
    auto* source = dynamic_cast<CListScrollingSource*>(registry.FindSource(CListScrollingSource::kSourceId));
    std::vector<std::wstring> names;
    if (!source)
        return names;
    std::vector<ListPtr> lists;
    source->GetLists(lists);
    for (const ListPtr& list : lists)
        names.push_back(list->GetName());
    return names;
}
}

TEST_F(InstrumentLists, EachWorkbookDocumentHasItsOwnSourcesAndKeepsItsListsInItsFile)
{
    testsupport::EnsureGuiApplication();
    SourcedWorkbookServices services;
    EXPECT_THROW(CZentryDoc{services}, std::logic_error) << "no document without its sources";

    CWorkbookSourceMaker maker(m_sessions);
    IWorkbookSourceMaker* before = SetWorkbookSourceMaker(&maker);
    {
        CZentryDoc first(services);
        CZentryDoc second(services);
        auto& firstSources = dynamic_cast<CInstrumentSourceRegistry&>(first.GetInstrumentSources());
        auto& secondSources = dynamic_cast<CInstrumentSourceRegistry&>(second.GetInstrumentSources());
        ASSERT_NE(&firstSources, &secondSources);
        EXPECT_NE(&firstSources, CInstrumentSourceRegistry::GetProcessWide());
        EXPECT_NE(dynamic_cast<CStandardInstrumentSource*>(firstSources.FindSource(0)), nullptr);
        auto* lists = dynamic_cast<CListScrollingSource*>(firstSources.FindSource(1));
        ASSERT_NE(lists, nullptr);
        EXPECT_NE(lists, secondSources.FindSource(1));
        EXPECT_FALSE(firstSources.IsActive()) << "a document starts its sources when its frame shows it";

        // A list of the first workbook travels in its file to the second.
        auto list = std::make_shared<CInstrumentList>(m_sessions, *lists);
        list->SetAccount(kListAccount);
        list->SetName(L"Front months");
        list->SetItems({Item(Month(1)), Item(Month(2))});
        lists->AddList(list);
        EXPECT_TRUE(ListNames(second).empty());
        workbooktest::Load(second, workbooktest::Save(first));
        EXPECT_EQ(ListNames(second), std::vector<std::wstring>{L"Front months"});
        EXPECT_EQ(ListNames(first), std::vector<std::wstring>{L"Front months"});
    }
    SetWorkbookSourceMaker(before);
    EXPECT_EQ(services.relocatorsAlive, 0);
}
