// The volume workup window against a deal of 30 with the quantity rules
// minimum 50, maximum 100, increment 5: the proposal limits and refusals, a
// proposal sent, withdrawn and failed, a larger deal in a later period, the
// countdown with and without user activity, the field list shown or hidden
// and kept, the texts of every state; a screenshot.

#include "tests/records/DealRecordTypes.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/settings/SingleFrameMode.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include "grid/workbook/KXSpinButtonCtrl.h"
#include "platform/files/ResourcePackage.h"
#include "packages/ImagePackage.h"
#include "platform/gui/Dialog.h"
#include "records/DealRecord.h"
#include "settings/PersistableDetails.h"
#include "trading/confirmation/VolumeWorkupDialog.h"
#include "ui/edits/DoubleEditWnd.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <QLabel>

#include <functional>
#include <string>
#include <vector>

namespace
{
using CVolume = IVolumeWorkupCommands::CVolume;

// The manager as the window sees it: every command written down, answered
// as the test sets.
class WorkupCommandsRecorder : public IVolumeWorkupCommands
{
public:
    bool ProposeMoreVolume(const IVolumeWorkupWindow&, const CVolume& volume, std::wstring& error) override
    {
        calls.push_back(L"propose " + std::to_wstring(volume.numerator()) + L"/" +
                        std::to_wstring(volume.denominator()));
        error = proposeError;
        return proposeOk;
    }
    bool CancelProposal(const IVolumeWorkupWindow&, std::wstring& error) override
    {
        calls.push_back(L"cancel");
        if (whileCancelling)
            whileCancelling();
        error = cancelError;
        return cancelOk;
    }
    bool FinishNegotiation(const IVolumeWorkupWindow&, std::wstring& error) override
    {
        calls.push_back(L"finish");
        error = finishError;
        return finishOk;
    }
    void ForgetWindow(const IVolumeWorkupWindow&) override { calls.push_back(L"forget"); }

    std::vector<std::wstring> calls;
    bool proposeOk = true, cancelOk = true, finishOk = true;
    std::wstring proposeError, cancelError, finishError;
    // What the server does while the withdrawal waits for its answer.
    std::function<void()> whileCancelling;
};

class VolumeWorkupWindow : public tradingtest::TradingSessionFixture
{
protected:
    // The server's dialog logo is a picture of 2 x 2 pixels.
    VolumeWorkupWindow()
        : TradingSessionFixture([](staticdatatest::CStaticDataScenario& scenario) {
              scenario.Answer(L"GET DIALOG LOGO", [] {
                  auto logo = CorePackageTypes::AdoptPackage(new ServerInfoPackages::CImagePackage());
                  logo->SetImageName(L"logo");
                  logo->SetImageBytes(testsupport::TwoByTwoBitmap());
                  return std::vector<CorePackageTypes::CPackagePtr>{logo};
              });
          })
    {
    }
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        SetProperties([](InstrumentProperties::CRecord& record) {
            record.MinQuantity = InstrumentProperties::CQuantity(50);
            record.MaxQuantity = InstrumentProperties::CQuantity(100);
            record.DefaultQuantity = InstrumentProperties::CQuantity(10);
            record.QuantityIncrement = InstrumentProperties::CQuantity(5);
        });
        deal.SetDealKey(1, CDealId(42));
        deal.SetInstrument(tradingtest::kInstrument, L"I10");
        // Side 1 keeps its price with the sign reversed.
        deal.SetSideAndPrice(1, Quintrel_Numeric::CPrecisionDouble(-101.5, 1));
        SetVolume(30);
        deal.SetInitiatorCompany(1, L"ONE");
        deal.SetAggressorCompany(9, L"Nine");
    }

    void TearDown() override
    {
        delete window.data();
        testsupport::ProcessEvents();
    }

    void SetVolume(double volume) { deal.SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(volume, 0), L"Lots"); }

    // A window for the initiator (or the aggressor), not shown yet.
    CVolumeWorkupDialog& Make(bool initiator, int32_t slot = 0)
    {
        IVolumeWorkupWindow::CParams params;
        params.session = &Session();
        params.initiator = initiator;
        params.slot = slot;
        params.accountName = L"Desk";
        window = CreateVolumeWorkupDialog(commands, loop, params);
        EXPECT_TRUE(window);
        return *window;
    }
    // The same with its first period opened.
    CVolumeWorkupDialog& Open(bool initiator = true, uint32_t seconds = 30)
    {
        Make(initiator).OnProposalPeriod(seconds, deal);
        return *window;
    }

    std::wstring Text(int id) const { return gui::GetWindowTextOf(window->GetDlgItem(id)); }
    void Click(int id) const { qobject_cast<QAbstractButton*>(window->GetDlgItem(id))->click(); }
    void Propose(double volume) const
    {
        window->GetEdit()->GetEdit().SetValue(volume);
        window->GetEdit()->GetEdit().UpdateText();
        Click(CVolumeWorkupDialog::kProposeId);
    }
    // The countdown's seconds pass.
    void Tick(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
        {
            clock.Advance(1000);
            loop.Pump();
        }
    }
    std::wstring LastMessage() const { return m_prompter.asked.empty() ? L"" : m_prompter.asked.back().text; }

    // The always-on-top feature reads the process-wide tools options.
    testsupport::CScopedToolsOptions options;
    bool m_dealTypes = (recordstest::EnsureDealRecordTypes(), true);
    CDealRecord deal;
    WorkupCommandsRecorder commands;
    testsupport::FakeMonotonicClock clock{0};
    testsupport::PumpedWindowLoop loop{clock};
    QPointer<CVolumeWorkupDialog> window;
};

TEST_F(VolumeWorkupWindow, ProposalsAreCheckedAgainstTheQuantityRulesAndTheValidOneIsSent)
{
    CVolumeWorkupDialog& dialog = Open();
    EXPECT_EQ(dialog.GetMinimumProposal(), CVolume(20));
    EXPECT_EQ(dialog.GetMaximumAdditional(), CVolume(70));
    EXPECT_DOUBLE_EQ(dialog.GetSpin()->GetMinimum(), 20);
    EXPECT_DOUBLE_EQ(dialog.GetSpin()->GetMaximum(), 70);
    EXPECT_DOUBLE_EQ(dialog.GetSpin()->GetStep(), 5);

    const struct
    {
        double proposal;
        const wchar_t* refusal;
    } refused[] = {
        {15, L"Proposed volume must be at least 20"},
        {75, L"Maximum additional volume is 70"},
        {22, L"Proposed volume must be a multiple of 5"},
    };
    for (const auto& row : refused)
    {
        m_prompter.asked.clear();
        Propose(row.proposal);
        ASSERT_EQ(m_prompter.asked.size(), 1u) << row.proposal;
        EXPECT_EQ(m_prompter.asked[0].text, row.refusal);
        EXPECT_EQ(m_prompter.asked[0].caption, L"Volume Workup");
        EXPECT_EQ(m_prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONERROR);
        EXPECT_EQ(dialog.GetPhase(), CVolumeWorkupDialog::Entering);
    }
    EXPECT_TRUE(commands.calls.empty());

    // Cancelling the second confirmation sends nothing.
    m_prompter.asked.clear();
    m_prompter.answers = {platform::IDCANCEL};
    Propose(25);
    EXPECT_TRUE(commands.calls.empty());
    EXPECT_EQ(dialog.GetPhase(), CVolumeWorkupDialog::Entering);

    m_prompter.asked.clear();
    Propose(25);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Please confirm additional volume proposed");
    EXPECT_EQ(m_prompter.asked[0].flags, platform::MB_OKCANCEL | platform::MB_ICONQUESTION);
    EXPECT_EQ(commands.calls, std::vector<std::wstring>{L"propose 25/1"});
    EXPECT_EQ(dialog.GetPhase(), CVolumeWorkupDialog::Waiting);
    EXPECT_EQ(Text(CVolumeWorkupDialog::kVolumeId), L"30 Lots ( 25 more proposed ) ");
    EXPECT_EQ(Text(CVolumeWorkupDialog::kFinishId), L"Cancel");
    for (int id : {CVolumeWorkupDialog::kProposeId, CVolumeWorkupDialog::kEditId, CVolumeWorkupDialog::kSpinId,
                   CVolumeWorkupDialog::kUnitId, CVolumeWorkupDialog::kProposalLabelId})
        EXPECT_FALSE(dialog.GetDlgItem(id)->isEnabled()) << id;
}

TEST_F(VolumeWorkupWindow, ADealAtTheMaximumRefusesEveryProposal)
{
    SetVolume(100);
    CVolumeWorkupDialog& dialog = Open();
    EXPECT_EQ(dialog.GetMinimumProposal(), CVolume(5));
    EXPECT_EQ(dialog.GetMaximumAdditional(), CVolume(0));
    EXPECT_EQ(dialog.CheckProposal(CVolume(0)), L"Proposed volume must be at least 5");
    EXPECT_EQ(dialog.CheckProposal(CVolume(5)), L"Maximum additional volume is 0");
    EXPECT_EQ(dialog.CheckProposal(CVolume(50)), L"Maximum additional volume is 0");
}

TEST_F(VolumeWorkupWindow, ALargerDealAppendsTheAddedAmountAndLowersARaisedEntry)
{
    CVolumeWorkupDialog& dialog = Open();
    // The default (10) is below the first limit; the user raises the entry.
    EXPECT_EQ(Text(CVolumeWorkupDialog::kVolumeId), L"30 Lots");
    EXPECT_EQ(Text(CVolumeWorkupDialog::kUnitId), L"Lots");
    dialog.GetEdit()->GetEdit().SetValue(40);

    SetVolume(35);
    dialog.OnProposalPeriod(20, deal);
    EXPECT_EQ(Text(CVolumeWorkupDialog::kVolumeId), L"35 Lots (5 added)");
    EXPECT_DOUBLE_EQ(dialog.GetEdit()->GetEdit().GetValue(), 35);
    EXPECT_DOUBLE_EQ(dialog.GetSpin()->GetMinimum(), 15);
    EXPECT_DOUBLE_EQ(dialog.GetSpin()->GetMaximum(), 65);

    // An entry below the new limit is raised to it; one beyond the room
    // left is cut to it.
    dialog.GetEdit()->GetEdit().SetValue(5);
    SetVolume(40);
    dialog.OnProposalPeriod(20, deal);
    EXPECT_DOUBLE_EQ(dialog.GetEdit()->GetEdit().GetValue(), 10);
    dialog.GetEdit()->GetEdit().SetValue(200);
    SetVolume(95);
    dialog.OnProposalPeriod(20, deal);
    EXPECT_EQ(Text(CVolumeWorkupDialog::kVolumeId), L"95 Lots (55 added)");
    EXPECT_DOUBLE_EQ(dialog.GetEdit()->GetEdit().GetValue(), 5);
}

TEST_F(VolumeWorkupWindow, AnUntouchedWindowFinishesAndClosesWhenTheCountdownEnds)
{
    CVolumeWorkupDialog& dialog = Open(true, 3);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Text(CVolumeWorkupDialog::kStatusId), L"  Enter proposal, timeout in 3 seconds");
    Tick(1);
    EXPECT_EQ(Text(CVolumeWorkupDialog::kStatusId), L"  Enter proposal, timeout in 2 seconds");
    Tick(2);
    testsupport::ProcessEvents();
    EXPECT_FALSE(window);
    EXPECT_EQ((std::vector<std::wstring>{L"finish", L"forget"}), commands.calls);
}

TEST_F(VolumeWorkupWindow, AfterUserActivityTheCountdownEndsThePartButKeepsTheWindow)
{
    // Entering: the negotiation is finished and the window stays complete.
    CVolumeWorkupDialog& dialog = Open(true, 2);
    Click(CVolumeWorkupDialog::kExpandId);
    EXPECT_FALSE(dialog.IsUntouched());
    Tick(2);
    testsupport::ProcessEvents();
    ASSERT_TRUE(window);
    EXPECT_EQ(dialog.GetPhase(), CVolumeWorkupDialog::Complete);
    EXPECT_EQ(Text(CVolumeWorkupDialog::kStatusId), L"  Deal complete");
    EXPECT_EQ(Text(CVolumeWorkupDialog::kFinishId), L"Finish");
    EXPECT_FALSE(dialog.IsCountingDown());
    EXPECT_EQ(commands.calls, std::vector<std::wstring>{L"finish"});

    // Waiting: the proposal stays and the status names the other side
    // without a countdown.
    commands.calls.clear();
    dialog.OnProposalPeriod(2, deal);
    Propose(25);
    EXPECT_EQ(Text(CVolumeWorkupDialog::kStatusId), L"  Waiting for Aggressor, timeout in 2 seconds");
    Tick(2);
    EXPECT_EQ(dialog.GetPhase(), CVolumeWorkupDialog::Waiting);
    EXPECT_EQ(Text(CVolumeWorkupDialog::kStatusId), L"  Waiting for Aggressor");
    EXPECT_FALSE(dialog.IsCountingDown());
    EXPECT_EQ(commands.calls, std::vector<std::wstring>{L"propose 25/1"});
}

TEST_F(VolumeWorkupWindow, WithdrawFinishAndFailuresAsTheManagerAnswers)
{
    CVolumeWorkupDialog& dialog = Open(false);
    Propose(25);
    EXPECT_EQ(Text(CVolumeWorkupDialog::kStatusId), L"  Waiting for Initiator, timeout in 30 seconds");

    // A failed withdrawal without a text keeps waiting.
    commands.cancelOk = false;
    Click(CVolumeWorkupDialog::kFinishId);
    EXPECT_EQ(LastMessage(), L"Failed to cancel the existing proposal in time");
    EXPECT_EQ(dialog.GetPhase(), CVolumeWorkupDialog::Waiting);
    commands.cancelOk = true;
    Click(CVolumeWorkupDialog::kFinishId);
    EXPECT_EQ(dialog.GetPhase(), CVolumeWorkupDialog::Entering);
    EXPECT_EQ(Text(CVolumeWorkupDialog::kVolumeId), L"30 Lots");
    EXPECT_EQ(Text(CVolumeWorkupDialog::kStatusId), L"  Enter proposal, timeout in 30 seconds");
    EXPECT_TRUE(dialog.GetDlgItem(CVolumeWorkupDialog::kProposeId)->isEnabled());

    // A refused proposal shows the server's text and ends the part.
    commands.proposeOk = false;
    commands.proposeError = L"Too late";
    Propose(25);
    EXPECT_EQ(LastMessage(), L"Too late");
    EXPECT_EQ(dialog.GetPhase(), CVolumeWorkupDialog::Complete);
    EXPECT_EQ(Text(CVolumeWorkupDialog::kStatusId), L"  Deal complete");

    // Closing a complete window sends nothing more.
    commands.calls.clear();
    Click(CVolumeWorkupDialog::kFinishId);
    testsupport::ProcessEvents();
    EXPECT_FALSE(window);
    EXPECT_EQ(commands.calls, std::vector<std::wstring>{L"forget"});
}

// The negotiation ends (or its session goes) while a withdrawal waits for
// the server, which then grants it: the window stays complete and takes no
// further proposal.
TEST_F(VolumeWorkupWindow, AWithdrawalGrantedAfterTheNegotiationEndedLeavesItComplete)
{
    for (const bool sessionLost : {false, true})
    {
        delete window.data();
        CVolumeWorkupDialog& dialog = Open(false);
        Propose(25);
        ASSERT_EQ(dialog.GetPhase(), CVolumeWorkupDialog::Waiting);
        commands.whileCancelling = [this, sessionLost] {
            if (sessionLost)
                window->EndNegotiation();
            else
                window->OnNegotiationEnded(deal);
        };
        Click(CVolumeWorkupDialog::kFinishId);
        commands.whileCancelling = nullptr;
        EXPECT_EQ(dialog.GetPhase(), CVolumeWorkupDialog::Complete) << sessionLost;
        EXPECT_EQ(Text(CVolumeWorkupDialog::kStatusId), L"  Deal complete") << sessionLost;
        EXPECT_FALSE(dialog.GetDlgItem(CVolumeWorkupDialog::kProposeId)->isEnabled()) << sessionLost;
    }
}

// The server refuses to finish an untouched window's part; its countdown
// runs out while the refusal is shown. The part ended before the box: the
// countdown neither finishes it again nor shows a second box.
TEST_F(VolumeWorkupWindow, ARefusedFinishIsSentAndShownOnceWhileTheCountdownRunsOut)
{
    for (const bool escape : {true, false})
    {
        const char* how = escape ? "Esc" : "Finish";
        delete window.data();
        commands.calls.clear();
        m_prompter.asked.clear();
        commands.finishOk = false;
        commands.finishError = L"Refused";
        Open(true, 3);
        m_prompter.whileAsked = [this] { Tick(5); };
        if (escape)
            QTest::keyClick(window.data(), Qt::Key_Escape);
        else
            Click(CVolumeWorkupDialog::kFinishId);
        testsupport::ProcessEvents();
        EXPECT_FALSE(window) << how;
        EXPECT_EQ((std::vector<std::wstring>{L"finish", L"forget"}), commands.calls) << how;
        ASSERT_EQ(m_prompter.asked.size(), 1u) << how;
        EXPECT_EQ(m_prompter.asked[0].text, L"Refused");
        EXPECT_EQ(m_prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONERROR);
    }
}

TEST_F(VolumeWorkupWindow, TheEndOfTheNegotiationShowsTheFinalDeal)
{
    CVolumeWorkupDialog& dialog = Open();
    Propose(25);
    SetVolume(55);
    dialog.OnNegotiationEnded(deal);
    EXPECT_EQ(dialog.GetPhase(), CVolumeWorkupDialog::Complete);
    EXPECT_FALSE(dialog.IsCountingDown());
    EXPECT_EQ(Text(CVolumeWorkupDialog::kVolumeId), L"55 Lots (25 added)");
    EXPECT_EQ(Text(CVolumeWorkupDialog::kStatusId), L"  Deal complete");
    EXPECT_TRUE(dialog.IsFlashing());

    // Esc closes a finished window without a command.
    commands.calls.clear();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    testsupport::ProcessEvents();
    EXPECT_FALSE(window);
    EXPECT_EQ(commands.calls, std::vector<std::wstring>{L"forget"});
}

TEST_F(VolumeWorkupWindow, TheTitleAndDescriptionFollowTheUsersSide)
{
    const struct
    {
        bool initiator;
        int32_t side;
        const wchar_t* description;
    } rows[] = {
        {true, 1, L"Bought I10 at 101.50 (Initiator)"},
        {false, 1, L"Sold I10 at 101.50 (Aggressor)"},
        {true, 2, L"Sold I10 at 101.50 (Initiator)"},
        {false, 2, L"Bought I10 at 101.50 (Aggressor)"},
    };
    for (const auto& row : rows)
    {
        deal.SetSideAndPrice(row.side, Quintrel_Numeric::CPrecisionDouble(row.side == 2 ? 101.5 : -101.5, 1));
        delete window.data();
        CVolumeWorkupDialog& dialog = Open(row.initiator);
        EXPECT_EQ(dialog.GetWindowText(), L"Volume Workup (Desk)");
        EXPECT_EQ(Text(CVolumeWorkupDialog::kDescriptionId), row.description);
    }
}

TEST_F(VolumeWorkupWindow, TheFieldListShowsAsSavedAndTheStateIsKept)
{
    CVolumeWorkupDialog& dialog = Make(true, 3);
    EXPECT_EQ(dialog.GetPersistName(), L"VolumeWorkupDialog3");
    EXPECT_FALSE(dialog.isVisible());
    CPersistableDetails saved(dialog.GetPersistName());
    saved.SetBool(L"NegotiationExpanded", true);
    dialog.Load(saved);
    dialog.OnProposalPeriod(30, deal);
    EXPECT_TRUE(dialog.IsExpanded());
    EXPECT_TRUE(dialog.GetList().isVisible());
    const int expandedHeight = dialog.height();
    // Every row shown has a value; the deal id row is not among them.
    ASSERT_GT(dialog.GetList().GetItemCount(), 3);
    for (int row = 0; row < dialog.GetList().GetItemCount(); ++row)
        EXPECT_FALSE(dialog.GetList().GetItemText(row, 1).empty()) << row;

    EXPECT_FALSE(testsupport::GrabToPng(dialog, "VolumeWorkupDialog").empty());

    Click(CVolumeWorkupDialog::kExpandId);
    EXPECT_FALSE(dialog.IsUntouched());
    EXPECT_FALSE(dialog.GetList().isVisible());
    EXPECT_LT(dialog.height(), expandedHeight - 40);
    CPersistableDetails details(dialog.GetPersistName());
    dialog.Save(details);
    bool expanded = true;
    EXPECT_TRUE(details.GetBool(L"NegotiationExpanded", expanded));
    EXPECT_FALSE(expanded);
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "VolumeWorkupDialogCollapsed").empty());
}

TEST_F(VolumeWorkupWindow, HqVolumeDealsShowNoVolumeRowWhateverTheFieldList)
{
    SetProperties([](InstrumentProperties::CRecord& record) {
        record.SectionMask |= InstrumentProperties::CorePropertyFlags;
        record.PropertyFlags |= InstrumentProperties::Flags::USE_HQ_DEAL_VOLUME_ALGORITHM;
    });
    CVolumeWorkupDialog& dialog = Open();
    for (int clicks = 0; clicks < 2; ++clicks)
    {
        EXPECT_FALSE(dialog.GetDlgItem(CVolumeWorkupDialog::kVolumeId)->isVisible()) << clicks;
        EXPECT_FALSE(dialog.GetDlgItem(CVolumeWorkupDialog::kVolumeLabelId)->isVisible()) << clicks;
        Click(CVolumeWorkupDialog::kExpandId);
    }
}

// In multi-frame mode the workup window starts on top; the "Always on Top"
// item of its window menu (a right click beside its controls) takes it off.
TEST_F(VolumeWorkupWindow, AlwaysOnTopIsChosenFromTheWindowsMenu)
{
    testsupport::SetSingleFrameMode(false);
    CVolumeWorkupDialog& dialog = Open();
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_TRUE(testsupport::ChooseFromContextMenu(dialog, QStringLiteral("Always on Top")));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}
}

// The window shows the server's logo in its logo control.
TEST_F(VolumeWorkupWindow, TheWindowShowsTheServersLogo)
{
    Make(true);
    auto* logo = qobject_cast<QLabel*>(window->GetDlgItem(CVolumeWorkupDialog::kLogoId));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->pixmap().size(), QSize(2, 2));
}

// The server refuses a proposal and opens a new period (the deal grew) while
// the refusal is shown: the part ended before the box, so the new period
// stands and the user may propose in it.
TEST_F(VolumeWorkupWindow, ANewPeriodThatOpensWhileARefusedProposalIsShownStands)
{
    CVolumeWorkupDialog& dialog = Open(true, 30);
    commands.proposeOk = false;
    commands.proposeError = L"Too late";
    m_prompter.answers = {platform::IDOK};
    m_prompter.whileAsked = [this] {
        // The confirmation question passes; the refusal follows.
        m_prompter.whileAsked = [this] {
            SetVolume(35);
            window->OnProposalPeriod(20, deal);
        };
    };
    Propose(25);
    ASSERT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_EQ(m_prompter.asked[1].text, L"Too late");
    EXPECT_EQ(dialog.GetPhase(), CVolumeWorkupDialog::Entering);
    EXPECT_EQ(Text(CVolumeWorkupDialog::kStatusId), L"  Enter proposal, timeout in 20 seconds");
    EXPECT_TRUE(dialog.GetDlgItem(CVolumeWorkupDialog::kProposeId)->isEnabled());
    commands.proposeOk = true;
    Propose(20);
    EXPECT_EQ(commands.calls, (std::vector<std::wstring>{L"propose 25/1", L"propose 20/1"}));
    EXPECT_EQ(dialog.GetPhase(), CVolumeWorkupDialog::Waiting);
}

// The server refuses to finish and opens a new period while the refusal is
// shown: the window still goes, and the new period is finished once, whether
// its countdown ends while the refusal is shown or not.
TEST_F(VolumeWorkupWindow, ANewPeriodThatOpensWhileARefusedFinishIsShownIsFinishedOnce)
{
    for (const int seconds : {30, 2})
    {
        delete window.data();
        commands.calls.clear();
        m_prompter.asked.clear();
        commands.finishOk = false;
        commands.finishError = L"Refused";
        Open(true, 30);
        m_prompter.whileAsked = [this, seconds] {
            commands.finishOk = true;
            commands.finishError.clear();
            window->OnProposalPeriod(static_cast<uint32_t>(seconds), deal);
            Tick(3);
        };
        Click(CVolumeWorkupDialog::kFinishId);
        testsupport::ProcessEvents();
        EXPECT_FALSE(window) << seconds;
        EXPECT_EQ((std::vector<std::wstring>{L"finish", L"finish", L"forget"}), commands.calls) << seconds;
        EXPECT_EQ(m_prompter.asked.size(), 1u) << seconds;
    }
}
