// The deal confirmation box of a trader's session (company 6): which pushed
// deals it lists and when it comes up, the three forms of its sentences and
// their line breaks, the own-deal colours, the width that grows but never
// shrinks, Cancel, and a screenshot.

#include "tests/records/DealRecordTypes.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/settings/SingleFrameMode.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include "actions/DealConfirmAction.h"
#include "records/DealRecord.h"
#include "session/ZentryInternalNotification.h"
#include "settings/DealConfirmSettings.h"
#include "settings/PriceColourSettings.h"
#include "trading/confirmation/DealConfirmMsgBox.h"
#include "ui/lists/KxColouredListItem.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Quintrel_Numeric::CPrecisionDouble;

constexpr int32_t kOwnCompany = 6;
constexpr gui::COLORREF kOwnText = 0x0000FF;
constexpr gui::COLORREF kOwnBackground = 0x00FFFF;

// Instrument 10 is live, so that the deal filter takes its deals.
void MakeInstrumentLive(staticdatatest::CStaticDataScenario& scenario)
{
    scenario.Answer(L"GET INSTRUMENTS", [] {
        auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
        auto instruments = std::make_unique<CInstCollection>(staticdatatest::ScenarioInstruments());
        instruments->FindInstrument(10)->SetFlags(CInstTypeBase::FlagLiveInstrument);
        list->GetRecords().push_back(std::move(instruments));
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
}

class DealConfirmBox : public tradingtest::TradingSessionFixture
{
protected:
    DealConfirmBox() : TradingSessionFixture(&MakeInstrumentLive) {}

    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        if (!m_sessions.FindSession(CSessionLocator(kConnector)))
            m_sessions.AddSession(Session());
        // The settings never keep the box's type; it is set here directly.
        settings.SetDealConfirmType(CDealConfirmSettings::ConfirmBox);
        settings.SetInstrumentFilter({{kConnector, {{tradingtest::kInstrument}, {}}}});
        settings.SetTextColour1(0x000000);
        settings.SetBackgroundColour1(0xFFFFFF);
        settings.SetAutoSizeWindow(true);
        settings.SetFlashWindow(true);
        options.Get().GetPriceColourSettings().GetActiveInfo().Ensure(
            PriceColourKey(PriceColourKey::OwnActivity, PriceColourKey::NonTradable, 2, 2));
        SetOwnColours(kOwnText, kOwnBackground);
    }

    void TearDown() override
    {
        box.reset();
        testsupport::ProcessEvents();
    }

    void SetOwnColours(gui::COLORREF text, gui::COLORREF background)
    {
        options.Get().GetPriceColourSettings().GetActiveInfo().SetBaseColours(
            PriceColourKey(PriceColourKey::OwnActivity, PriceColourKey::NonTradable, 2, 2),
            CColourProperties(text, background));
    }

    CDealConfirmMsgBox& Make()
    {
        box = std::make_unique<CDealConfirmMsgBox>(nullptr, m_sessions, settings, L"Desk", &Session(), nullptr);
        EXPECT_TRUE(box->CreateBox());
        return *box;
    }

    // A deal of instrument 10: side 1 keeps its price with the sign reversed.
    static CDealRecord Deal(int32_t tradeId, int32_t kind = 3, int32_t side = 1, double price = 101.5)
    {
        CDealRecord deal;
        deal.SetDealKey(1, CDealId(static_cast<uint32_t>(tradeId)));
        deal.SetInstrument(tradingtest::kInstrument, L"I10");
        deal.SetSideAndPrice(side, CPrecisionDouble(side == 2 ? price : -price, 2));
        deal.SetQuantityAndUnit(CPrecisionDouble(5, 0), L"Lots");
        deal.SetInitiatorCompany(1, L"ONE");
        deal.SetInitiatorTrader(8, L"Bob");
        deal.SetAggressorCompany(9, L"Nine");
        deal.SetAggressorTrader(3, L"Eve");
        deal.SetChangeKind(kind);
        deal.SetDealTimeNow();
        return deal;
    }

    void Push(const CDealRecord& deal, bool popup)
    {
        auto action = std::make_shared<CDealConfirmAction>(deal);
        action->SetDealFlags(popup ? CDealConfirmAction::PopupConfirm : 0);
        box->OnDeal(Session(), action);
    }

    std::vector<std::wstring> Rows() const
    {
        std::vector<std::wstring> rows;
        for (int row = 0; row < box->GetList().GetItemCount(); ++row)
            rows.push_back(box->GetList().GetItemText(row, 0));
        return rows;
    }

    const CKxColouredListItem* RowItem(int row) const
    {
        return dynamic_cast<const CKxColouredListItem*>(
            reinterpret_cast<CKxCustomListItem*>(box->GetList().GetItemData(row)));
    }

    std::wstring Text(const CDealRecord& deal) { return BuildDealConfirmText(Session(), deal); }

    testsupport::CScopedToolsOptions options;
    bool m_dealTypes = (recordstest::EnsureDealRecordTypes(), true);
    CDealConfirmSettings settings;
    std::unique_ptr<CDealConfirmMsgBox> box;
};
}

TEST_F(DealConfirmBox, OtherConfirmationTypesNeverShowOrListADeal)
{
    for (const uint32_t type : {CDealConfirmSettings::DealsAsList, CDealConfirmSettings::None})
    {
        SCOPED_TRACE(type);
        settings.SetDealConfirmType(type);
        Make();
        Push(Deal(42), true);
        EXPECT_FALSE(box->isVisible());
        EXPECT_TRUE(box->GetEntries().empty());
        EXPECT_EQ(box->GetList().GetItemCount(), 0);
    }
}

// Only deals of the instruments chosen for the session's connection pass the
// box's filter: a connection with nothing chosen lists no deal.
TEST_F(DealConfirmBox, OnlyDealsOfTheInstrumentsChosenForTheConnectionAreListed)
{
    const CInstLocator other(tradingtest::kInstrument.GetInstrumentId() + 1, 0, 0, 0, 0);
    struct Case
    {
        const char* chosen;
        CDealConfirmSettings::CInstrumentFilter filter;
        bool listed;
    };
    const Case cases[] = {
        {"the deal's instrument", {{kConnector, {{tradingtest::kInstrument}, {}}}}, true},
        {"another instrument", {{kConnector, {{other}, {}}}}, false},
        {"nothing, the instrument unchecked", {{kConnector, {{}, {tradingtest::kInstrument}}}}, false},
        {"for another connection only", {{kConnector + 1, {{tradingtest::kInstrument}, {}}}}, false},
        {"nothing at all", {}, false},
    };
    for (const Case& c : cases)
    {
        settings.SetInstrumentFilter(c.filter);
        Make();
        Push(Deal(42), true);
        EXPECT_EQ(box->GetEntries().size(), c.listed ? 1u : 0u) << c.chosen;
        EXPECT_EQ(box->isVisible(), c.listed) << c.chosen;
    }
}

TEST_F(DealConfirmBox, PushedDealsAreListedUpdatedAndRemovedAsTheirFlagsSay)
{
    Make();
    EXPECT_EQ(gui::GetWindowTextOf(box.get()), L"Desk - Deal Confirmations");
    EXPECT_FALSE(box->isVisible());

    // A new deal without the pop-up flag is not listed.
    Push(Deal(42), false);
    EXPECT_TRUE(box->GetEntries().empty());
    EXPECT_FALSE(box->isVisible());

    Push(Deal(42), true);
    Push(Deal(43), true);
    ASSERT_EQ(box->GetEntries().size(), 2u);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->IsFlashing());
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[0], L"Nine, Eve has sold 5 Lots of I10 at 101.50");

    // An update of a listed deal without the flag is shown again in place,
    // and the box is not brought up.
    box->hide();
    CDealRecord update = Deal(42, 2, 2, 99.25);
    Push(update, false);
    EXPECT_FALSE(box->isVisible());
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[0], L"Nine, Eve has bought 5 Lots of I10 at 99.25");
    EXPECT_EQ(box->GetEntries().size(), 2u);
    // An update of a deal that is not listed, without the flag, changes
    // nothing.
    Push(Deal(44, 2), false);
    EXPECT_EQ(box->GetEntries().size(), 2u);

    // A deletion with the flag removes the rows and still brings the box up.
    Push(Deal(42, 1), true);
    EXPECT_TRUE(box->isVisible());
    ASSERT_EQ(box->GetEntries().size(), 1u);
    EXPECT_EQ(box->GetEntries()[0].tradeId, 43);
    EXPECT_EQ(Rows().size(), 1u);

    // Cancel empties and hides the box.
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(box->GetEntries().empty());
    EXPECT_EQ(box->GetList().GetItemCount(), 0);
}

TEST_F(DealConfirmBox, TheSentenceTakesItsFormFromThePartiesAndTheUser)
{
    // The reported-for-others flag gives the trader the third form: with
    // an aggressor company of n characters its sentence has n + 26 and its
    // tail (" at 101.50 to x, x") 18.
    for (const size_t length : {size_t{156}, size_t{157}})
    {
        SCOPED_TRACE(length);
        CDealRecord deal = Deal(42);
        deal.SetFlags(0x10, 0);
        deal.SetAggressorCompany(9, std::wstring(length, L'x'));
        deal.SetAggressorTrader(3, L"x");
        deal.SetInitiatorCompany(1, L"x");
        deal.SetInitiatorTrader(8, L"x");
        const bool breaks = length + 26 + 18 > 200;
        EXPECT_EQ(Text(deal), std::wstring(length, L'x') + L", x has sold 5 Lots of I10" + (breaks ? L"\n" : L"") +
                                  L" at 101.50 to x, x");
    }

    // The trader's own company initiated: the second form from the
    // initiator's side; a long sentence stays one row, a line break after it.
    CDealRecord own = Deal(42);
    own.SetInitiatorCompany(kOwnCompany, std::wstring(200, L'o'));
    EXPECT_EQ(Text(own), std::wstring(200, L'o') + L", Bob has bought 5 Lots of I10 at 101.50\n");
    own.SetInitiatorCompany(kOwnCompany, L"OWN");
    EXPECT_EQ(Text(own), L"OWN, Bob has bought 5 Lots of I10 at 101.50");
    // Not initiated by the own company: the aggressor's side.
    CDealRecord other = Deal(42, 3, 2);
    other.SetAggressorCompany(kOwnCompany, L"OWN");
    EXPECT_EQ(Text(other), L"OWN, Eve has bought 5 Lots of I10 at 101.50");

    // Both company names empty: the first form; a price that is no number
    // leaves the price part empty.
    CDealRecord anonymous = Deal(42);
    anonymous.SetInitiatorCompany(1, L"");
    anonymous.SetAggressorCompany(9, L"");
    EXPECT_EQ(Text(anonymous), L"5 Lots of I10 has traded at 101.50");
    anonymous.SetSideAndPrice(2, CPrecisionDouble(std::numeric_limits<double>::quiet_NaN(), 2));
    EXPECT_EQ(Text(anonymous), L"5 Lots of I10 has traded ");

    // The instrument's paid/given marking: side 1 was given, side 2 paid.
    SetProperties([](InstrumentProperties::CRecord& record) { record.PropertyFlags |= 0x2000; });
    EXPECT_EQ(Text(Deal(42, 3, 1)).rfind(L"[Given] Nine, Eve has sold", 0), 0u) << Text(Deal(42, 3, 1));
    EXPECT_EQ(Text(Deal(42, 3, 2)).rfind(L"[Paid] Nine, Eve has bought", 0), 0u) << Text(Deal(42, 3, 2));
}

TEST_F(DealConfirmBox, OwnDealsTakeTheOwnActivityColoursAndARefreshRepaintsThem)
{
    Make();
    CDealRecord own = Deal(42);
    own.SetAggressorCompany(kOwnCompany, L"OWN");
    Push(own, true);
    Push(Deal(43), true);
    ASSERT_EQ(box->GetList().GetItemCount(), 2);
    ASSERT_TRUE(RowItem(0) && RowItem(1));
    EXPECT_EQ(RowItem(0)->GetTextColour(), kOwnText);
    EXPECT_EQ(RowItem(0)->GetBackgroundColour(), kOwnBackground);
    EXPECT_EQ(RowItem(1)->GetTextColour(), 0x000000u);
    EXPECT_EQ(RowItem(1)->GetBackgroundColour(), 0xFFFFFFu);
    EXPECT_FALSE(testsupport::GrabToPng(*box, "DealConfirmMsgBox").empty());

    // A change of the company in focus shows every listed deal again from
    // the session's deals, in the colours that hold now; a deal the session
    // no longer holds is dropped.
    m_factory.liveDeals->deals = {std::make_shared<CDealRecord>(own)};
    SetOwnColours(0x112233, 0x445566);
    box->OnInternalNotification(Session(), CZentryInternalNotification(
                                               kConnector, CZentryInternalNotification::CompanyInFocusChanged));
    ASSERT_EQ(box->GetEntries().size(), 1u);
    ASSERT_EQ(box->GetList().GetItemCount(), 1);
    EXPECT_EQ(RowItem(0)->GetTextColour(), 0x112233u);
    EXPECT_EQ(RowItem(0)->GetBackgroundColour(), 0x445566u);
}

TEST_F(DealConfirmBox, TheWidthGrowsWithALongDealAndNeverShrinks)
{
    Make();
    box->resize(300, 150);
    Push(Deal(42), true);
    const int before = box->width();
    CDealRecord longer = Deal(43);
    longer.SetAggressorCompany(9, std::wstring(120, L'W'));
    Push(longer, true);
    const int grown = box->width();
    EXPECT_GT(grown, before);
    Push(Deal(43, 1), true);
    EXPECT_EQ(box->width(), grown);

    // The menu: "Bring Window to Front" flips the setting and shows its
    // state.
    ASSERT_NE(box->GetMenuBar(), nullptr);
    const bool front = settings.GetBringWindowToFront();
    box->SendCommand(CDealConfirmMsgBox::kBringToFrontCommand, 0);
    EXPECT_NE(settings.GetBringWindowToFront(), front);
}

// The box starts off the top; the "Always on Top" item of its window menu (a
// right click beside its controls) puts it there.
TEST_F(DealConfirmBox, AlwaysOnTopIsChosenFromTheWindowsMenu)
{
    testsupport::SetSingleFrameMode(false);
    CDealConfirmMsgBox& made = Make();
    EXPECT_FALSE(made.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_TRUE(testsupport::ChooseFromContextMenu(made, QStringLiteral("Always on Top")));
    EXPECT_TRUE(made.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}
