// The server details object over an offline session whose connection, user
// kind and server clock the test sets: its cells, its clock ticks, the
// published fields and their upstream entries' menu and commands, its
// description, its record and its properties.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/interests/CountdownInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/ServerDetailsInterest.h"
#include "grid/views/DesignModeGridWindow.h"
#include "platform/gui/GXGridView.h"
#include "settings/PriceColourSettings.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/gui/GuiTest.h"
#include "platform/framework/Archive.h"
#include "platform/locale/TimeFormat.h"
#include "platform/text/OleDateTime.h"
#include "platform/windowing/Menu.h"
#include "records/SerializationContext.h"
#include "tests/grid/PriceWindowFixture.h"
#include "tests/grid/interests/ArchiveBytes.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/support/FakeWorkbookServices.h"
#include "ui/InterestFieldList.h"
#include "ui/controls/MenuMgr.h"

namespace
{
using namespace pricewindowtest;
using gridmodel::CGXStyle;
using CDetailsTagged = CFixedRangeSerializationContext<1, 1, 0>;
using CDetailsUntagged = CFixedRangeSerializationContext<0, 1, 0>;

class DetailsSession : public COrdoSession
{
public:
    using COrdoSession::COrdoSession;
    bool IsConnected() const override { return connected; }
    bool IsTraderUser() const override { return trader; }
    CSystemTime GetServerTime() const override { return serverTime; }
    bool connected = true;
    bool trader = true;
    CSystemTime serverTime;
};

class ServerDetailsTest : public PriceWindowFixture
{
protected:
    ServerDetailsTest() : PriceWindowFixture(true)
    {
        m_session.reset();
        m_account.name = L"desk";
        auto session = std::make_unique<DetailsSession>(
            m_account, m_sessions, m_delayed, COrdoSession::CServices{m_factory, m_settings, m_userInterface});
        m_details = session.get();
        m_session = std::move(session);
        m_details->serverTime = Time(14, 5, 9, 300);
        // Upstream entry 9 ("Connected"), its account "bob" and its status;
        // a field published under the built-in id 3.
        Publish(9, CServerInterestFields::kKindPlain, L"Gateway", L"Connected");
        Publish(9, CServerInterestFields::kKindOffset500000, L"Gateway account", L"bob");
        Publish(9, CServerInterestFields::kKindForeignServer, L"Gateway status", L"Connected");
        Publish(3, CServerInterestFields::kKindPlain, L"Desk note", L"note 3");
        EXPECT_TRUE(m_timed.Start());
    }

    static CSystemTime Time(uint16_t hour, uint16_t minute, uint16_t second, uint16_t ms)
    {
        CSystemTime time;
        time.wYear = 2026;
        time.wMonth = 12;
        time.wDay = 15;
        time.wHour = hour;
        time.wMinute = minute;
        time.wSecond = second;
        time.wMilliseconds = ms;
        return time;
    }
    void Publish(int32_t id, uint32_t kind, const std::wstring& name, const std::wstring& value)
    {
        RealDatabase().ApplyServerInterestFields(CServerInterestFields(id, kind, name, value));
    }
    std::unique_ptr<CServerDetailsInterest> Make(std::initializer_list<int32_t> fields, int32_t account = kConnector)
    {
        auto object = std::make_unique<CServerDetailsInterest>(&m_context, &m_grid, 1, 1);
        CInterestFieldList chosen;
        for (const int32_t id : fields)
            chosen.Add(id, L"");
        object->Fields() = CServerDetailsInterestFieldList(chosen);
        object->SetAccountId(account);
        return object;
    }
    std::wstring Cell(gridmodel::ROWCOL col) { return m_grid.GetValueRowCol(1, col); }
    static std::wstring LocalTimeText(const CSystemTime& server, bool seconds)
    {
        return platform::FormatUserTimeOfDay(CSystemTime::UtcToLocal(server), seconds, 15).value_or(L"");
    }
    // The menu items an object records for a cell, in their order.
    static std::vector<std::pair<uint32_t, std::wstring>> MenuOf(CServerDetailsInterest& object, bool design,
                                                                 gridmodel::ROWCOL col)
    {
        CStandardWindowsMenuManager manager;
        object.AddContextMenuItems(manager, design, 0, col);
        platform::Menu menu;
        platform::MenuItem cut;
        cut.id = 57635;
        cut.text = L"Cut";
        menu.AppendItem(std::move(cut));
        manager.PrepareMenu(menu, MenuItemEnabled);
        std::vector<std::pair<uint32_t, std::wstring>> items;
        for (int i = 0; i < menu.GetItemCount() && menu.GetItem(i).id != 57635; ++i)
            if (!menu.GetItem(i).IsSeparator())
                items.emplace_back(menu.GetItem(i).id, menu.GetItem(i).text);
        return items;
    }

    DetailsSession* m_details = nullptr;
    interesttest::TimedServices m_timed;
    interesttest::FakeTradingGrid m_grid;
    CInterestContext m_context{nullptr, &m_sessions, nullptr, nullptr, nullptr, &m_timed.manager, nullptr};
};

class RecordingRunner : public IServerDetailsPropertiesRunner
{
public:
    bool Run(Zentry::ServerConnection::COrdoCollection*, const CInterestFieldList& catalogue,
             const CInterestFieldList& current, int32_t preselected, void*, int32_t& accountId,
             CInterestFieldList& chosen) override
    {
        seenCatalogue = catalogue;
        seenCurrent = current;
        seenPreselected = preselected;
        accountId = answerAccount;
        for (const int32_t id : answerFields)
            chosen.Add(id, L"");
        return answer;
    }
    bool answer = true;
    int32_t answerAccount = 0;
    std::vector<int32_t> answerFields;
    CInterestFieldList seenCatalogue;
    CInterestFieldList seenCurrent;
    int32_t seenPreselected = -5;
};
}

TEST_F(ServerDetailsTest, CellsFollowTheSessionAndKeepTheirLastTextWhileItIsNotConnected)
{
    auto object = Make({3, 2, 4, 6, 5, 0, 2000003, 600009});
    object->WriteValues(nullptr);
    EXPECT_EQ(Cell(1), L"desk");
    EXPECT_EQ(Cell(2), L"Connected");
    EXPECT_EQ(Cell(3), LocalTimeText(m_details->serverTime, false));
    EXPECT_EQ(Cell(4), LocalTimeText(m_details->serverTime, true));
    EXPECT_FALSE(Cell(3).empty());
    CGXStyle date;
    m_grid.GetStyleRowCol(1, 5, date);
    double expected = 0;
    ASSERT_TRUE(platform::SystemTimeToVariantTime(CSystemTime::UtcToLocal(m_details->serverTime), expected));
    EXPECT_NEAR(std::stod(date.GetValue()), expected, 1e-6);
    EXPECT_EQ(date.GetFormat(), CServerDetailsInterest::kDateFormat);
    EXPECT_EQ(Cell(6), L"");
    // The published field offered under 2000003 shows record 3.
    EXPECT_EQ(Cell(7), L"note 3");
    EXPECT_EQ(Cell(8), L"Connected");

    m_details->connected = false;
    m_details->serverTime = Time(15, 0, 0, 0);
    object->WriteValues(nullptr);
    EXPECT_EQ(Cell(2), L"Reconnecting");
    EXPECT_EQ(Cell(3), LocalTimeText(Time(14, 5, 9, 300), false));
    EXPECT_EQ(Cell(7), L"note 3");
    std::wstring name;
    object->GetName(name);
    EXPECT_EQ(name, m_details->GetDescription() + L": desk");

    // Without a session the cells are blanked.
    object->SetAccountId(99);
    object->WriteValues(nullptr);
    EXPECT_EQ(Cell(1), L"");
    EXPECT_EQ(Cell(7), L"");
    object->GetName(name);
    EXPECT_EQ(name, L"Error: Undefined server.");
}

TEST_F(ServerDetailsTest, ThePublishedFieldsFollowTheBuiltInOnesAndATakenIdIsOffset)
{
    auto object = Make({});
    CInterestFieldList catalogue;
    object->BuildFullCatalogue(catalogue);
    std::vector<int32_t> ids;
    catalogue.GetIds(ids);
    // The scenario's server publishes field 40.
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 3, 1, 2, 4, 6, 5, 2000003, 9, 40, 500009, 600009}));
    std::wstring caption;
    EXPECT_TRUE(catalogue.Find(2000003, caption));
    EXPECT_EQ(caption, L"Desk note");
}

TEST_F(ServerDetailsTest, TheClockTicksAtTheServersWholeSecondsOrMinutes)
{
    struct Case
    {
        bool session;
        bool seconds;
        uint16_t second;
        uint16_t ms;
        uint32_t delay;
    };
    for (const Case& c : {Case{true, true, 9, 300, 700}, Case{true, false, 9, 300, 51000},
                          Case{true, false, 0, 999, 60000}, Case{false, true, 9, 300, 1000},
                          Case{false, false, 9, 300, 60000}})
    {
        m_details->serverTime = Time(14, 5, c.second, c.ms);
        EXPECT_EQ(CServerDetailsInterest::GetClockDelay(c.session ? m_details : nullptr, c.seconds), c.delay)
            << c.second << "." << c.ms << (c.seconds ? " with seconds" : "");
    }

    // Without a clock field nothing is scheduled.
    auto plain = Make({3, 2});
    plain->WriteValues(nullptr);
    EXPECT_FALSE(m_timed.manager.HasPending(plain.get()));

    // Field 4 twice: the tick rewrites only the later cell; a full redraw
    // writes both.
    auto object = Make({4, 3, 4});
    object->WriteValues(nullptr);
    const std::wstring first = Cell(1);
    EXPECT_EQ(Cell(3), first);
    EXPECT_TRUE(m_timed.manager.HasPending(object.get()));
    m_details->serverTime = Time(16, 30, 0, 0);
    // The tick is due 51000 ms after the write (the next whole minute).
    m_timed.AdvanceQuietly(50999);
    EXPECT_EQ(Cell(3), first);
    ASSERT_TRUE(m_timed.AdvanceAndRun(1));
    EXPECT_EQ(Cell(3), LocalTimeText(Time(16, 30, 0, 0), false));
    EXPECT_EQ(Cell(1), first);
    // Its successor is scheduled; removing the object stops the clock.
    EXPECT_TRUE(m_timed.manager.HasPending(object.get()));
    object->OnRemoved();
    EXPECT_FALSE(m_timed.manager.HasPending(object.get()));
    object->SetAccountId(kConnector);
    object->WriteValues(nullptr);
    EXPECT_EQ(Cell(1), Cell(3));
}

TEST_F(ServerDetailsTest, UpstreamMenuItemsDependOnTheUserTheEntryAndItsAccountStatus)
{
    using Items = std::vector<std::pair<uint32_t, std::wstring>>;
    const Items add{{33055, L"Add Upstream Account"}};
    struct Case
    {
        const wchar_t* name;
        bool trader;
        const wchar_t* entry;
        const wchar_t* status;
        Items expected;
    };
    const Case cases[] = {
        {L"connected", true, L"Connected", L"Connected",
         {{33056, L"Disconnect from account: bob"}, {33057, L"Change bob Password"}, add[0]}},
        {L"disconnected", true, L"Connected", L"Disconnected",
         {{33056, L"Connect to account: bob"}, {33057, L"Change bob Password"}, add[0]}},
        {L"other status", true, L"Connected", L"Pending", add},
        {L"entry down", true, L"Down", L"Connected", add},
        {L"not a trader", false, L"Connected", L"Connected", {}},
    };
    auto object = Make({3, 9, 500009});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        m_details->trader = c.trader;
        Publish(9, CServerInterestFields::kKindPlain, L"Gateway", c.entry);
        Publish(9, CServerInterestFields::kKindForeignServer, L"Gateway status", c.status);
        EXPECT_EQ(MenuOf(*object, false, 1), c.expected);
        // Every published field of the entry leads to it.
        EXPECT_EQ(MenuOf(*object, false, 2), c.expected);
    }
    Publish(9, CServerInterestFields::kKindPlain, L"Gateway", L"Connected");
    // Built-in fields (also one the server publishes under its id), design mode, a column without a field and a session
    // that is not connected record nothing.
    m_details->trader = true;
    EXPECT_TRUE(MenuOf(*object, false, 0).empty());
    EXPECT_TRUE(MenuOf(*object, true, 1).empty());
    EXPECT_TRUE(MenuOf(*object, false, 5).empty());
    m_details->connected = false;
    EXPECT_TRUE(MenuOf(*object, false, 1).empty());
}

TEST_F(ServerDetailsTest, CommandsAnswerByCommandSessionAndEntry)
{
    auto object = Make({3, 9});
    Publish(9, CServerInterestFields::kKindPlain, L"Gateway", L"Down");
    auto send = [&](uint32_t command, bool design, gridmodel::ROWCOL col) {
        CCellMessage message;
        message.commandId = command;
        message.design = design;
        return object->HandleCellMessage(message, 0, col, &m_grid);
    };
    // Toggling an entry that does not read "Connected" does nothing and
    // answers true; no message box is shown.
    EXPECT_TRUE(send(33056, false, 1));
    EXPECT_TRUE(m_prompter.asked.empty());
    EXPECT_FALSE(send(33056, true, 1));
    EXPECT_FALSE(send(33034, false, 1));
    object->SetAccountId(99);
    EXPECT_FALSE(send(33056, false, 1));
}

TEST_F(ServerDetailsTest, TheDescriptionNamesAccountAndField)
{
    auto object = Make({3, 2000003});
    std::wstring text;
    EXPECT_TRUE(object->GetCellDescription(0, 1, text));
    EXPECT_EQ(text, L"Server Details Object\nAccount: desk\nField: Desk note");
    object->GetCellDescription(0, 4, text);
    EXPECT_EQ(text, L"Server Details Object\nAccount: desk\nField: Unknown");
    object->SetAccountId(99);
    object->GetCellDescription(0, 0, text);
    EXPECT_EQ(text, L"Server Details Object\nAccount: Unknown\nField: Server Account");
}

TEST_F(ServerDetailsTest, RecordsOfBothVersionsReadAndUntaggedOnesCarryVersion100)
{
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    auto saved = Make({3, 6, 4});
    saved->SetAccountId(kConnector | 0x40000000);
    platform::MemoryStream out;
    {
        platform::Archive archive(out, platform::Archive::Mode::store);
        ASSERT_TRUE(saved->Serialize(relocator, nullptr, archive, CDetailsTagged()));
    }
    // The tag and version lead the record; version 100 reads the same.
    gridtest::ArchiveBytes head;
    head.Tag("CServerDetailsInterest", 101);
    ASSERT_GE(out.Bytes().size(), head.bytes.size());
    EXPECT_TRUE(std::equal(head.bytes.begin(), head.bytes.end(), out.Bytes().begin()));
    for (const uint32_t version : {101u, 100u})
    {
        std::vector<uint8_t> bytes = out.Bytes();
        bytes[head.bytes.size() - 4] = static_cast<uint8_t>(version);
        platform::MemoryStream in(bytes);
        platform::Archive archive(in, platform::Archive::Mode::load);
        CServerDetailsInterest read(&m_context);
        EXPECT_TRUE(read.Serialize(relocator, nullptr, archive, CDetailsTagged(1)));
        EXPECT_EQ(read.GetAccountId(), kConnector);
        EXPECT_EQ(read.Fields().GetIds(), (std::vector<int32_t>{3, 6, 4}));
        EXPECT_EQ(read.GetTypeId(), 102u);
    }
    {
        std::vector<uint8_t> bytes = out.Bytes();
        bytes[head.bytes.size() - 4] = 102;
        platform::MemoryStream in(bytes);
        platform::Archive archive(in, platform::Archive::Mode::load);
        CServerDetailsInterest read(&m_context);
        EXPECT_THROW(read.Serialize(relocator, nullptr, archive, CDetailsTagged(1)), platform::ArchiveError);
    }

    // Untagged: the base record (range, its version 100, type, orientation,
    // an empty list), then the explicit version, then the account.
    for (const uint32_t version : {100u, 101u})
    {
        gridtest::ArchiveBytes bytes;
        bytes.Append(std::vector<uint8_t>(18, 0)).U32(100).U32(102).Byte(0).I32(0).U32(version);
        bytes.Wide(L"CSessionLocator").U32(1).U32(kConnector);
        platform::MemoryStream in(bytes.bytes);
        platform::Archive archive(in, platform::Archive::Mode::load);
        CServerDetailsInterest read(&m_context);
        if (version == 100)
        {
            EXPECT_TRUE(read.Serialize(relocator, nullptr, archive, CDetailsUntagged(0)));
            EXPECT_EQ(read.GetAccountId(), kConnector);
        }
        else
            EXPECT_THROW(read.Serialize(relocator, nullptr, archive, CDetailsUntagged(0)), platform::ArchiveError);
    }
}

TEST_F(ServerDetailsTest, PropertiesGiveACopyWithTheChosenAccountAndFields)
{
    RecordingRunner runner;
    IServerDetailsPropertiesRunner* previous = SetServerDetailsPropertiesRunner(&runner);
    CServerDetailsInterest fresh(&m_context, &m_grid, 1, 1);
    EXPECT_EQ(fresh.GetAccountId(), 0);
    runner.answer = false;
    EXPECT_EQ(fresh.EditProperties(nullptr), nullptr);
    EXPECT_EQ(runner.seenPreselected, 0);
    EXPECT_EQ(runner.seenCurrent.GetCount(), 0u);

    auto object = Make({3, 77});
    runner.answer = true;
    runner.answerAccount = kConnector;
    runner.answerFields = {6, 2000003, 4};
    std::unique_ptr<CGridDispObj> edited(object->EditProperties(nullptr));
    ASSERT_NE(edited, nullptr);
    EXPECT_NE(edited.get(), object.get());
    EXPECT_EQ(runner.seenPreselected, kConnector);
    EXPECT_EQ(runner.seenCurrent.GetFields(),
              (std::vector<CInterestFieldList::Field>{{3, L"Server Account"}, {77, L"<Error: Field not found>"}}));
    EXPECT_TRUE(runner.seenCatalogue.Contains(2000003));
    auto& copy = dynamic_cast<CServerDetailsInterest&>(*edited);
    EXPECT_EQ(copy.GetAccountId(), kConnector);
    EXPECT_EQ(copy.Fields().GetIds(), (std::vector<int32_t>{6, 2000003, 4}));
    EXPECT_EQ(copy.GetTypeId(), 102u);
    SetServerDetailsPropertiesRunner(previous);
}

TEST_F(ServerDetailsTest, ALiveObjectIsRegisteredUnderItsAccountAndSoIsItsCopy)
{
    CInterestReg registry(&m_sessions, nullptr, &m_timed.manager, m_timed.loop, m_timed.clock);
    m_context.InterestReg = &registry;
    auto object = Make({3, 6});
    object->OnPlaced();
    EXPECT_TRUE(registry.IsRegistered(*object));
    EXPECT_EQ(Cell(1), L"desk");
    EXPECT_TRUE(m_timed.manager.HasPending(object.get()));
    auto copy = object->Clone();
    EXPECT_TRUE(registry.IsRegistered(dynamic_cast<CBaseInterest&>(*copy)));
    object->OnRemoved();
    EXPECT_FALSE(registry.IsRegistered(*object));
    EXPECT_FALSE(m_timed.manager.HasPending(object.get()));
    copy.reset();
    object.reset();
    m_context.InterestReg = nullptr;
}

namespace
{
// A grid view in trading mode.
class LiveSheetView : public gui::CGXGridView, public IDesignModeGridWindow
{
public:
    LiveSheetView()
    {
        SetRowCount(8, gridmodel::kUpdateNone);
        SetColCount(7, gridmodel::kUpdateNone);
        SetDefaultRowHeight(20, gridmodel::kUpdateNone);
        SetDefaultColWidth(110, gridmodel::kUpdateNone);
        resize(820, 200);
        SyncLayout();
    }
    bool IsDesignMode() const override { return false; }
};
}

TEST_F(ServerDetailsTest, ALiveSheetShowsAServerDetailsAndACountdownObject)
{
    testsupport::CScopedToolsOptions options;
    CPriceColourEntry& entry =
        options.Get().GetPriceColourSettings().GetActiveInfo().Ensure(CCountdownInterest::kColourKey);
    entry.SetTextColour(0xFFFFFF);
    entry.SetBackgroundColour(0x800000);
    LiveSheetView view;
    CServerDetailsInterest details(&m_context, &view, 1, 1);
    CInterestFieldList fields;
    for (const int32_t id : {3, 2, 4, 6, 5, 2000003, 500009})
        fields.Add(id, L"");
    details.Fields() = CServerDetailsInterestFieldList(fields);
    details.SetAccountId(kConnector);
    details.WriteValues(nullptr);
    CCountdownInterest countdown(&m_context, &view, nullptr, 3, 1);
    countdown.ShowRemaining(599400);
    EXPECT_EQ(view.GetValueRowCol(1, 1), L"desk");
    EXPECT_EQ(view.GetValueRowCol(3, 1), L"00:09:59");
    view.show();
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(view, "live_sheet_server_details_countdown").empty());
    details.OnRemoved();
}
