// An account disconnects while one of its flows waits in a question box or a
// dialog: the price entry's and a price cell's crossing question, the market
// events window's Delete question over two accounts, the trade dialog's
// "Trade Failed", the per-instrument defaults' Clear question, order
// management's instrument chooser, order tracking's query error, the manual
// deals' refusal and stored-terms boxes, and the deal editor's questions.

#include "tests/features/SessionGoesInABox.h"
#include "platform/gui/DateTimeCtrl.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefString.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "app/shell/ModuleExtensions.h"
#include "features/instruments/InstrumentTreeServices.h"
#include "trading/confirmation/DealConfirmDialog.h"
#include "trading/dealentry/InstrumentPickerDlg.h"
#include "settings/PersistableDetails.h"
#include "tests/trading/dealentry/DealDialogDriving.h"
#include "trading/priceentry/AttributesDefaults.h"
#include "trading/dealentry/ManualDeal.h"
#include "trading/dealentry/ManualSpreadDeal.h"
#include "trading/ordermgmt/OrderTrackingDlg.h"
#include "platform/time/SystemClock.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <utility>

namespace sessiongoestest
{
TEST_P(SessionGoesInABox, NothingIsSentNothingFreedIsTouchedAndTheWindowSaysWhatHappened)
{
    {
        const CFlowDeadline deadline(std::chrono::seconds(60));
        ASSERT_NO_FATAL_FAILURE(GetParam().run(*this)) << Boxes();
    }
    EXPECT_TRUE(Gone()) << "the flow never reached the box it disconnects in";
    EXPECT_EQ(SentAfterTheDisconnect(), std::vector<std::string>()) << Boxes();
    // Held until no nested loop runs, then freed.
    EXPECT_EQ(platform::NestedLoopDepth(), 0);
    EXPECT_TRUE(core->GetRetiredSessions().FreeIfIdle());
    EXPECT_TRUE(core->GetRetiredSessions().IsEmpty());
}

// The price entry's OK asks whether an order that crosses the market is
// meant; the account goes meanwhile and the user says Yes.
void PriceEntryCrossingQuestion(SessionGoesInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0));
    test.prompter.answers = {platform::IDYES};
    test.prompter.whileAsked = [&test] { test.GoInBox(0); };
    test.priceEntryStep = [](CPriceEntryDlg& dialog) {
        dialog.GetPriceEdit()->setText(QStringLiteral("100"));
        dialog.GetQuantityEdit()->setText(QStringLiteral("7"));
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    };
    test.Session(0).DoPriceAction(kBund, kBidSide, 0, nullptr, nullptr);
    EXPECT_EQ(test.priceEntries, 1);
    ASSERT_FALSE(test.prompter.asked.empty());
    EXPECT_EQ(test.prompter.asked[0].caption, L"Order Warning");
    EXPECT_TRUE(test.Told(kGone));
}

// A price typed into a cell (a detail cell, a price item) goes through the
// same question.
void PriceCellCrossingQuestion(SessionGoesInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0));
    test.prompter.answers = {platform::IDYES};
    test.prompter.whileAsked = [&test] { test.GoInBox(0); };
    CZentryPrice price(kBund, kBidSide, test.Session(0), test.tools, test.general);
    price.PrepareNewPrice();
    price.GetRecord().SetBidAskPrice(kBidSide, CZQRecord::CPrice(100));
    price.GetRecord().SetQuantity(CZQRecord::CQuantity(7));
    price.GetRecord().SetPriceState(ZQS_FIRM);
    EXPECT_FALSE(price.Submit(PriceActionInsert, nullptr));
    EXPECT_TRUE(test.Told(kGone));
}

// The price entry's OK asks whether an offer far off the market is meant;
// the account goes meanwhile and the user says Yes. The crossing check that
// follows still reads the session's prices.
void PriceEntryOffMarketQuestion(SessionGoesInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0));
    test.prompter.answers = {platform::IDYES};
    test.prompter.whileAsked = [&test] { test.GoInBox(0); };
    test.priceEntryStep = [](CPriceEntryDlg& dialog) {
        dialog.GetPriceEdit()->setText(QStringLiteral("200"));
        dialog.GetQuantityEdit()->setText(QStringLiteral("7"));
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    };
    test.Session(0).DoPriceAction(kBund, kAskSide, 0, nullptr, nullptr);
    EXPECT_EQ(test.priceEntries, 1);
    ASSERT_FALSE(test.prompter.asked.empty());
    EXPECT_EQ(test.prompter.asked[0].caption, L"Order Warning");
    EXPECT_NE(test.prompter.asked[0].text.find(L"off the market"), std::wstring::npos) << test.Boxes();
    EXPECT_TRUE(test.Told(kGone)) << test.Boxes();
}

// The market events window over two accounts, each on its own server with
// events of the same ids: Delete asks whether the chosen events of the first
// account are to go; its server goes meanwhile and the user says Yes. The
// window then lists the other account's events, which must not get the
// request.
void MarketEventsDeleteQuestion(SessionGoesInABox& test)
{
    const std::string events = "event 1 template \"Open\"\ntarget 1 5\naction 1 status 0x3 \"Open\"\n"
                               "event 2 template \"Halt\"\ntarget 2 6\naction 2 message \"Halted\"\n";
    ASSERT_NO_FATAL_FAILURE(test.Start(0, events));
    ASSERT_NO_FATAL_FAILURE(test.Start(1, events));
    using Window = marketeventwindowstest::CTestEventsWindow;
    Window window(nullptr, nullptr, test.core->GetSessionCollection(), true, &test.trees);
    ASSERT_TRUE(window.Create(nullptr));
    window.ShowWindow();
    ASSERT_TRUE(test.DispatchUntil([&window] { return window.GetServerBox().GetCount() == 2; }));
    window.GetServerBox().SetCurSel(0);
    window.SendCommand(Window::kServerBoxId, gui::CBN_SELCHANGE);
    gui::CListCtrl& list = window.GetList();
    ASSERT_TRUE(test.DispatchUntil([&list] { return list.GetItemCount() == 2; })) << list.GetItemCount();
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetItemState(row, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    test.prompter.answers = {platform::IDYES, platform::IDOK};
    test.prompter.whileAsked = [&test] { test.GoInBox(0); };
    window.SendCommand(Window::kDeleteId, gui::BN_CLICKED);
    ASSERT_FALSE(test.prompter.asked.empty());
    EXPECT_EQ(test.prompter.asked[0].caption, Window::kConfirmDeleteCaption);
    EXPECT_TRUE(test.Told(Window::kSessionGoneText));
    window.DestroyWindow();
}

// The trade dialog's OK: the server refuses the trade and "Trade Failed"
// says so; the account goes meanwhile and the user says OK. The dialog,
// which would list the prices again for another try, ends saying the
// account went.
void TradeDialogTradeFailed(SessionGoesInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0));
    test.RefuseActions(0);
    test.prompter.whileAsked = [&test] { test.GoInBox(0); };
    bool opened = false;
    testsupport::WhenModal<CDealEntryDlg>([&opened](CDealEntryDlg& dialog) {
        opened = true;
        const auto click = [&dialog](int id) {
            if (auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)))
                button->click();
        };
        if (!dialog.IsArmed())
            click(CDealEntryDlg::kConfirmId);
        click(gui::IDOK);
        if (dialog.isVisible())
            dialog.EndDialog(gui::IDCANCEL);
    });
    const CZQRecord* best = test.priceWindows.FindPriceForCompanyInFocus(test.Session(0), kBund, kAskSide);
    ASSERT_NE(best, nullptr);
    EXPECT_FALSE(test.priceWindows.OpenTradeDialog(test.Session(0), nullptr,
                                                   CSessionPriceEntryWindows::TradeQuantityMode, *best, 0));
    EXPECT_TRUE(opened);
    ASSERT_FALSE(test.prompter.asked.empty());
    EXPECT_EQ(test.prompter.asked[0].caption, L"Trade Failed");
    EXPECT_TRUE(test.Told(kGone)) << test.Boxes();
}

// The per-instrument defaults at the account's level: Clear asks whether all
// of the account's defaults are to go; the account goes meanwhile and the
// user says Yes. The dialog has ended and nothing is stored.
void DefaultsClearQuestion(SessionGoesInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0));
    testsupport::TempDir folder;
    CDefaultsData::ResetInstance(std::make_unique<CDefaultsData>(
        CDefaultsData::CContext{folder.Path().wstring(), [](int32_t) { return true; }, nullptr}));
    testsupport::CTestInstSelectionPane* pane = nullptr;
    InstSelectionPaneMaker previous = SetInstSelectionPaneMaker(
        [&pane](Zentry::ServerConnection::COrdoCollection*, const IInstSelectionPane::COptions&,
                IInstSelectionPane::IListener& listener) {
            auto made = std::make_unique<testsupport::CTestInstSelectionPane>(listener);
            pane = made.get();
            return std::unique_ptr<IInstSelectionPane>(std::move(made));
        });
    {
        CDefaultsDlg dialog(test.core->GetSessionCollection(), nullptr);
        ASSERT_TRUE(dialog.Create());
        ASSERT_NE(pane, nullptr);
        pane->ChooseInstrument(test.Session(0).GetConnectorId().Get(), CInstLocator());
        dialog.FlushSelectionChange();
        CDefaultsEditors editors = dialog.ReadEditors();
        editors.quantity = 15;
        dialog.SetEditors(editors);
        test.prompter.answers = {platform::IDYES};
        test.prompter.whileAsked = [&test] { test.GoInBox(0); };
        dialog.SendCommand(CDefaultsDlg::kClear, gui::BN_CLICKED);
        ASSERT_EQ(test.prompter.asked.size(), 1u) << test.Boxes();
        EXPECT_EQ(test.prompter.asked[0].text, CDefaultsDlg::kClearQuestion);
        EXPECT_EQ(dialog.result(), gui::IDCANCEL);
        CDefaultsMap stored;
        CDefaultsData::Instance().GetAll(stored);
        EXPECT_TRUE(stored.empty());
        dialog.DestroyWindow();
    }
    SetInstSelectionPaneMaker(std::move(previous));
    CDefaultsData::ResetInstance();
}

// Order management's Add Order with nothing selected: the instrument chooser
// runs its loop, in which the account goes; the user picks an instrument.
// No price entry opens and the window says the account went.
void OrderManagementAddOrderChooser(SessionGoesInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0));
    CPriceColourSettings colours;
    testsupport::PumpedWindowLoop loop{test.clock};
    CPriceListCtrl list{FieldNames::PriceOwner, FieldNames::PriceOwnerAction, 0x11};
    list.PreSubclassWindow();
    COrderManagementCore core(test.core->GetSessionCollection(), list,
                              COrderManagementCore::CServices{{colours, test.general, test.tools}, loop, test.clock},
                              nullptr);
    bool chose = false;
    core.SetInstrumentChooser([&test, &chose](COrdoSession&, CInstLocator& chosen) {
        const platform::CNestedLoop choosing;
        test.GoInBox(0);
        chosen = kBund;
        chose = true;
        return true;
    });
    test.prompter.answers = {platform::IDOK};
    core.RunCommand(COrderManagementCore::CommandAddOrder);
    EXPECT_TRUE(chose);
    EXPECT_EQ(test.priceEntries, 0);
    EXPECT_TRUE(test.Told(kGone)) << test.Boxes();
}

// The order tracking window lists the account's orders of the week; the
// server refuses the next query and, while the window's "Error" box is open,
// the account goes (a disconnect that comes while the query runs waits for
// that box too: the query's wait handles no packages). Once the box closes
// the window lists nothing of the account.
void OrderTrackingQueryError(SessionGoesInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0, "order 5 bid 101.20 5 00:00:01 57007\n"));
    COrderTrackingDlg window(nullptr, nullptr, test.core->GetSessionCollection(), platform::GetSystemClock());
    ASSERT_TRUE(window.CreateWindow());
    window.Refresh();
    ASSERT_EQ(window.GetList().GetItemCount(), 1) << test.Boxes();

    test.servers[0].Script(L"GET ORDERS",
                           sessiontest::Answer({}, testsupport::HandshakeAnswer{2, false, 0, 0, L"Not now."}));
    test.prompter.whileAsked = [&test] { test.GoInBox(0); };
    window.OnAccountChanged();
    ASSERT_EQ(test.prompter.asked.size(), 1u) << test.Boxes();
    EXPECT_EQ(test.prompter.asked[0].caption, L"Error");
    EXPECT_EQ(test.prompter.asked[0].text, L"Not now.");
    EXPECT_EQ(window.GetAccounts().GetCount(), 0);
    EXPECT_EQ(window.GetSelectedSession(), nullptr);
    EXPECT_EQ(window.GetList().GetItemCount(), 0);
    EXPECT_TRUE(window.GetRecords().empty());
    window.DestroyWindow();
}

// The user (the account logs in as Ann) may enter manual deals against Eve
// of the counterparty company; instrument 7 trades in months 1 and 2 of
// sequence 9 and their spread.
constexpr const char* kManualDeals = "user Ann secret 19:2\nuser eve secret\ncounterparty eve\n"
                                     "sequence 9 Months\nitem 9 1 Jan -1 30\nitem 9 2 Feb -1 60\n"
                                     "periodic 7 PWR \"Power\" 9\n";
const CInstLocator kPowerSpread(7, 0x20D, 9, 1, 2);

// The user types a price and a quantity and picks the parties: Eve of the
// counterparty company against himself.
void FillDeal(CDealPropertiesDlg& dialog)
{
    dialog.GetPriceEdit()->setText(QStringLiteral("101"));
    if (auto* quantity = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CDealPropertiesDlg::kQuantityId)))
        quantity->setText(QStringLiteral("5"));
    auto* company = qobject_cast<QComboBox*>(
        dialog.GetDlgItem(CDealPropertiesDlg::kCounterpartyFirstId + CDealPropertiesDlg::RowCompany));
    if (company && company->isEnabled() && !company->currentText().contains(QStringLiteral("Counterparty")))
    {
        const int counterparty = company->findText(QStringLiteral("Counterparty"), Qt::MatchContains);
        company->setCurrentIndex(counterparty);
        emit company->activated(counterparty);
    }
    dealstest::PickFirstParties(dialog);
}

// The user fills the deal and says OK.
void EnterManualDeal(CZentryManualDealDlg& dialog)
{
    FillDeal(dialog);
    Click(dialog.GetDlgItem(gui::IDOK));
    if (dialog.isVisible())
        dialog.EndDialog(gui::IDCANCEL);
}

// The user fills each leg of the spread deal wizard, ticks the summary as
// reviewed and says Finish.
void EnterSpreadDeal(gui::CPropertySheet& sheet)
{
    for (int page = 0; page < sheet.GetPageCount(); ++page)
    {
        if (auto* leg = dynamic_cast<CZentryManualSpreadDealDlg*>(sheet.GetActivePage()))
        {
            FillDeal(*leg);
            sheet.PressButton(gui::ID_WIZNEXT);
        }
        else if (auto* summary = dynamic_cast<CSpreadDealConfirmPage*>(sheet.GetActivePage()))
        {
            Click(summary->GetDlgItem(CSpreadDealConfirmPage::kReviewedId));
            sheet.PressButton(gui::ID_WIZFINISH);
        }
    }
    if (sheet.isVisible())
        sheet.PressButton(gui::IDCANCEL);
}

// A manual deal the server refuses: the refusal box says so; the account
// goes meanwhile (and, in one row, logs in again at once) and the user says
// OK. The dialog does not open again for another try: the deal was built
// over the session that went, so the user is told the account went, and
// nothing is sent, to the new session least of all.
void ManualDealRetry(SessionGoesInABox& test, bool reconnect)
{
    testsupport::CScopedToolsOptions options;
    ASSERT_NO_FATAL_FAILURE(test.Start(0, kManualDeals));
    const int32_t key = test.Session(0).GetConnectorId().Get();
    test.RefuseActions(0);
    test.prompter.whileAsked = [&test, reconnect] {
        test.GoInBox(0);
        if (reconnect)
            test.Reconnect(0);
    };
    auto token = std::make_shared<int>(0);
    int opened = 0;
    WhenModalWhile<CZentryManualDealDlg>(token, [&opened, token](CZentryManualDealDlg& dialog) {
        ++opened;
        WhenModalWhile<CZentryManualDealDlg>(
            token,
            [&opened](CZentryManualDealDlg& retry) {
                ++opened;
                EnterManualDeal(retry);
            },
            &dialog);
        EnterManualDeal(dialog);
    });
    Zentry::ManualDeals::CManualDeal deal(test.Session(0).GetTradingDB(), kBund);
    EXPECT_FALSE(deal.Start(test.core->GetSessionCollection(), key, 1, nullptr));
    EXPECT_EQ(opened, 1);
    ASSERT_FALSE(test.prompter.asked.empty());
    EXPECT_NE(test.prompter.asked[0].flags & platform::MB_ICONERROR, 0u) << test.Boxes();
    EXPECT_TRUE(test.Told(kGone)) << test.Boxes();
}

// The same for a manual spread deal: its wizard does not run again.
void ManualSpreadDealRetry(SessionGoesInABox& test, bool reconnect)
{
    testsupport::CScopedToolsOptions options;
    ASSERT_NO_FATAL_FAILURE(test.Start(0, kManualDeals));
    const int32_t key = test.Session(0).GetConnectorId().Get();
    test.RefuseActions(0);
    test.prompter.whileAsked = [&test, reconnect] {
        test.GoInBox(0);
        if (reconnect)
            test.Reconnect(0);
    };
    auto token = std::make_shared<int>(0);
    int ran = 0;
    WhenModalWhile<gui::CPropertySheet>(token, [&ran, token](gui::CPropertySheet& sheet) {
        ++ran;
        WhenModalWhile<gui::CPropertySheet>(
            token,
            [&ran](gui::CPropertySheet& again) {
                ++ran;
                EnterSpreadDeal(again);
            },
            &sheet);
        EnterSpreadDeal(sheet);
    });
    Zentry::ManualDeals::CManualSpreadDeal deal(test.Session(0).GetTradingDB(), kPowerSpread);
    EXPECT_FALSE(deal.Start(test.core->GetSessionCollection(), key, 1, nullptr));
    EXPECT_EQ(ran, 1);
    ASSERT_FALSE(test.prompter.asked.empty());
    EXPECT_NE(test.prompter.asked[0].flags & platform::MB_ICONERROR, 0u) << test.Boxes();
    EXPECT_TRUE(test.Told(kGone)) << test.Boxes();
}

// The user's stored additional terms for the spread's first leg no longer
// fit the instrument's formats: building the legs says so in an error box,
// in whose loop the account goes (and, in one row, logs in again at once);
// the user says OK. The wizard does not run over the legs built for the
// session that went: the user is told the account went, and nothing is
// sent, to the new session least of all.
void ManualSpreadDealStoredTermsError(SessionGoesInABox& test, bool reconnect)
{
    testsupport::CScopedToolsOptions options;
    ASSERT_NO_FATAL_FAILURE(test.Start(0, std::string(kManualDeals) + "terms 7\n"));
    const int32_t key = test.Session(0).GetConnectorId().Get();
    testsupport::TempDir folder;
    ASSERT_NO_FATAL_FAILURE(StoreStaleTermsDefaults(folder, SessionGoesInABox::kAccounts[0]));
    test.RefuseActions(0);
    test.prompter.whileAsked = [&test, reconnect] {
        test.GoInBox(0);
        if (reconnect)
            test.Reconnect(0);
    };
    auto token = std::make_shared<int>(0);
    int ran = 0;
    WhenModalWhile<gui::CPropertySheet>(token, [&ran](gui::CPropertySheet& sheet) {
        ++ran;
        EnterSpreadDeal(sheet);
    });
    Zentry::ManualDeals::CManualSpreadDeal deal(test.Session(0).GetTradingDB(), kPowerSpread);
    EXPECT_FALSE(deal.Start(test.core->GetSessionCollection(), key, 1, nullptr));
    token.reset();
    CAttributesDefaults::ResetInstance();
    EXPECT_EQ(ran, 0);
    // The failure reset the stored terms of both sides, so the second leg,
    // still built over the session that went (held, its data stale), shows
    // no box of its own: the one box after the error says the account went.
    ASSERT_EQ(test.prompter.asked.size(), 2u) << test.Boxes();
    EXPECT_NE(test.prompter.asked[0].text.find(L"Additional Terms could not be loaded"), std::wstring::npos)
        << test.Boxes();
    EXPECT_EQ(test.prompter.asked[1].text, kGone);
}

// A question of the deal editor in the manual deal dialog, which the user's
// entry raises: the account goes meanwhile and the user says Yes. The editor
// goes on over the session's stale data; the dialog, closed with the
// session, sends nothing and says the account went.
void DealEditorQuestion(SessionGoesInABox& test, const std::function<void(CZentryManualDealDlg&)>& enter,
                        const std::wstring& caption, const std::string& lines = "",
                        const CInstLocator& instrument = kBund)
{
    testsupport::CScopedToolsOptions options;
    ASSERT_NO_FATAL_FAILURE(test.Start(0, kManualDeals + lines));
    const int32_t key = test.Session(0).GetConnectorId().Get();
    test.RefuseActions(0);
    test.prompter.answers = {platform::IDYES};
    test.prompter.whileAsked = [&test] { test.GoInBox(0); };
    auto token = std::make_shared<int>(0);
    int opened = 0;
    WhenModalWhile<CZentryManualDealDlg>(token, [&opened, &enter, token](CZentryManualDealDlg& dialog) {
        ++opened;
        // A dialog opened again is cancelled.
        WhenModalWhile<CZentryManualDealDlg>(
            token,
            [&opened](CZentryManualDealDlg& again) {
                ++opened;
                again.EndDialog(gui::IDCANCEL);
            },
            &dialog);
        enter(dialog);
        if (dialog.isVisible())
            Click(dialog.GetDlgItem(gui::IDOK));
        if (dialog.isVisible())
            dialog.EndDialog(gui::IDCANCEL);
    });
    Zentry::ManualDeals::CManualDeal deal(test.Session(0).GetTradingDB(), instrument);
    EXPECT_FALSE(deal.Start(test.core->GetSessionCollection(), key, 1, nullptr));
    token.reset();
    EXPECT_EQ(opened, 1);
    ASSERT_FALSE(test.prompter.asked.empty());
    EXPECT_EQ(test.prompter.asked[0].caption, caption) << test.Boxes();
    EXPECT_TRUE(test.Told(kGone)) << test.Boxes();
}

// OK with the deal date in the future.
void DealEditorDealDateQuestion(SessionGoesInABox& test)
{
    DealEditorQuestion(
        test,
        [](CZentryManualDealDlg& dialog) {
            FillDeal(dialog);
            if (auto* date =
                    dynamic_cast<gui::CDateTimeCtrl*>(dialog.GetDlgItem(CDealPropertiesDlg::kDatePlaceholderId)))
                date->setDateTime(date->dateTime().addDays(2));
        },
        L"Warning: Deal Date");
}

// A new manual deal starts as a crossing (the settings' default): the user
// says it is not.
void UntickCrossing(CDealPropertiesDlg& dialog)
{
    if (gui::IsDlgButtonChecked(&dialog, CDealPropertiesDlg::kCrossingId) == 1)
        Click(dialog.GetDlgItem(CDealPropertiesDlg::kCrossingId));
}

// A broker (Ann) says OK with a deal between two traders of one company,
// Tom and Una.
void DealEditorDuplicateCounterpartiesQuestion(SessionGoesInABox& test)
{
    DealEditorQuestion(
        test,
        [](CZentryManualDealDlg& dialog) {
            UntickCrossing(dialog);
            dialog.GetPriceEdit()->setText(QStringLiteral("101"));
            for (const auto& [first, trader] : {std::pair{CDealPropertiesDlg::kReportingFirstId, QStringLiteral("Tom")},
                                                std::pair{CDealPropertiesDlg::kCounterpartyFirstId, QStringLiteral("Una")}})
                for (const auto& [row, name] :
                     {std::pair{CDealPropertiesDlg::RowBrokerCompany, QStringLiteral("Counterparty")},
                      std::pair{CDealPropertiesDlg::RowBroker, QStringLiteral("<None>")},
                      std::pair{CDealPropertiesDlg::RowCompany, QStringLiteral("Scripted")},
                      std::pair{CDealPropertiesDlg::RowTrader, trader}})
                    if (auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(first + row)))
                    {
                        const int chosen = combo->findText(name, Qt::MatchContains);
                        combo->setCurrentIndex(chosen);
                        emit combo->activated(chosen);
                    }
            dealstest::PickFirstParties(dialog);
        },
        L"Warning: Duplicate counter parties", "broker Ann\nuser Tom secret\nuser Una secret\n");
}

// The user picks himself as the counterparty, which asks whether the deal is
// a crossing.
void PickHimselfAsCounterparty(CDealPropertiesDlg& dialog)
{
    UntickCrossing(dialog);
    dialog.GetPriceEdit()->setText(QStringLiteral("101"));
    for (const auto& [row, name] : {std::pair{CDealPropertiesDlg::RowBrokerCompany, QStringLiteral("Counterparty")},
                                    std::pair{CDealPropertiesDlg::RowBroker, QStringLiteral("<None>")},
                                    std::pair{CDealPropertiesDlg::RowCompany, QStringLiteral("Scripted Trading")},
                                    std::pair{CDealPropertiesDlg::RowTrader, QStringLiteral("Ann")}})
        if (auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(CDealPropertiesDlg::kCounterpartyFirstId + row)))
        {
            const int chosen = combo->findText(name, Qt::MatchContains);
            combo->setCurrentIndex(chosen);
            emit combo->activated(chosen);
        }
}

// The crossing question: the dialog ends with the session before anything
// was to be sent.
void DealEditorCrossingQuestion(SessionGoesInABox& test)
{
    DealEditorQuestion(
        test, [](CZentryManualDealDlg& dialog) { PickHimselfAsCounterparty(dialog); },
        CDealPropertiesDlg::kCrossingCaption);
}

// The same question on the spread deal wizard's first leg: the wizard,
// closed with the session, sends nothing and says the account went.
void SpreadDealLegCrossingQuestion(SessionGoesInABox& test)
{
    testsupport::CScopedToolsOptions options;
    ASSERT_NO_FATAL_FAILURE(test.Start(0, kManualDeals));
    const int32_t key = test.Session(0).GetConnectorId().Get();
    test.prompter.answers = {platform::IDYES};
    test.prompter.whileAsked = [&test] { test.GoInBox(0); };
    auto token = std::make_shared<int>(0);
    int ran = 0;
    WhenModalWhile<gui::CPropertySheet>(token, [&ran](gui::CPropertySheet& sheet) {
        ++ran;
        if (auto* leg = dynamic_cast<CDealPropertiesDlg*>(sheet.GetActivePage()))
            PickHimselfAsCounterparty(*leg);
        if (sheet.isVisible())
            sheet.PressButton(gui::IDCANCEL);
    });
    Zentry::ManualDeals::CManualSpreadDeal deal(test.Session(0).GetTradingDB(), kPowerSpread);
    EXPECT_FALSE(deal.Start(test.core->GetSessionCollection(), key, 1, nullptr));
    token.reset();
    EXPECT_EQ(ran, 1);
    ASSERT_FALSE(test.prompter.asked.empty());
    EXPECT_EQ(test.prompter.asked[0].caption, CDealPropertiesDlg::kCrossingCaption) << test.Boxes();
    EXPECT_TRUE(test.Told(kGone)) << test.Boxes();
}

// A broker who may force deals through (Ann) starts a manual deal on the
// first month of the power instrument and picks its third month, which
// trades only from six weeks on: to go on with it, "Force Deal" must be
// ticked. The account goes in that question and the user says Yes; the
// editor takes the instrument over the session's stale data.
void DealEditorForceDealQuestion(SessionGoesInABox& test)
{
    CInstrumentTreeServices trees;
    IInstrumentTreeServices* const previous = std::exchange(GetModuleParts().instrumentTrees, &trees);
    DealEditorQuestion(
        test,
        [&trees](CZentryManualDealDlg& dialog) {
            auto picking = std::make_shared<int>(0);
            WhenModalWhile<CInstrumentPickerDlg>(picking, [&trees, picking](CInstrumentPickerDlg& picker) mutable {
                // The single periods of the power instrument, in the tree.
                CKXTreeCtrl& tree = picker.GetTree();
                const gui::HTREEITEM singles =
                    FindPeriodKind(trees, tree, 7, CInstrumentPickerDlg::kSinglePeriodKind, tree.GetRootItem());
                EXPECT_NE(singles, nullptr);
                tree.SelectItem(singles);
                gui::CComboBox& periods = picker.GetFirstList();
                const int march = periods.findText(QStringLiteral("Mar"));
                periods.setCurrentIndex(march);
                emit periods.activated(march);
                Click(picker.GetDlgItem(gui::IDOK));
                if (picker.isVisible())
                    picker.EndDialog(gui::IDCANCEL);
                picking.reset();
            });
            Click(dialog.GetDlgItem(CDealPropertiesDlg::kInstrumentButtonId));
        },
        L"Deal Editor", "user Ann secret 19:2 2:2\nbroker Ann\nitem 9 3 Mar 40 90\ngroup 1 Energy 7\n",
        CInstLocator(7, CInstrumentPickerDlg::kSinglePeriodKind, 9, 1, 0));
    GetModuleParts().instrumentTrees = previous;
    EXPECT_NE(test.prompter.asked[0].text.find(L"\"Force Deal\" must be enabled"), std::wstring::npos)
        << test.Boxes();
}

// The deal editor over a deal the server pushed, to update it: its
// additional terms no longer fit the instrument's formats, and the editor
// asks whether to reset them. The account goes in that question and the user
// says Yes; the editor resets them over the session's stale data. Nothing
// closes this editor with its session: the user cancels it.
void DealEditorOutdatedAttributesQuestion(SessionGoesInABox& test)
{
    ASSERT_NO_FATAL_FAILURE(test.Start(0, std::string(kManualDeals) + "terms 5\n"));
    const CDealRecord deal = DealWithOutdatedTerms();
    CDealRecord target;
    const CDealPropertiesModel::CInputs inputs = UpdateInputs(test.Session(0), deal, target);
    test.prompter.answers = {platform::IDYES};
    test.prompter.whileAsked = [&test] { test.GoInBox(0); };
    auto token = std::make_shared<int>(0);
    WhenModalWhile<CDealPropertiesDlg>(token, [](CDealPropertiesDlg& dialog) { dialog.EndDialog(gui::IDCANCEL); });
    CModalDealConfirmation confirmation;
    CDealPropertiesDlg editor(inputs, confirmation, nullptr);
    EXPECT_EQ(editor.DoModal(), gui::IDCANCEL);
    token.reset();
    ASSERT_EQ(test.prompter.asked.size(), 1u) << test.Boxes();
    EXPECT_EQ(test.prompter.asked[0].caption, L"Deal Attributes");
    EXPECT_EQ(test.prompter.asked[0].text, CDealPropertiesDlg::kOutdatedAttributes);
}

// The pane of the reporting party's additional terms cannot be built (its
// place is missing from the manual deal dialog) when the user picks the
// other side: the editor asks whether to make a default set. The account
// goes in that question and the user says Yes; the editor builds the panes
// over the session's stale data.
void DealEditorAttributesNotSetQuestion(SessionGoesInABox& test)
{
    DealEditorQuestion(
        test,
        [](CZentryManualDealDlg& dialog) {
            delete dialog.GetDlgItem(CDealPropertiesDlg::kReportingAttributesId);
            if (auto* side = qobject_cast<QComboBox*>(dialog.GetDlgItem(CDealPropertiesDlg::kSideId)))
            {
                const int other = side->currentIndex() == 0 ? 1 : 0;
                side->setCurrentIndex(other);
                emit side->activated(other);
            }
        },
        L"Deal Attributes");
    EXPECT_EQ(test.prompter.asked[0].text, CDealPropertiesDlg::kAttributesNotSet);
}

const CFlow kFlows[] = {
    {"PriceEntryCrossingQuestion", PriceEntryCrossingQuestion},
    {"PriceCellCrossingQuestion", PriceCellCrossingQuestion},
    {"PriceEntryOffMarketQuestion", PriceEntryOffMarketQuestion},
    {"MarketEventsDeleteQuestion", MarketEventsDeleteQuestion},
    {"TradeDialogTradeFailed", TradeDialogTradeFailed},
    {"DefaultsClearQuestion", DefaultsClearQuestion},
    {"OrderManagementAddOrderChooser", OrderManagementAddOrderChooser},
    {"OrderTrackingQueryError", OrderTrackingQueryError},
    {"ManualDealRetry", [](SessionGoesInABox& test) { ManualDealRetry(test, false); }},
    {"ManualDealRetryAfterAReconnect", [](SessionGoesInABox& test) { ManualDealRetry(test, true); }},
    {"ManualSpreadDealRetry", [](SessionGoesInABox& test) { ManualSpreadDealRetry(test, false); }},
    {"ManualSpreadDealRetryAfterAReconnect", [](SessionGoesInABox& test) { ManualSpreadDealRetry(test, true); }},
    {"DealEditorDealDateQuestion", DealEditorDealDateQuestion},
    {"DealEditorDuplicateCounterpartiesQuestion", DealEditorDuplicateCounterpartiesQuestion},
    {"DealEditorCrossingQuestion", DealEditorCrossingQuestion},
    {"SpreadDealLegCrossingQuestion", SpreadDealLegCrossingQuestion},
    {"DealEditorForceDealQuestion", DealEditorForceDealQuestion},
    {"DealEditorOutdatedAttributesQuestion", DealEditorOutdatedAttributesQuestion},
    {"DealEditorAttributesNotSetQuestion", DealEditorAttributesNotSetQuestion},
    {"ManualSpreadDealStoredTermsError", [](SessionGoesInABox& test) { ManualSpreadDealStoredTermsError(test, false); }},
    {"ManualSpreadDealStoredTermsErrorAfterAReconnect",
     [](SessionGoesInABox& test) { ManualSpreadDealStoredTermsError(test, true); }},
};

INSTANTIATE_TEST_SUITE_P(Flows, SessionGoesInABox, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<CFlow>& flow) { return std::string(flow.param.name); });
}
