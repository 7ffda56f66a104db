// A mass order entry row on a grid over a connected session with a real
// trading database: what each cell shows for each kind of user, how text
// entered in a cell changes the side's working order, and how the row
// follows its session's events, shows and hides itself and clears a side.

#include "features/ordermgmt/MassOrderEntryObj.h"

#include "tests/features/ordermgmt/MassOrderEntryTesting.h"
#include "tests/grid/CellMenu.h"
#include "tests/trading/TradingSessionFixture.h"

#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "grid/interests/InterestContext.h"
#include "packages/CompanyRecord.h"
#include "packages/StaticDataLists.h"
#include "packages/UserRecord.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"
#include "session/ComsProgressPackage.h"
#include "session/ZentryInternalNotification.h"
#include "settings/GeneralSettings.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "ui/controls/MenuMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The program's cell menu as the row leaves it for one of its cells (the
// column given relative to the row): the items it shows, by command.
struct RowMenuItem
{
    bool enabled = false;
    std::wstring text;
};
std::map<uint32_t, RowMenuItem> RowMenu(CMassOrderEntryObj& row, gridmodel::ROWCOL col)
{
    CStandardWindowsMenuManager manager;
    row.AddContextMenuItems(manager, false, 0, col);
    std::map<uint32_t, RowMenuItem> items;
    if (const std::unique_ptr<platform::Menu> menu = cellmenutest::LoadProgramCellMenu(manager))
        for (int at = 0; at < menu->GetItemCount(); ++at)
            if (!menu->GetItem(at).IsSeparator())
                items[menu->GetItem(at).id] = {!menu->GetItem(at).grayed, menu->GetItem(at).text};
    return items;
}

using MoeRow = CMassOrderEntryObj;
using gridmodel::CGXStyle;

// Connections that log in.
class MoeConnections : public sessiontest::FakeConnectionMgr
{
public:
    int32_t Connect(CSessionLocator connector, uint32_t&, std::wstring&, CServerLoginResponsePtr*) override
    {
        known.insert(connector.Get());
        loggedIn.insert(connector.Get());
        return ClientConnection::ConnectSucceeded;
    }
};

// A grid that notes which cells were repainted.
class MoeGrid : public gridmodel::CGXGridCore
{
public:
    std::vector<std::pair<gridmodel::ROWCOL, gridmodel::ROWCOL>> repainted;
    void RedrawRowCol(const gridmodel::CGXRange& range, unsigned) override
    {
        repainted.emplace_back(range.top, range.left);
    }
};

// The companies: 1 ONE and 2 TWO broker companies, 3 TRA and 4 TRB trading
// companies, 6 OWN the host. The logged-in user 7 of company 6 is of the
// test's type; users 9 and 10 trade for TRA, 11 for TRB, 12 for TRA but a
// broker may not act for 12.
struct MoeWorld
{
    uint8_t userType = 2;
    // The kind of every engine (3: auto-matching).
    int32_t engineType = 0;
    // Users whose user mask lets a broker act for them (counted as users
    // with company rights when their company is a permitted broker).
    std::vector<int32_t> actFor{9, 10, 11};

    void Adjust(staticdatatest::CStaticDataScenario& scenario) const
    {
        using CorePackageTypes::AdoptPackage;
        using CorePackageTypes::CPackagePtr;
        scenario.Answer(L"GET COMPANIES", [] {
            return std::vector<CPackagePtr>{AdoptPackage(new CCompanyRecord(1, L"ONE", L"First", L"", 0x2)),
                                            AdoptPackage(new CCompanyRecord(2, L"TWO", L"Second", L"", 0x2)),
                                            AdoptPackage(new CCompanyRecord(3, L"TRA", L"Trader A", L"", 0x1)),
                                            AdoptPackage(new CCompanyRecord(4, L"TRB", L"Trader B", L"", 0x1)),
                                            AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x4))};
        });
        const uint8_t type = userType;
        const auto user = [](int32_t id, int32_t company, uint8_t kind) {
            auto made = AdoptPackage(new CUserRecord());
            made->SetUserId(id);
            made->SetCompanyId(company);
            made->SetUserType(kind);
            made->SetUserName(L"user" + std::to_wstring(id));
            return made;
        };
        scenario.Answer(L"GET USERS", [user, type] {
            return std::vector<CPackagePtr>{user(7, 6, type), user(9, 3, 2), user(10, 3, 6), user(11, 4, 2),
                                            user(12, 3, 2)};
        });
        scenario.Answer(L"GET MY USERREC", [user, type] { return std::vector<CPackagePtr>{user(7, 6, type)}; });
        const int32_t engine = engineType;
        scenario.Answer(L"GET TRANSACTION ENGINE INSTANCES COLLECTION", [engine] {
            auto list = AdoptPackage(new CEngineInstanceListPackage());
            // Instrument 10 names no engine of its own: engine 0.
            for (const int32_t id : {0, 1, 2})
                list->GetRecords().emplace_back(engine, CEngineId(id), L"engine");
            return std::vector<CPackagePtr>{list};
        });
        const std::vector<int32_t> users = actFor;
        scenario.Answer(L"GET PERMISSIONS", [type, users] {
            auto list = AdoptPackage(new CPermissionsListPackage());
            auto permissions = std::make_unique<CPermissionsMgr>();
            permissions->SetIdentity(7, 6, type);
            // Company 1 may be acted for as broker, company 2 may not; the
            // host passes the host test.
            permissions->AddMask(CPermissionsMgr::KindBrokerCompany, 1, 0x12);
            permissions->AddMask(CPermissionsMgr::KindBrokerCompany, 6, 0x2);
            for (const int32_t id : users)
                permissions->AddMask(CPermissionsMgr::KindUser, id, 0x14);
            list->GetRecords().push_back(std::move(permissions));
            return std::vector<CPackagePtr>{list};
        });
    }
};

MoeWorld& CurrentMoeWorld()
{
    static MoeWorld world;
    return world;
}

class MassOrderEntryCellsTest : public tradingtest::TradingSessionFixtureOver<MoeConnections>
{
protected:
    explicit MassOrderEntryCellsTest(const MoeWorld& world = CurrentMoeWorld())
        : TradingSessionFixtureOver([world](staticdatatest::CStaticDataScenario& scenario) { world.Adjust(scenario); })
    {
        Zentry::ServerConnection::CServerSession::CServerDetails details;
        details.host = L"127.0.0.1";
        std::wstring message;
        EXPECT_TRUE(Session().Connect(L"Trading", details, false, nullptr, message));
        m_grid.SetRowCount(20);
        m_grid.SetColCount(40);
    }

    // A row of account 7 at grid row 5 with the fields given.
    std::unique_ptr<MoeRow> MakeRow(const std::vector<int32_t>& fields)
    {
        auto row = std::make_unique<MoeRow>(m_context, m_general, m_tools, kConnector, tradingtest::kInstrument, 0,
                                            0, nullptr, nullptr, &m_grid, 5);
        row->SetColumnLayout(fields);
        row->SetView(&m_view);
        return row;
    }

    CGXStyle Style(const MoeRow& row, int32_t field, int32_t side = kBidSide)
    {
        CGXStyle style;
        row.GetCellStyle(row.FindColumn(field, side), style);
        return style;
    }

    gridmodel::ROWCOL Col(const MoeRow& row, int32_t field, int32_t side = kBidSide)
    {
        return row.GetLeft() + static_cast<gridmodel::ROWCOL>(row.FindColumn(field, side));
    }

    // The side gets a working order as the cell controls make it.
    CZQRecord& Start(MoeRow& row, int32_t side = kBidSide)
    {
        row.CreateSideRecord(5, Col(row, MoeRow::kQuantityField, side));
        return *const_cast<CZQRecord*>(row.GetSideRecord(side));
    }

    CGeneralSettings m_general;
    moetest::RowEntryTools m_tools;
    moetest::RowView m_view;
    MoeGrid m_grid;
    CInterestContext m_context{nullptr, &this->m_sessions, nullptr, nullptr, nullptr, nullptr, nullptr};
};

const std::vector<int32_t> kMoeFields{1, 2, 3, 4, 6, 7, 8, 10, 15, 24, 29, 34};

// Fixtures per kind of logged-in user.
template <uint8_t Type, int32_t Engine = 0> class MoeUserTypeTest : public MassOrderEntryCellsTest
{
protected:
    static MoeWorld World()
    {
        MoeWorld world;
        world.userType = Type;
        world.engineType = Engine;
        return world;
    }
    MoeUserTypeTest() : MassOrderEntryCellsTest(World()) {}
};
using MoeBrokerTest = MoeUserTypeTest<1>;
using MoeAdministratorTest = MoeUserTypeTest<5>;
using MoeReadOnlyTraderTest = MoeUserTypeTest<6>;
using MoeMatchingEngineTest = MoeUserTypeTest<2, 3>;

struct MoeCellCase
{
    int32_t field;
    uint32_t control;
    bool readOnly;
    std::wstring choices; // "-" for none
};

void ExpectMoeCells(MassOrderEntryCellsTest& test, MoeRow& row, const std::vector<MoeCellCase>& cases,
                    const char* who)
{
    (void)test;
    for (const auto& c : cases)
    {
        CGXStyle style;
        row.GetCellStyle(row.FindColumn(c.field, kBidSide), style);
        EXPECT_EQ(style.GetControl(), c.control) << who << " field " << c.field;
        EXPECT_EQ(style.GetReadOnly(), c.readOnly) << who << " field " << c.field;
        if (c.choices != L"-")
            EXPECT_EQ(style.GetChoiceList(), c.choices) << who << " field " << c.field;
    }
}
}

// A trader picks the broker from the broker companies the user may act
// for and sees the own company and user as text; no "Reference".
TEST_F(MassOrderEntryCellsTest, ATradersCells)
{
    SetProperties([](InstrumentProperties::CRecord& record) {
        record.AllowedPriceStates = ZQS_FIRM | ZQS_INDICATIVE | ZQS_REFERENCE;
    });
    auto row = MakeRow(kMoeFields);
    Start(*row);
    ExpectMoeCells(*this, *row,
                   {{1, MoeRow::kStaticControl, true, L"-"},
                    {2, MoeRow::kStaticControl, true, L"-"},
                    {3, MoeRow::kDropDownControl, false, L"ONE\n"},
                    {4, MoeRow::kDropDownControl, false, L"First\n"},
                    {10, MoeRow::kStaticControl, true, L"-"},
                    {15, MoeRow::kPriceTypeControl, false, L"Firm\nIndicative\nWithheld"}},
                   "trader");
    EXPECT_EQ(Style(*row, 1).GetValue(), L"OWN");
    EXPECT_EQ(Style(*row, 10).GetValue(), L"user7");
    EXPECT_EQ(Style(*row, MoeRow::kStateField).GetValue(), L"Not live");
}

// A trader's broker lists show the broker of the order, by code and by
// name; a broker that is in neither list (the host, before any order)
// shows no line of them.
TEST_F(MassOrderEntryCellsTest, ATradersBrokerListsShowTheOrdersBroker)
{
    auto row = MakeRow(kMoeFields);
    const auto shown = [&](int32_t field) {
        const CGXStyle style = Style(*row, field);
        return ChoiceLineText(style.GetChoiceList(), style.GetValue());
    };
    EXPECT_EQ(shown(3), L"");
    EXPECT_EQ(shown(4), L"");
    Start(*row).SetBrokerCompanyId(1);
    EXPECT_EQ(shown(3), L"ONE");
    EXPECT_EQ(shown(4), L"First");
}

// A broker picks the trading company and its owner; with fewer than two
// users with company rights the broker code is text.
TEST_F(MoeBrokerTest, ABrokersCells)
{
    SetProperties([](InstrumentProperties::CRecord& record) {
        record.AllowedPriceStates = ZQS_FIRM | ZQS_INDICATIVE | ZQS_REFERENCE;
    });
    auto row = MakeRow(kMoeFields);
    CZQRecord& order = Start(*row);
    order.SetCompanyId(3);
    ExpectMoeCells(*this, *row,
                   {{1, MoeRow::kDropDownControl, false, L"TRA\nTRB\n"},
                    {2, MoeRow::kDropDownControl, false, L"<None>\nTrader A\nTrader B\n"},
                    {4, MoeRow::kStaticControl, true, L"-"},
                    {10, MoeRow::kDropDownControl, false, L"<None>\nuser9\nuser10\n"},
                    {15, MoeRow::kPriceTypeControl, false, L"Firm\nIndicative\nReference\nWithheld"}},
                   "broker");
    // Users 9, 10 and 11 have company rights, but no company of theirs
    // passes the broker test: none counts.
    EXPECT_EQ(Style(*row, 3).GetControl(), MoeRow::kStaticControl);
    EXPECT_EQ(Session().GetTradingDB().CountUsersWithCompanyRights(), 0);

    // With exactly one candidate the owner list has no "<None>" and shows it.
    order.SetCompanyId(4);
    EXPECT_EQ(Style(*row, 1).GetValue(), L"1");
    const CGXStyle owner = Style(*row, MoeRow::kOwnerField);
    EXPECT_EQ(owner.GetChoiceList(), L"user11\n");
    EXPECT_EQ(owner.GetValue(), L"0");
}

TEST_F(MoeAdministratorTest, AnAdministratorIsServedAsABroker)
{
    auto row = MakeRow(kMoeFields);
    Start(*row);
    ExpectMoeCells(*this, *row,
                   {{1, MoeRow::kDropDownControl, false, L"TRA\nTRB\n"}, {4, MoeRow::kStaticControl, true, L"-"}},
                   "administrator");
}

// A Trader Read Only user gets a trader's cells and edits the order as a
// trader does: what he may send is the server's to decide.
TEST_F(MoeReadOnlyTraderTest, AReadOnlyTraderGetsATradersCells)
{
    auto row = MakeRow(kMoeFields);
    CZQRecord& order = Start(*row);
    ExpectMoeCells(*this, *row,
                   {{1, MoeRow::kStaticControl, true, L"-"},
                    {3, MoeRow::kDropDownControl, false, L"ONE\n"},
                    {4, MoeRow::kDropDownControl, false, L"First\n"},
                    {10, MoeRow::kStaticControl, true, L"-"},
                    {15, MoeRow::kPriceTypeControl, false, L"-"}},
                   "read-only trader");
    for (const int32_t field : {6, 7, 24})
        EXPECT_FALSE(Style(*row, field).GetReadOnly()) << field;
    row->OnCellEdited(5, Col(*row, MoeRow::kQuantityField), L"25");
    EXPECT_EQ(order.GetQuantity(), CZQRecord::CQuantity(25));
}

// The text entry of each field, as a table: what is taken, what is refused
// and clears the field, what is ignored.
TEST_F(MassOrderEntryCellsTest, TextEntryByField)
{
    auto row = MakeRow(kMoeFields);
    const CClientTradingDB& database = Session().GetTradingDB();
    enum Outcome
    {
        Taken,
        Cleared,
        Ignored,
    };
    const struct
    {
        int32_t field;
        std::wstring text;
        Outcome outcome;
    } cases[] = {
        {8, L"true", Ignored},  {8, L"TRUE", Taken},    {8, L"0", Taken},
        {3, L"ONE", Taken},     {3, L"TWO", Cleared},   {3, L"XXX", Cleared},
        {4, L"First", Taken},   {4, L"Second", Cleared},
        // A trader's own company cells are text: nothing is taken.
        {1, L"TRA", Cleared},   {10, L"user9", Cleared},
        {6, L"12.5", Taken},    {6, L"abc", Cleared},   {7, L"x", Cleared},
        {15, L"Reference", Taken}, {15, L"Bogus", Ignored},
        {34, L"Nowhere", Taken}, {0, L"", Taken},       {19, L"x", Ignored},
    };
    for (const auto& c : cases)
    {
        auto order = pricestest::Price({.side = kBidSide, .company = 6, .instrument = tradingtest::kInstrument});
        order->SetBrokerCompanyId(2);
        order->SetPriceOwnerId(7);
        order->SetAccountId(1);
        const CZQRecord before = *order;
        std::wstring canonical;
        const bool taken = SetRecordFieldFromText(database, c.field, *order, c.text, canonical);
        const std::string label = std::to_string(c.field) + " " + std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(taken, c.outcome == Taken) << label;
        if (c.outcome == Ignored)
            EXPECT_TRUE(order->EqualsExcept(before, 0)) << label;
        if (c.outcome == Cleared)
            EXPECT_FALSE(order->EqualsExcept(before, 0)) << label;
    }

    // A refused broker code clears the broker; an unknown price clears it.
    auto order = pricestest::Price({.side = kBidSide, .company = 6, .instrument = tradingtest::kInstrument});
    order->SetBrokerCompanyId(1);
    std::wstring canonical;
    EXPECT_FALSE(SetRecordFieldFromText(database, 3, *order, L"TWO", canonical));
    EXPECT_FALSE(order->HasPresence(ZQP_BROKER_COMPANY_ID));
    EXPECT_FALSE(SetRecordFieldFromText(database, 6, *order, L"abc", canonical));
    EXPECT_FALSE(order->HasPresence(ZQP_PRICE));
    // A typed price shown otherwise comes back as the canonical text.
    EXPECT_TRUE(SetRecordFieldFromText(database, 6, *order, L"12.5", canonical));
    EXPECT_EQ(canonical, L"12.50");
    EXPECT_TRUE(SetRecordFieldFromText(database, 6, *order, L"12.50", canonical));
    EXPECT_EQ(canonical, L"");
    // A trading account name that matches nothing stores account 0.
    order->SetAccountId(1);
    EXPECT_TRUE(SetRecordFieldFromText(database, 34, *order, L"Main", canonical));
    EXPECT_EQ(order->GetAccountId(), 1);
    EXPECT_TRUE(SetRecordFieldFromText(database, 34, *order, L"Nowhere", canonical));
    EXPECT_EQ(order->GetAccountId(), 0);
}

// A broker's pasted company and owner are taken only from the lists the
// cells offer.
TEST_F(MoeBrokerTest, PastedCompaniesAndOwners)
{
    const CClientTradingDB& database = Session().GetTradingDB();
    auto order = pricestest::Price({.side = kBidSide, .company = 3, .instrument = tradingtest::kInstrument});
    std::wstring canonical;
    EXPECT_TRUE(SetRecordFieldFromText(database, 1, *order, L"TRB", canonical));
    EXPECT_EQ(order->GetCompanyId(), 4);
    // The broker company OWN is no trading company.
    EXPECT_FALSE(SetRecordFieldFromText(database, 1, *order, L"OWN", canonical));
    EXPECT_FALSE(order->HasPresence(ZQP_COMPANY_ID));
    EXPECT_TRUE(SetRecordFieldFromText(database, 2, *order, L"<None>", canonical));
    EXPECT_TRUE(order->HasPresence(ZQP_COMPANY_ID));

    order->SetCompanyId(3);
    EXPECT_TRUE(SetRecordFieldFromText(database, 10, *order, L"user10", canonical));
    EXPECT_EQ(order->GetPriceOwnerId(), 10);
    // User 12 trades for TRA but may not be acted for; user 11 is of TRB.
    EXPECT_FALSE(SetRecordFieldFromText(database, 10, *order, L"user12", canonical));
    EXPECT_FALSE(order->HasPresence(ZQP_PRICE_OWNER_ID));
    EXPECT_FALSE(SetRecordFieldFromText(database, 10, *order, L"user11", canonical));

    // An unknown trader code clears the company; the owner follows.
    auto row = MakeRow(kMoeFields);
    CZQRecord& working = Start(*row);
    working.SetCompanyId(4);
    working.SetPriceOwnerId(11);
    row->OnCellEdited(5, Col(*row, MoeRow::kTraderCodeField), L"NOPE");
    EXPECT_FALSE(working.HasPresence(ZQP_COMPANY_ID));
    EXPECT_TRUE(working.HasPresence(ZQP_PRICE_OWNER_ID));
    EXPECT_EQ(working.GetPriceOwnerId(), 0);
}

// Picks in the Price Status cell: fill and kill, market order; an edit of
// a submitted side alters it only while live edits are on.
TEST_F(MoeMatchingEngineTest, PriceStatusPicksAndEdits)
{
    SetProperties([](InstrumentProperties::CRecord& record) {
        record.PropertyFlags = 0x4000000000ull | 0x4000000;
        record.AllowedPriceStates = ZQS_FIRM;
    });
    auto row = MakeRow(kMoeFields);
    CZQRecord& order = Start(*row);
    order.SetControlFlag(ZQQ_ALLORNONE, true);
    order.SetState(ZQS_WITHHELD);
    const gridmodel::ROWCOL status = Col(*row, MoeRow::kPriceStatusField);
    EXPECT_EQ(Style(*row, MoeRow::kPriceStatusField).GetChoiceList(),
              L"Firm\nFill And Kill\nFill Or Kill\nMarket Order\nWithheld");

    row->OnCellEdited(5, status, L"Fill And Kill");
    EXPECT_EQ(order.GetState(), static_cast<uint32_t>(ZQS_FIRM));
    EXPECT_EQ(order.GetTimeInForce(), TIF_FillAndKill);
    EXPECT_FALSE(order.IsAllOrNone());
    EXPECT_TRUE(Style(*row, MoeRow::kAllOrNoneField).GetReadOnly());
    const CGXStyle expiry = Style(*row, MoeRow::kExpiryTypeField);
    EXPECT_FALSE(expiry.GetEnabled());
    EXPECT_EQ(expiry.GetValue(), L"0");
    EXPECT_EQ(expiry.GetChoiceList().substr(0, 1), L"\n");

    row->OnCellEdited(5, Col(*row, MoeRow::kPriceField), L"12.5");
    row->OnCellEdited(5, status, L"Market Order");
    EXPECT_EQ(order.GetTimeInForce(), TIF_MarketOrder);
    EXPECT_FALSE(order.HasPresence(ZQP_PRICE));
    EXPECT_FALSE(Style(*row, MoeRow::kPriceField).GetEnabled());

    // Submitted sides: an edit while the window fills the grid keeps the
    // state; a live edit alters it.
    row->SetSideOrder(order.GetPriceLocator(), 5, kBidSide, CMassOrderEntrySides::Submitted);
    m_view.liveEdits = false;
    row->OnCellEdited(5, Col(*row, MoeRow::kQuantityField), L"30");
    EXPECT_EQ(row->GetSideState(kBidSide), CMassOrderEntrySides::Submitted);
    m_view.liveEdits = true;
    row->OnCellEdited(5, Col(*row, MoeRow::kQuantityField), L"31");
    EXPECT_EQ(row->GetSideState(kBidSide), CMassOrderEntrySides::Altered);
    CGXStyle shown;
    m_grid.ComposeStyleRowCol(5, Col(*row, MoeRow::kStateField), shown);
    EXPECT_EQ(shown.GetValue(), L"Altered");

    // Withholding a submitted side alters it; the same state again changes
    // nothing.
    row->SetSideOrder(order.GetPriceLocator(), 5, kBidSide, CMassOrderEntrySides::Submitted);
    row->SetPriceState(kBidSide, ZQS_WITHHELD);
    EXPECT_EQ(row->GetSideState(kBidSide), CMassOrderEntrySides::Altered);
    m_grid.ComposeStyleRowCol(5, Col(*row, MoeRow::kStateField), shown);
    EXPECT_EQ(shown.GetValue(), L"Altered");
    row->SetSideOrder(order.GetPriceLocator(), 5, kBidSide, CMassOrderEntrySides::Submitted);
    row->SetPriceState(kBidSide, ZQS_WITHHELD);
    EXPECT_EQ(row->GetSideState(kBidSide), CMassOrderEntrySides::Submitted);

    // Quantity text is checked on an order of the defaults; the State cell
    // is read-only and refuses any text.
    std::wstring canonical;
    EXPECT_TRUE(row->CheckCellText(5, Col(*row, MoeRow::kQuantityField), L"5", canonical));
    EXPECT_FALSE(row->CheckCellText(5, Col(*row, MoeRow::kStateField), L"5", canonical));
}

// The row hears its sessions while shown; only its own account's events
// repaint the State cell; a hidden row stops hearing them.
TEST_F(MassOrderEntryCellsTest, EventsWhileShown)
{
    auto row = MakeRow({7});
    auto bid = pricestest::Price({.side = kBidSide, .order = 5, .instrument = tradingtest::kInstrument});
    CZQRecord& order = Start(*row);
    order.SetPersistentOrderId(5);
    row->SetPendingAction(kBidSide, CMassOrderEntrySides::PendingInsert);
    row->OnPlaced();
    EXPECT_TRUE(row->IsShown());

    // Another account's insert: the state moves, the cell is not repainted.
    sessiontest::FakeAccount otherAccount{8, m_parts};
    m_grid.repainted.clear();
    auto insert = std::make_shared<CPriceInsAction>(bid->Clone(), 1);
    m_connections.known.insert(8);
    Zentry::ServerConnection::COrdoSession other(
        otherAccount, m_sessions, m_delayed,
        Zentry::ServerConnection::COrdoSession::CServices{m_factory, m_settings, m_userInterface});
    EXPECT_TRUE(row->OnPriceInsert(other, insert));
    EXPECT_EQ(row->GetSideState(kBidSide), CMassOrderEntrySides::Submitted);
    EXPECT_TRUE(m_grid.repainted.empty());
    CGXStyle shown;
    m_grid.ComposeStyleRowCol(5, Col(*row, MoeRow::kStateField), shown);
    EXPECT_EQ(shown.GetValue(), L"Not live");

    // The own account's update that moved the order to the other side is a
    // delete: "Not live", repainted.
    auto moved = bid->Clone();
    moved->SetSide(kAskSide);
    EXPECT_TRUE(row->OnPriceUpdate(Session(), std::make_shared<CPriceUpdAction>(
                                                  std::shared_ptr<CZQRecord>(bid->Clone()), std::move(moved), 1)));
    EXPECT_EQ(row->GetSideState(kBidSide), CMassOrderEntrySides::NotLive);
    m_grid.ComposeStyleRowCol(5, Col(*row, MoeRow::kStateField), shown);
    EXPECT_EQ(shown.GetValue(), L"Not live");
    EXPECT_FALSE(m_grid.repainted.empty());

    // Progress codes and notifications the row redraws on.
    const struct
    {
        int32_t code;
        bool handled;
    } progress[] = {{6, true}, {10, true}, {11, true}, {1, false}, {9, false}};
    for (const auto& p : progress)
        EXPECT_EQ(row->OnConnectionProgress(CComsProgressPackage(kConnector, p.code)), p.handled) << p.code;
    for (const uint32_t type : {0u, 1u, 2u, 3u})
        EXPECT_EQ(row->OnInternalNotification(Session(), CZentryInternalNotification(kConnector, type)),
                  type == 1 || type == 2)
            << type;

    // Hidden: plain empty edit cells, and the collection no longer calls it.
    row->ApplyBaseStyle(false);
    EXPECT_FALSE(row->IsShown());
    m_grid.ComposeStyleRowCol(5, Col(*row, MoeRow::kStateField), shown);
    EXPECT_EQ(shown.GetControl(), MoeRow::kEditControl);
    EXPECT_EQ(shown.GetValue(), L"");
    EXPECT_FALSE(m_sessions.Unsubscribe(row.get()));
}

// Clear Entries empties the side's editable cells and leaves the other
// side; the context menu offers paste and "&Clear Entries" on editable
// cells only.
TEST_F(MassOrderEntryCellsTest, ClearEntriesAndTheContextMenu)
{
    auto row = MakeRow({7, 15});
    Start(*row, kBidSide);
    Start(*row, kAskSide);
    row->OnPlaced();
    row->OnCellEdited(5, Col(*row, MoeRow::kQuantityField), L"12");
    row->OnCellEdited(5, Col(*row, MoeRow::kQuantityField, kAskSide), L"13");
    m_grid.GetParam()->EnableUndo(false);

    row->ClearEntries(kBidSide);
    EXPECT_FALSE(m_grid.GetParam()->IsEnableUndo());
    EXPECT_EQ(row->GetSideRecord(kBidSide), nullptr);
    EXPECT_NE(row->GetSideRecord(kAskSide), nullptr);
    CGXStyle shown;
    m_grid.ComposeStyleRowCol(5, Col(*row, MoeRow::kQuantityField), shown);
    EXPECT_EQ(shown.GetValue(), L"");
    m_grid.ComposeStyleRowCol(5, Col(*row, MoeRow::kStateField), shown);
    EXPECT_EQ(shown.GetValue(), L"No Order");
    m_grid.ComposeStyleRowCol(5, Col(*row, MoeRow::kQuantityField, kAskSide), shown);
    EXPECT_EQ(shown.GetValue(), L"13");
    // An Account or Instrument cell clears both sides.
    row->ClearEntries(CBidAskFieldsList::SideEither);
    EXPECT_EQ(row->GetSideRecord(kAskSide), nullptr);

    EXPECT_TRUE(RowMenu(*row, Col(*row, MoeRow::kStateField) - row->GetLeft()).empty());
    m_view.pasteIntoSelection = true;
    auto editable = RowMenu(*row, Col(*row, MoeRow::kQuantityField) - row->GetLeft());
    EXPECT_EQ(editable[MoeRow::kClearCommand].text, L"&Clear Entries");
    EXPECT_TRUE(editable.count(MoeRow::kPasteCommand));
    EXPECT_TRUE(editable[MoeRow::kGridPasteCommand].enabled);
}

// Without a connected session every cell is disabled and text is ignored.
TEST_F(MassOrderEntryCellsTest, ADisconnectedRowIsDisabled)
{
    auto row = MakeRow({7});
    CZQRecord& order = Start(*row);
    m_connections.loggedIn.clear();
    EXPECT_FALSE(Style(*row, MoeRow::kQuantityField).GetEnabled());
    const CZQRecord before = order;
    row->OnCellEdited(5, Col(*row, MoeRow::kQuantityField), L"44");
    EXPECT_TRUE(order.EqualsExcept(before, 0));
}

TEST(MassOrderEntryChoiceLists, LinesAndValues)
{
    const std::wstring list = L"Firm\nFill And Kill\nWithheld  ";
    const struct
    {
        std::wstring value;
        std::wstring line;
    } lines[] = {
        {L"", L""},           {L"x", L""},         {L"-2", L"Firm"},     {L"0", L"Firm"},
        {L"1", L"Fill And Kill"}, {L"2", L"Withheld"}, {L"3", L"Firm"}, {L"4", L"Fill And Kill"},
        {L"2x", L"Withheld"}, {L"9999999999999", L"Firm"},
    };
    for (const auto& c : lines)
        EXPECT_EQ(ChoiceLineText(list, c.value), c.line) << std::string(c.value.begin(), c.value.end());

    CGXStyle style;
    style.SetChoiceList(list);
    SelectChoiceIndex(style, L"Withheld");
    EXPECT_EQ(style.GetValue(), L"2");
    // A text that is no line leaves the cell empty, never on the first line.
    SelectChoiceIndex(style, L"Reference");
    EXPECT_EQ(style.GetValue(), L"");
    // Only a whole line is a match, never a part of one.
    const struct
    {
        std::wstring choices;
        std::wstring text;
        std::wstring value;
    } matches[] = {
        {L"ABC\nBC\n", L"BC", L"1"},      {L"ABC\nBC\n", L"ABC", L"0"}, {L"Acc10\nAcc1\n", L"Acc1", L"1"},
        {L"Firm\nFill And Kill", L"Kill", L""}, {L"\nGood Till Cancelled", L"", L"0"},
    };
    for (const auto& c : matches)
    {
        style.SetChoiceList(c.choices);
        SelectChoiceIndex(style, c.text);
        EXPECT_EQ(style.GetValue(), c.value) << std::string(c.text.begin(), c.text.end());
    }
    EXPECT_EQ(JoinSorted({L"TRB", L"ONE", L"TRA"}), L"ONE\nTRA\nTRB\n");
    EXPECT_EQ(JoinSorted({}), L"");
}
