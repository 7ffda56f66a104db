// The countdown's warning dialog over the real countdown under a fake clock:
// shown with its text when the warning time is reached, the rounded seconds,
// its reset button and its dismissal.

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/shell/CountdownWarningMsgDlg.h"
#include "app/shell/ModuleExtensions.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtText.h"
#include "records/ZQRecord.h"
#include "settings/GeneralSettings.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/support/CountdownFakes.h"
#include "tests/support/FakeWorkspaceServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

namespace countdown_warning_dlg_test
{
constexpr int32_t kServer = 3;
constexpr int32_t kTrader = 21;

// The dialog made on first use, as the core module makes it.
class WarningWindows : public ICountdownUserInterface
{
public:
    ICountdownWarningWindow* GetWarningWindow() override
    {
        if (!dialog)
            dialog.reset(MakeCountdownWarning(nullptr, *countdown, nullptr));
        return dialog.get();
    }
    void ReportWithdrawFailure(const std::wstring&) override {}
    CCountdownWarningMsgDlg* GetDialog() const { return dialog.get(); }
    CCountdownWithdraw* countdown = nullptr;
    std::unique_ptr<CCountdownWarningMsgDlg> dialog;
};

class NoObject : public ICountdownObject
{
public:
    void ShowTimeLeft(uint32_t) override {}
};

class CountdownWarningDlgTest : public testing::Test
{
protected:
    CountdownWarningDlgTest()
        : options(dir.Path().wstring(), dir.Path().wstring()), manager(clock),
          countdown(sessions, options, manager, windows, clock, MakeScheduler())
    {
        recordstest::EnsurePriceRecordTypes();
        windows.countdown = &countdown;
        options.GetGeneralSettings().SetWithholdPrices(true);
        sessions.sessions[kServer] = {kTrader, true, true, true};
    }
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }
    void TearDown() override { platform::SetResourcePackage(nullptr); }

    std::unique_ptr<ICountdownScheduler> MakeScheduler()
    {
        auto made = std::make_unique<testsupport::FakeCountdownScheduler>(clock);
        scheduler = made.get();
        return made;
    }
    void Run(uint64_t ms) { scheduler->Run(ms, countdown); }
    // A 150 s countdown with a warning at 120 s, started by a live price.
    void Start()
    {
        options.GetCountdownSettings().SetDefaultValue(150000);
        options.GetCountdownSettings().SetWarningDlgValue(120000);
        countdown.RegisterObject(1, object);
        countdown.SessionAdded(kServer);
        Run(0);
        CZQRecord price;
        price.SetPriceLocator(CPriceLocator(CEngineId(11), COrderId(1)));
        price.SetPriceOwnerId(kTrader);
        price.SetState(0x1);
        countdown.PriceInserted(price);
        Run(0);
        ASSERT_EQ(countdown.GetState(), CountdownRunning);
    }
    std::wstring Text() const { return gui::GetWindowTextOf(windows.GetDialog()->GetDlgItem(CCountdownWarningMsgDlg::kTextId)); }
    QAbstractButton* Button(int id) const
    {
        return qobject_cast<QAbstractButton*>(windows.GetDialog()->GetDlgItem(id));
    }

    testsupport::CGuiApplication application;
    testsupport::FakeWorkspaceServices workspace;
    testsupport::TempDir dir;
    testsupport::FakeMonotonicClock clock{5000};
    CToolsOptionsManager options;
    CTimedCallbackManager manager;
    testsupport::FakeTraderSessions sessions;
    WarningWindows windows;
    testsupport::FakeCountdownScheduler* scheduler = nullptr;
    CCountdownWithdraw countdown;
    NoObject object;
};

TEST_F(CountdownWarningDlgTest, ShownAtTheWarningTimeAndResetByItsButton)
{
    Start();
    // 150 s is above the warning time: the dialog is made when 120 s remain.
    Run(29000);
    EXPECT_EQ(windows.GetDialog(), nullptr);
    Run(1000);
    ASSERT_NE(windows.GetDialog(), nullptr);
    EXPECT_TRUE(windows.GetDialog()->isVisible());
    EXPECT_EQ(Text(), L"All your prices will be withdrawn in 120 seconds");
    // Its place was restored when it was made.
    ASSERT_EQ(workspace.restored.size(), 1u);
    EXPECT_EQ(workspace.restored[0].first, static_cast<IPersistableWindow*>(windows.GetDialog()));
    EXPECT_EQ(windows.GetDialog()->GetPersistName(), L"CountdownWarning");
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(*windows.GetDialog(), "countdown_warning").empty());

    // The reset button: the dialog goes (its place saved) and the countdown
    // counts again from its reset value.
    Run(10000);
    ASSERT_NE(Button(CCountdownWarningMsgDlg::kResetId), nullptr);
    QTest::mouseClick(Button(CCountdownWarningMsgDlg::kResetId), Qt::LeftButton);
    EXPECT_FALSE(windows.GetDialog()->isVisible());
    EXPECT_TRUE(countdown.IsWarningDismissed());
    ASSERT_EQ(workspace.saved.size(), 1u);
    EXPECT_EQ(workspace.saved[0].first, static_cast<IPersistableWindow*>(windows.GetDialog()));
    Run(0);
    EXPECT_EQ(countdown.GetTimeLeft(), 150000u);
    EXPECT_EQ(countdown.GetState(), CountdownRunning);
    EXPECT_FALSE(countdown.IsWarningDismissed());

    // At the warning time again it comes back; OK dismisses it.
    Run(30000);
    EXPECT_TRUE(windows.GetDialog()->isVisible());
    QTest::mouseClick(Button(gui::IDOK), Qt::LeftButton);
    EXPECT_FALSE(windows.GetDialog()->isVisible());
    EXPECT_TRUE(countdown.IsWarningDismissed());
    Run(5000);
    EXPECT_FALSE(windows.GetDialog()->isVisible());
    EXPECT_EQ(Text(), L"All your prices will be withdrawn in 115 seconds");
}

TEST_F(CountdownWarningDlgTest, SecondsLeftAreRoundedHalfDown)
{
    Start();
    Run(30000);
    ASSERT_NE(windows.GetDialog(), nullptr);
    // Set to 1501 ms: below the warning time the dialog is dismissed, but
    // its text still follows the time left.
    countdown.PostSetTime(1501);
    Run(0);
    EXPECT_EQ(Text(), L"All your prices will be withdrawn in 2 seconds");
    EXPECT_FALSE(windows.GetDialog()->isVisible());
    countdown.PostSetTime(1500);
    Run(0);
    EXPECT_EQ(Text(), L"All your prices will be withdrawn in 1 seconds");
}

TEST_F(CountdownWarningDlgTest, TheCoreModuleIsGivenTheDialog)
{
    CModuleParts parts;
    InstallCountdownWarning(parts);
    ASSERT_TRUE(static_cast<bool>(parts.countdownWarning));
    ASSERT_TRUE(parts.countdownWarning.activate && parts.countdownWarning.destroy && parts.countdownWarningWindow);
    CCountdownWarningMsgDlg* dialog = MakeCountdownWarning(nullptr, countdown, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(parts.countdownWarningWindow(*dialog), static_cast<ICountdownWarningWindow*>(dialog));
    parts.countdownWarning.activate(*dialog);
    EXPECT_TRUE(dialog->isVisible());
    parts.countdownWarning.destroy(dialog);
}
}
