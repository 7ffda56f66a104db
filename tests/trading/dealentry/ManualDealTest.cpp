// Manual deals and manual spread deals: the package each sends to the
// scripted trading server, the adjustment for servers before 0x08030000,
// the legs of a spread, and the deal editor's and the summary page's
// windows over the small static-data scenario.

#include "tests/records/DealRecordTypes.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/staticdata/InstrumentPropertiesTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/trading/dealentry/DealDialogDriving.h"
#include "tests/trading/dealentry/DealTermFormats.h"
#include "tests/trading/dealentry/MainFrameWindow.h"
#include "tests/trading/dealentry/TradeServerFixture.h"

#include "actions/DealConfirmAction.h"
#include "actions/MultiActionRecord.h"
#include "app/shell/ModuleServices.h"
#include "records/DealRecord.h"
#include "settings/GeneralSettings.h"
#include "staticdata/instruments/InstCollection.h"
#include "trading/TradingPriceWindows.h"
#include "trading/confirmation/DealConfirmDialog.h"
#include "trading/dealentry/ManualDeal.h"
#include "trading/dealentry/ManualSpreadDeal.h"
#include "trading/deals/ManualDealAccessibility.h"
#include "trading/priceentry/AttributesDefaults.h"
#include "trading/priceentry/DefaultsData.h"
#include "ui/dialogs/AttributesUI.h"
#include "ui/dialogs/ScrollingAttributesPane.h"
#include "packages/CompanyRecord.h"
#include "packages/PriceFormatRecord.h"
#include "packages/StaticDataLists.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "staticdata/tradingdb/UserRights.h"

#include "platform/gui/DateTimeCtrl.h"
#include "ui/edits/NumEditWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <list>
#include "trading/confirmation/ManualDealPreparation.h"

namespace
{
using dealstest::PickFirstParties;
using tradingtest::ExecutorResults;
using tradingtest::kDealPackage;

class ManualDealTest : public tradingtest::TradeServerFixture
{
protected:
    ManualDealTest()
    {
        recordstest::EnsureDealRecordTypes();
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        Open(0);
    }

    testsupport::CGuiApplication m_application;
    testsupport::CScopedToolsOptions m_options;
};

// Runs step once a dialog of type T is the active modal window and ready()
// holds (polling from the event loop that its modal run starts). After
// about ten seconds the dialog is cancelled instead.
template <typename T> void WhenModalAnd(std::function<bool()> ready, std::function<void(T&)> step, int tries = 1000)
{
    QTimer::singleShot(10, [ready, step, tries] {
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && ready())
            step(*dialog);
        else if (dialog && tries <= 0)
        {
            ADD_FAILURE() << "the dialog was not ready in time";
            dialog->EndDialog(gui::IDCANCEL);
        }
        else
            WhenModalAnd<T>(ready, step, tries - 1);
    });
}

std::string Boxes(const std::vector<platform::MessageBoxRequest>& asked)
{
    std::string all;
    for (const auto& box : asked)
        all += sessiontest::Narrow(box.caption + L": " + box.text) + "\n";
    return all;
}

// Both companies trade and broker and the user may list them and their
// traders.
void BothCompaniesTrade(staticdatatest::CStaticDataScenario& scenario)
{
    const auto rights = scenario.userRights;
    scenario.Answer(L"GET COMPANIES", [] {
        return std::vector<CorePackageTypes::CPackagePtr>{
            CorePackageTypes::AdoptPackage(new CCompanyRecord(1, L"ONE", L"First", L"", 0x3)),
            CorePackageTypes::AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x3))};
    });
    scenario.Answer(L"GET USERS", [] {
        return std::vector<CorePackageTypes::CPackagePtr>{staticdatatest::CStaticDataScenario::User(7, 6),
                                                         staticdatatest::CStaticDataScenario::User(9, 1)};
    });
    scenario.Answer(L"GET PERMISSIONS", [rights] {
        auto list = CorePackageTypes::AdoptPackage(new CPermissionsListPackage());
        auto permissions = std::make_unique<CPermissionsMgr>();
        permissions->SetIdentity(7, 6, 2);
        for (const auto& [right, level] : rights)
            permissions->AddMask(CPermissionsMgr::KindUserRight, UserRightKey(right, level),
                                 CPermissionsMgr::kUserRightBit);
        for (int32_t company : {1, 6})
        {
            permissions->AddMask(CPermissionsMgr::KindCompany, company, 0xFF);
            permissions->AddMask(CPermissionsMgr::KindBrokerCompany, company, 0xFF);
        }
        for (int32_t user : {7, 9})
            permissions->AddMask(CPermissionsMgr::KindUser, user, 0xFF);
        staticdatatest::PermitEveryInstrument(*permissions, 0x5);
        list->GetRecords().push_back(std::move(permissions));
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
}

CDealRecord InsertedDeal(const CInstLocator& locator)
{
    CDealRecord deal;
    deal.SetInstLocator(locator);
    deal.SetChangeKind(DealChangeInsert);
    deal.SetSide(1);
    return deal;
}
}

TEST_F(ManualDealTest, OldServersGetTheEngineIdAndTheFlagsOfAManualDeal)
{
    ASSERT_NE(session, nullptr);
    const CInstTypeBase* instrument = Database().GetInstCollection().FindInstrument(tradingtest::kInstrument.GetInstrumentId());
    ASSERT_NE(instrument, nullptr);
    const CDealRecord deal = InsertedDeal(tradingtest::kInstrument);
    struct Case
    {
        uint32_t version;
        bool adjusted;
    };
    for (const Case& test : {Case{0x08020000, true}, Case{0x0802FFFF, true}, Case{0x08030000, false}})
    {
        CoreActionTypes::CMultiActionRecord package(Zentry::ManualDeals::CManualDeal::kLabel);
        Zentry::ManualDeals::AddDealAction(package, deal, 0x8, Database(), test.version);
        ASSERT_EQ(package.GetActions().size(), 1u);
        const auto& action = dynamic_cast<const CDealConfirmAction&>(*package.GetActions()[0]);
        EXPECT_EQ(action.GetDealFlags(), 0x8u);
        EXPECT_EQ(action.GetDeal().HasFlags(0x1C00, 0), test.adjusted) << std::hex << test.version;
        if (test.adjusted)
            EXPECT_EQ(action.GetDeal().GetDealKey().GetEngineId(), static_cast<int32_t>(instrument->GetEngineId().Get()));
        // The caller's record is never changed.
        EXPECT_FALSE(deal.HasFlags(0x1C00, 0));
    }
}

TEST_F(ManualDealTest, SendGoesAsOneLabelledActionWithTheOptionWord)
{
    ASSERT_NE(session, nullptr);
    std::wstring error;
    EXPECT_FALSE(Zentry::ManualDeals::CManualDeal::Send(InsertedDeal(tradingtest::kInstrument), nullptr, error, 0));
    server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(1)}));
    ASSERT_TRUE(
        Zentry::ManualDeals::CManualDeal::Send(InsertedDeal(tradingtest::kInstrument), session.get(), error, 0x8 | 0x2))
        << sessiontest::Narrow(error);
    const auto* package = Sent();
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->GetLabel(), L"Zentry: Manual Deal");
    ASSERT_EQ(package->GetActions().size(), 1u);
    EXPECT_EQ(dynamic_cast<const CDealConfirmAction&>(*package->GetActions()[0]).GetDealFlags(), 0xAu);
}

TEST_F(ManualDealTest, SpreadLegsFollowTheBackMonthSettingAndMirrorTheFirstStore)
{
    ASSERT_NE(session, nullptr);
    const CInstLocator spread(tradingtest::kInstrument.GetInstrumentId(), 0x20D, 3, 1, 2);
    std::list<CInstLocator> legs;
    CommonManualDealUtils::SpreadLegLocators(spread, false, legs);
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs.front().GetFirstItemId(), 1u);
    EXPECT_EQ(legs.front().GetFlags(), 0x105u);
    legs.clear();
    CommonManualDealUtils::SpreadLegLocators(CInstLocator(10, 0x105, 3, 1, 0), false, legs);
    EXPECT_TRUE(legs.empty());

    // The back month first: the later period is the first leg, with the
    // menu's side.
    m_options.Get().GetGeneralSettings().SetDisplayBackMonthFirstOnAddSpreadDeal(true);
    Zentry::ManualDeals::CManualSpreadDeal::CInterPeriodDealLegs spreadLegs(session.get(), spread, Database(), 2);
    auto& entries = spreadLegs.GetLegs();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].deal->GetInstLocator().GetFirstItemId(), 2u);
    EXPECT_EQ(entries[1].deal->GetInstLocator().GetFirstItemId(), 1u);
    for (const auto& leg : entries)
    {
        EXPECT_EQ(leg.deal->GetChangeKind(), DealChangeInsert);
        EXPECT_TRUE(leg.deal->HasFlags(0x80000, 0));
        EXPECT_NE(leg.lockMask & 0x200, 0u);
    }

    // The first store gives the other leg the initiator, the other side,
    // the time and the aggressor; a later one no longer the aggressor.
    CDealRecord first = *entries[0].deal;
    first.GetInitiator().SetCompany(6, L"Six");
    first.GetAggressor().SetCompany(8, L"Eight");
    first.SetSide(1);
    CSystemTime time = first.GetDealTime();
    time.wHour = 7;
    first.SetDealTime(time);
    ASSERT_TRUE(spreadLegs.StoreLeg(first, 0x2));
    EXPECT_EQ(entries[0].options, 0x2u);
    const CDealRecord& second = *entries[1].deal;
    EXPECT_EQ(second.GetInitiator().CompanyId, 6);
    EXPECT_EQ(second.GetAggressor().CompanyId, 8);
    EXPECT_EQ(second.GetSide(), 2);
    EXPECT_EQ(second.GetDealTime().wHour, 7);
    first.GetAggressor().SetCompany(9, L"Nine");
    ASSERT_TRUE(spreadLegs.StoreLeg(first, 0x2));
    EXPECT_EQ(second.GetAggressor().CompanyId, 8);
    CDealRecord unknown = first;
    unknown.SetInstLocator(CInstLocator(10, 0x105, 3, 7, 0));
    EXPECT_FALSE(spreadLegs.StoreLeg(unknown, 0));
    CDealRecord loaded;
    EXPECT_TRUE(spreadLegs.LoadLeg(entries[1].deal->GetInstLocator(), loaded));
    EXPECT_EQ(loaded.GetSide(), 2);
}

// The price cell's "Add Spread Deal" (the program's price windows, as the
// session's cell menu asks them) takes the first answer of the spread's legs
// in the order the general setting "DisplayBackMonthFirstOnAddSpreadDeal"
// gives: for a user with the manual-deal right, the front month is offered
// but not now (no state allows manual deals) and the back month not at all
// (manual deals disabled on it).
TEST_F(ManualDealTest, TheSpreadDealsAccessAsksTheLegsInTheSettingsOrder)
{
    Open(0, 2, 0, {{19, 2}});
    // The scenario's instrument 20 by month on sequence 3.
    std::vector<std::unique_ptr<InstrumentProperties::CRecord>> records;
    records.push_back(tradingtest::BaseProperties());
    records.push_back(tradingtest::BaseProperties());
    records.back()->Locator = CInstLocator(20, 0, CInstLocator::kWildcard, CInstLocator::kWildcard, CInstLocator::kWildcard);
    records.push_back(tradingtest::BaseProperties());
    records.back()->Locator = CInstLocator(20, 0x105, 3, 2, 2); // single periods 2 to 2
    records.back()->SectionMask |= InstrumentProperties::CorePropertyFlags;
    records.back()->PropertyFlags = CommonManualDealUtils::CManualDealAccessibility::kDisableManualDeal;
    GUID version{};
    version.Data1 = 81;
    ASSERT_TRUE(Database().GetInstrumentProperties().ReplaceOwnRecords(records, version));

    const CInstLocator spread(20, 0x20D, 3, 1, 2);
    CTradingPriceWindows windows;
    for (const auto& [backFirst, access] : {std::pair{false, 2}, std::pair{true, 0}})
    {
        SCOPED_TRACE(backFirst);
        m_options.Get().GetGeneralSettings().SetDisplayBackMonthFirstOnAddSpreadDeal(backFirst);
        EXPECT_EQ(windows.GetSpreadDealAccess(Session(), spread), access);
    }
}

TEST_F(ManualDealTest, TheSpreadGoesAsTwoActionsInLegOrder)
{
    ASSERT_NE(session, nullptr);
    const CInstLocator spread(tradingtest::kInstrument.GetInstrumentId(), 0x20D, 3, 1, 2);
    Zentry::ManualDeals::CManualSpreadDeal deal(Database(), spread);
    // Without legs nothing is sent.
    std::wstring error;
    EXPECT_FALSE(deal.Send(session.get(), error));
    deal.BuildLegs(session.get(), 1);
    auto& legs = deal.GetLegs()->GetLegs();
    ASSERT_EQ(legs.size(), 2u);
    legs[0].options = 0x2;
    legs[1].options = 0x40;
    server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(2)}));
    ASSERT_TRUE(deal.Send(session.get(), error)) << sessiontest::Narrow(error);
    const auto* package = Sent();
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->GetLabel(), L"Zentry: Spread Deal");
    ASSERT_EQ(package->GetActions().size(), 2u);
    const auto& front = dynamic_cast<const CDealConfirmAction&>(*package->GetActions()[0]);
    const auto& back = dynamic_cast<const CDealConfirmAction&>(*package->GetActions()[1]);
    EXPECT_EQ(front.GetDealFlags(), 0x2u);
    EXPECT_EQ(back.GetDealFlags(), 0x40u);
    EXPECT_EQ(front.GetDeal().GetInstLocator().GetFirstItemId(), 1u);
    EXPECT_EQ(back.GetDeal().GetInstLocator().GetFirstItemId(), 2u);
    EXPECT_EQ(front.GetDeal().GetSide(), 1);
    EXPECT_EQ(back.GetDeal().GetSide(), 2);
}

TEST_F(ManualDealTest, TheEditorAndTheSummaryPage)
{
    ASSERT_NE(session, nullptr);
    CDealRecord deal;
    uint32_t lockMask = 0;
    PrefillManualDeal(session.get(), Database(), tradingtest::kInstrument, deal, 1, lockMask, false);
    deal.SetInstLocator(tradingtest::kInstrument);
    CDealPropertiesModel::CInputs inputs;
    inputs.mode = CDealPropertiesModel::ModeAdd;
    inputs.database = &Database();
    inputs.prior = &deal;
    inputs.target = &deal;
    inputs.lockMask = lockMask | 0x200;
    inputs.showAdvancedOptions = true;
    inputs.initialCrossing = 2;
    CModalDealConfirmation confirmation;
    CZentryManualDealDlg dialog(inputs, confirmation, session->GetCollection(), session->GetConnectorId().Get(),
                                nullptr);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    testsupport::ProcessEvents();
    EXPECT_TRUE(dialog.HasItem(IDealPropertiesForm::ItemVoiceDeal));
    EXPECT_EQ(dialog.GetSide(), deal.GetSide());
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "ManualDealEditor").empty());
    dialog.DestroyWindow();

    CDealRecord second = deal;
    second.SetSide(2);
    CSpreadDealConfirmPage summary(Database(), deal, second);
    ASSERT_TRUE(summary.Create());
    summary.OnSetActive();
    summary.show();
    testsupport::ProcessEvents();
    EXPECT_GT(summary.GetList(true).GetItemCount(), 0);
    EXPECT_FALSE(testsupport::GrabToPng(summary, "SpreadDealSummary").empty());
    summary.DestroyWindow();
}

// The editor keeps its place under the application's main window's position
// name, whatever window it was opened from.
TEST_F(ManualDealTest, TheEditorKeepsItsPlaceUnderTheMainWindowsName)
{
    ASSERT_NE(session, nullptr);
    tradingtest::CMainFrameWindow main(L"/books/main.zq8");
    QWidget other;
    CDealRecord deal = InsertedDeal(tradingtest::kInstrument);
    CDealPropertiesModel::CInputs inputs;
    inputs.mode = CDealPropertiesModel::ModeAdd;
    inputs.database = &Database();
    inputs.prior = &deal;
    inputs.target = &deal;
    CModalDealConfirmation confirmation;
    CZentryManualDealDlg dialog(inputs, confirmation, session->GetCollection(), session->GetConnectorId().Get(),
                                &other);
    ASSERT_TRUE(dialog.Create());
    dialog.DestroyWindow();
    main.ExpectOnePlaceKept(L"/books/main.zq8");
}

TEST_F(ManualDealTest, FinishWaitsForTheReviewAndGoingBackUnticksIt)
{
    ASSERT_NE(session, nullptr);
    const CDealRecord first = InsertedDeal(tradingtest::kInstrument);
    CDealRecord second = first;
    second.SetSide(2);
    gui::CPropertySheet sheet;
    CSpreadDealConfirmPage before(Database(), first, second);
    CSpreadDealConfirmPage summary(Database(), first, second);
    sheet.AddPage(&before);
    sheet.AddPage(&summary);
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetWizardButtons(), gui::PSWIZB_BACK | gui::PSWIZB_DISABLEDFINISH);
    auto* reviewed = qobject_cast<QAbstractButton*>(summary.GetDlgItem(CSpreadDealConfirmPage::kReviewedId));
    ASSERT_NE(reviewed, nullptr);
    reviewed->click();
    testsupport::ProcessEvents();
    EXPECT_EQ(sheet.GetWizardButtons(), gui::PSWIZB_BACK | gui::PSWIZB_FINISH);
    // Back: the review is to be done again.
    sheet.PressButton(gui::ID_WIZBACK);
    testsupport::ProcessEvents();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(gui::IsDlgButtonChecked(&summary, CSpreadDealConfirmPage::kReviewedId), 0);
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetWizardButtons(), gui::PSWIZB_BACK | gui::PSWIZB_DISABLEDFINISH);
    sheet.hide();
}

// A refusal shows the server's text and opens the dialog again with what the
// user typed: the price no longer emptied, the side kept, and the date kept
// only when the user entered one.
TEST_F(ManualDealTest, ARefusedDealComesBackAsTypedKeepingOnlyAnEnteredDate)
{
    // The scenario's instrument is not live: the deal is forced through.
    m_adjustScenario = BothCompaniesTrade;
    Open(0, 2, 0,
         {{UserRightEnterManualDeals, UserRightLevelReadWrite}, {UserRightDealEditing, UserRightLevelReadWrite}});
    ASSERT_NE(session, nullptr);
    using Model = CDealPropertiesModel;
    const std::wstring refusal = L"Refused by the exchange";
    for (const bool enterDate : {false, true})
    {
        SCOPED_TRACE(enterDate ? "entered date" : "server's time");
        server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(1, refusal)}));
        server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(1)}));
        m_prompter.asked.clear();
        const size_t sentBefore = server.GetReceived().size();
        int32_t firstSide = 0;
        uint32_t retryLocks = 0;
        std::wstring retryPrice;
        int32_t retrySide = 0;
        std::string stuck;
        const auto press = [&stuck, this](CZentryManualDealDlg& dialog) {
            auto* ok = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(gui::IDOK));
            ASSERT_NE(ok, nullptr);
            ok->click();
            if (dialog.isVisible())
            {
                stuck += Boxes(m_prompter.asked);
                dialog.EndDialog(gui::IDCANCEL);
            }
        };
        WhenModalAnd<CZentryManualDealDlg>([] { return true; }, [&](CZentryManualDealDlg& dialog) {
            ASSERT_TRUE(dialog.HasItem(IDealPropertiesForm::ItemForceDeal));
            dialog.SetItemTicked(IDealPropertiesForm::ItemForceDeal, true);
            dialog.GetPriceEdit()->setText(QStringLiteral("101"));
            auto* side = qobject_cast<QComboBox*>(dialog.GetDlgItem(CDealPropertiesDlg::kSideId));
            ASSERT_NE(side, nullptr);
            side->setCurrentIndex(side->findData(2));
            emit side->activated(side->currentIndex());
            PickFirstParties(dialog);
            firstSide = dialog.GetSide();
            if (enterDate)
            {
                auto* date = dynamic_cast<gui::CDateTimeCtrl*>(dialog.GetDlgItem(CDealPropertiesDlg::kDatePlaceholderId));
                ASSERT_NE(date, nullptr);
                date->setDateTime(date->dateTime().addDays(-1));
            }
            // The retry opens once the refusal has been shown.
            WhenModalAnd<CZentryManualDealDlg>(
                [this] { return !m_prompter.asked.empty(); },
                [&](CZentryManualDealDlg& retry) {
                    retryLocks = retry.GetModel().GetInputs().lockMask;
                    retryPrice = retry.GetPriceEdit()->text().toStdWString();
                    retrySide = retry.GetSide();
                    press(retry);
                });
            press(dialog);
        });
        // The deal as the launcher prepares it, first shown with the price
        // emptied and the default side.
        CDealRecord record;
        uint32_t lockMask = 0;
        PrefillManualDeal(session.get(), Database(), tradingtest::kInstrument, record, 2, lockMask, false);
        record.SetInstLocator(tradingtest::kInstrument);
        lockMask |= Model::LockEmptyPrice | Model::LockUseDefaultSide;
        Zentry::ManualDeals::CManualDeal deal(Database(), tradingtest::kInstrument);
        EXPECT_TRUE(deal.ShowDialog(session->GetCollection(), session->GetConnectorId().Get(), 2, record, lockMask,
                                    true, nullptr, 0, false))
            << stuck;
        ASSERT_TRUE(stuck.empty()) << stuck;

        ASSERT_FALSE(m_prompter.asked.empty());
        EXPECT_EQ(m_prompter.asked.size(), 1u) << Boxes(m_prompter.asked);
        EXPECT_EQ(m_prompter.asked.front().caption, L"");
        EXPECT_NE(m_prompter.asked.front().flags & platform::MB_ICONERROR, 0u);
        EXPECT_EQ(retryPrice, L"101.00");
        EXPECT_EQ(retrySide, firstSide);
        EXPECT_EQ(retryLocks & (Model::LockEmptyPrice | Model::LockUseDefaultSide), 0u);
        EXPECT_EQ((retryLocks & Model::LockKeepDealTime) != 0, enterDate);

        // Two deals sent, the second as the user left it; the server's time
        // only when no date was entered.
        std::vector<const CoreActionTypes::CMultiActionRecord*> sent;
        const auto received = server.GetReceived();
        for (size_t i = sentBefore; i < received.size(); ++i)
            if (const auto* package = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(received[i].package.get()))
                sent.push_back(package);
        ASSERT_EQ(sent.size(), 2u);
        const auto& action = dynamic_cast<const CDealConfirmAction&>(*sent[1]->GetActions().at(0));
        EXPECT_DOUBLE_EQ(action.GetDeal().GetPrice().GetValue(), 101.0);
        EXPECT_EQ((action.GetDealFlags() & Model::OptionServerTime) != 0, !enterDate);
    }
}

// The user cancels the dialog, or the spread wizard, while the session is
// still there: nothing is sent and no box says the account went.
TEST_F(ManualDealTest, CancelWithTheSessionThereSendsNothingAndSaysNothing)
{
    ASSERT_NE(session, nullptr);
    const int32_t key = session->GetConnectorId().Get();
    const auto deals = [this] {
        size_t count = 0;
        for (const auto& received : server.GetReceived())
            count += CorePackageTypes::PackageKey(received.family, received.typeId) == kDealPackage;
        return count;
    };
    const size_t sentBefore = deals();
    bool shown = false;
    WhenModalAnd<CZentryManualDealDlg>([] { return true; }, [&shown](CZentryManualDealDlg& dialog) {
        shown = true;
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(gui::IDCANCEL))->click();
    });
    CDealRecord record;
    uint32_t lockMask = 0;
    PrefillManualDeal(session.get(), Database(), tradingtest::kInstrument, record, 1, lockMask, false);
    record.SetInstLocator(tradingtest::kInstrument);
    Zentry::ManualDeals::CManualDeal deal(Database(), tradingtest::kInstrument);
    EXPECT_FALSE(deal.ShowDialog(session->GetCollection(), key, 1, record, lockMask, true, nullptr, 0, false));
    EXPECT_TRUE(shown);

    shown = false;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&shown] {
        if (auto* sheet = dynamic_cast<gui::CPropertySheet*>(QApplication::activeModalWidget()))
        {
            shown = true;
            sheet->PressButton(gui::IDCANCEL);
        }
    });
    cancel.start(10);
    const CInstLocator spread(tradingtest::kInstrument.GetInstrumentId(), 0x20D, 3, 1, 2);
    Zentry::ManualDeals::CManualSpreadDeal spreadDeal(Database(), spread);
    EXPECT_FALSE(spreadDeal.Start(session->GetCollection(), key, 1, nullptr));
    EXPECT_TRUE(shown);

    EXPECT_TRUE(m_prompter.asked.empty()) << Boxes(m_prompter.asked);
    EXPECT_EQ(deals(), sentBefore);
}

namespace
{
// The core module as far as the attribute defaults reach it: the sessions
// of the test's core.
class SessionsModule : public CModuleServices::IModule
{
public:
    explicit SessionsModule(CClientCore* core) : m_core(core) { CModuleServices::SetModule(this); }
    ~SessionsModule() override
    {
        // The order defaults made while the module stood follow its sessions.
        CDefaultsData::ResetInstance();
        CModuleServices::SetModule(nullptr);
    }

    CMwiMarshaller* GetWindowMarshaller() override { return nullptr; }
    CClientCore* GetClientCore() override { return m_core; }
    CRegistryEx* GetModuleRegistry() override { return nullptr; }
    Zentry::ServerConnection::CConnectionsStatus* GetConnectionsStatus() override { return nullptr; }
    Accounts::CAccountList* GetAccountList() override { return nullptr; }
    CBasket* GetBasket() override { return nullptr; }
    CModuleServices::CDelayedActionMgr* GetDelayedActionMgr() override { return nullptr; }
    CDDEServer* GetDDEServer() override { return nullptr; }
    CDealBasketDlg*& DealBasketWindowMember() override { return m_dealBasket; }
    CSingleInstanceDealsDlg*& SingleInstanceDealsWindowMember() override { return m_deals; }
    CManageMarketEventsDlg*& MarketEventsWindowMember() override { return m_marketEvents; }
    COrderTrackingDlg*& OrderTrackingWindowMember() override { return m_orderTracking; }
    CSingleInstanceOrderManDlg*& SingleInstanceOrderWindowMember() override { return m_orders; }
    CDealBasketDlg* CreateDealBasketWindow() override { return nullptr; }
    CSingleInstanceDealsDlg* CreateSingleInstanceDealsWindow() override { return nullptr; }
    CManageMarketEventsDlg* GetMarketEventsWindow() override { return nullptr; }
    COrderTrackingDlg* GetOrderTrackingWindow() override { return nullptr; }
    CSingleInstanceOrderManDlg* GetSingleInstanceOrderWindow() override { return nullptr; }
    CCountdownWarningMsgDlg* GetCountdownWarningWindow() override { return nullptr; }
    CCountdownWithdraw* GetCountdownWithdraw() override { return nullptr; }

private:
    CClientCore* m_core;
    CDealBasketDlg* m_dealBasket = nullptr;
    CSingleInstanceDealsDlg* m_deals = nullptr;
    CManageMarketEventsDlg* m_marketEvents = nullptr;
    COrderTrackingDlg* m_orderTracking = nullptr;
    CSingleInstanceOrderManDlg* m_orders = nullptr;
};

// The formats of the deal's terms: 2 none, 3 a text term of each party.
CDataTypeDefContainer PartyTerms(int32_t formatId)
{
    return formatId == 3 ? dealtermtest::Format(3, {CounterpartyBuyer, CounterpartySeller})
                         : dealtermtest::Format(formatId, {});
}

// The text edit of the pane's one row.
QLineEdit* TermOf(const CAttributesUI* pane)
{
    auto* rows = pane ? static_cast<CScrollingAttributesPane*>(pane->GetPane()) : nullptr;
    for (int32_t key = 0; rows && key < 4; ++key)
        if (CScrollingAttributesPane::CAttributeBase* row = rows->GetAttribute(key))
            return dynamic_cast<QLineEdit*>(row->GetControl());
    return nullptr;
}
}

// A manual deal whose reporting party's "Save As Defaults" is ticked stores
// that party's terms; the next deal of the side starts from them.
TEST_F(ManualDealTest, TermsSavedAsDefaultsStartTheNextDealOfTheSide)
{
    // The server knows the formats of the terms.
    m_adjustScenario = [](staticdatatest::CStaticDataScenario& scenario) {
        BothCompaniesTrade(scenario);
        scenario.Answer(L"GET PRICE FORMAT RECORDS", [] {
            auto list = CorePackageTypes::AdoptPackage(new CPriceFormatListPackage());
            for (const int32_t id : {2, 3})
            {
                auto record = std::make_unique<CPriceFormatRecord>();
                record->GetDefinition() = PartyTerms(id);
                list->GetRecords().push_back(std::move(record));
            }
            return std::vector<CorePackageTypes::CPackagePtr>{list};
        });
    };
    Open(0, 2, 0,
         {{UserRightEnterManualDeals, UserRightLevelReadWrite}, {UserRightDealEditing, UserRightLevelReadWrite}});
    ASSERT_NE(session, nullptr);
    m_parts.ReplaceProperties(
        [](InstrumentProperties::CRecord& record) {
            record.PropertyFlags =
                InstrumentProperties::Flags::ALLOW_VOLUME_DEALING | InstrumentProperties::Flags::ALLOW_SINGLE_DEALING;
            record.SectionMask |= InstrumentProperties::InstrumentDefinition;
            record.PriceFormats = propertiestest::FormatsImage(PartyTerms(2), PartyTerms(3));
        },
        81);
    testsupport::TempDir defaultsFolder;
    CAttributesDefaults::ResetInstance(std::make_unique<CAttributesDefaults>(defaultsFolder.Path().wstring(), L""));
    SessionsModule module(core.get());
    const int32_t key = session->GetConnectorId().Get();
    const auto open = [&](std::function<void(CZentryManualDealDlg&)> step) {
        bool stepped = false;
        WhenModalAnd<CZentryManualDealDlg>([] { return true; }, [&](CZentryManualDealDlg& dialog) {
            stepped = true;
            step(dialog);
            if (dialog.isVisible())
            {
                ADD_FAILURE() << Boxes(m_prompter.asked);
                dialog.EndDialog(gui::IDCANCEL);
            }
        });
        CDealRecord record;
        uint32_t lockMask = 0;
        PrefillManualDeal(session.get(), Database(), tradingtest::kInstrument, record, 1, lockMask, false);
        record.SetInstLocator(tradingtest::kInstrument);
        Zentry::ManualDeals::CManualDeal deal(Database(), tradingtest::kInstrument);
        const bool sent = deal.ShowDialog(session->GetCollection(), key, 1, record, lockMask, true, nullptr, 0, false);
        EXPECT_TRUE(stepped);
        return sent;
    };

    // The buyer reports: his pane has the box; ticked, its terms are stored.
    server.ScriptPackage(kDealPackage, sessiontest::Answer({ExecutorResults(1)}));
    EXPECT_TRUE(open([](CZentryManualDealDlg& dialog) {
        ASSERT_TRUE(dialog.HasItem(IDealPropertiesForm::ItemForceDeal));
        dialog.SetItemTicked(IDealPropertiesForm::ItemForceDeal, true);
        dialog.GetPriceEdit()->setText(QStringLiteral("101"));
        PickFirstParties(dialog);
        const CAttributesUI* buyer = dialog.GetAttributePane(IDealPropertiesForm::PaneBuyer);
        ASSERT_NE(buyer, nullptr);
        ASSERT_NE(TermOf(buyer), nullptr);
        ASSERT_NE(buyer->GetSaveAsDefaultsButton(), nullptr);
        TermOf(buyer)->setText(QStringLiteral("Desk 4"));
        buyer->GetSaveAsDefaultsButton()->setChecked(true);
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(gui::IDOK))->click();
    }));
    const auto* action = SentAction<CDealConfirmAction>(0);
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->GetDeal().GetSide(), 1);
    std::wstring sentTerm;
    const PrcFmt::CAttribValsCollection& sentValues = action->GetDeal().GetAttributeValues();
    ASSERT_GE(sentValues.GetEntryCount(), 2u);
    if (const CDataField* value = sentValues.GetEntry(1).values.GetValue(0, PrcFmt::SideBuyer))
        value->GetString(sentTerm);
    EXPECT_EQ(sentTerm, L"Desk 4");
    EXPECT_EQ(CAttributesDefaults::Instance().GetMap().size(), 1u);

    // The next deal of the side shows the stored term.
    std::wstring shown;
    EXPECT_FALSE(open([&](CZentryManualDealDlg& dialog) {
        if (QLineEdit* term = TermOf(dialog.GetAttributePane(IDealPropertiesForm::PaneBuyer)))
            shown = term->text().toStdWString();
        dialog.EndDialog(gui::IDCANCEL);
    }));
    EXPECT_EQ(shown, L"Desk 4");
    CAttributesDefaults::ResetInstance();
}
