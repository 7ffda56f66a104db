// Manual deals and manual spread deals: the package each sends to the
// scripted trading server, the adjustment for servers before 0x08030000,
// the legs of a spread, and the deal editor's and the summary page's
// windows over the small static-data scenario.

#include "tests/records/DealRecordTypes.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/dealentry/TradeServerFixture.h"

#include "actions/DealConfirmAction.h"
#include "actions/MultiActionRecord.h"
#include "records/DealRecord.h"
#include "settings/GeneralSettings.h"
#include "staticdata/instruments/InstCollection.h"
#include "trading/confirmation/DealConfirmDialog.h"
#include "trading/dealentry/ManualDeal.h"
#include "trading/dealentry/ManualSpreadDeal.h"
#include "trading/deals/ManualDealAccessibility.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <list>

namespace
{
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
