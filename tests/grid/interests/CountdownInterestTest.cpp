// The countdown object over the real countdown withdraw on a fake clock: the
// time texts and colours it shows, its tips by the countdown's state, its
// numbers, its life on a sheet (registration, the service's refresh, the
// design look) and the countdown's menu and commands; and the grid's time
// control editing the countdown's duration in the object's cell.

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actions/CountdownCallBack.h"
#include "grid/interests/CountdownInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestReg.h"
#include "grid/views/DesignModeGridWindow.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "grid/views/WithdrawMeTimeCtrl.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/GridSheet.h"
#include "app/shell/ZentryDoc.h"
#include "platform/gui/QtText.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/TempDir.h"
#include "settings/WorkspaceManager.h"
#include "platform/windowing/Menu.h"
#include "records/ZQRecord.h"
#include "settings/CountdownMenuState.h"
#include "settings/CountdownSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/PriceColourSettings.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/CountdownFakes.h"
#include "ui/controls/MenuMgr.h"

namespace
{
using gridmodel::CGXStyle;
using gridmodel::ROWCOL;

constexpr int32_t kCountdownServer = 7;
constexpr int32_t kCountdownTrader = 40;
constexpr COLORREF kNormalText = 0x111111;
constexpr COLORREF kNormalBack = 0x222222;
constexpr COLORREF kFlashA = 0x0000FF;
constexpr COLORREF kFlashB = 0x00FF00;

class CountdownGrid : public interesttest::FakeTradingGrid, public IDesignModeGridWindow
{
public:
    bool IsDesignMode() const override { return design; }
    bool design = false;
};

class RecordingTimeControl : public ICountdownTimeControl
{
public:
    void SetCountdownText(const std::wstring& text) override { texts.push_back(text); }
    void OnCountdownObjectRemoved() override { ++removed; }
    std::vector<std::wstring> texts;
    int removed = 0;
};

class NoCountdownWindows : public ICountdownUserInterface
{
public:
    ICountdownWarningWindow* GetWarningWindow() override { return nullptr; }
    void ReportWithdrawFailure(const std::wstring&) override {}
};

class CountdownInterestTest : public testing::Test
{
protected:
    CountdownInterestTest()
    {
        recordstest::EnsurePriceRecordTypes();
        CPriceColourEntry& entry = m_options.Get().GetPriceColourSettings().GetActiveInfo().Ensure(
            CCountdownInterest::kColourKey);
        entry.SetTextColour(kNormalText);
        entry.SetBackgroundColour(kNormalBack);
        entry.AddHighlight(CFlashColourProperties(kFlashA, kFlashB, CSystemTimeSpan()));
        m_options.Get().GetGeneralSettings().SetWithholdPrices(true);
        m_sessions.sessions[kCountdownServer] = {kCountdownTrader, true, true, true};
        m_previous = SetCountdownWithdraw(&m_countdown);
        EXPECT_TRUE(m_timed.Start());
    }
    ~CountdownInterestTest() override { SetCountdownWithdraw(m_previous); }

    // Runs a step that posts countdown changes, then the posted changes.
    template <typename Step> bool Posting(const Step& step)
    {
        if (!m_timed.Settle(step))
            return false;
        m_timed.loop.Pump();
        return true;
    }
    // The object with the service and a trader's session: the countdown
    // waits for a live price, which then starts it.
    void WaitForLivePrice(CCountdownInterest& object)
    {
        if (!object.IsRegistered())
            m_countdown.RegisterObject(object.GetObjectNumber(), object);
        m_countdown.SessionAdded(kCountdownServer);
        m_scheduler->Run(0, m_countdown);
        ASSERT_EQ(m_countdown.GetState(), CountdownWaitingForLivePrice);
    }
    void Run(CCountdownInterest& object)
    {
        WaitForLivePrice(object);
        CZQRecord record;
        record.SetPriceLocator(CPriceLocator(CEngineId(11), COrderId(1)));
        record.SetPriceOwnerId(kCountdownTrader);
        record.SetState(0x1);
        m_countdown.PriceInserted(record);
        ASSERT_EQ(m_countdown.GetState(), CountdownRunning);
    }
    std::unique_ptr<CCountdownInterest> Make()
    {
        return std::make_unique<CCountdownInterest>(&m_context, &m_grid, &m_control, 2, 3);
    }
    CGXStyle Shown()
    {
        CGXStyle style;
        m_grid.GetStyleRowCol(2, 3, style);
        return style;
    }
    std::pair<COLORREF, COLORREF> ShownColours()
    {
        const CGXStyle style = Shown();
        const auto* colours = dynamic_cast<const CGXPriceColourAttribute*>(
            style.GetUserAttribute(CGXPriceColourAttribute::kUserAttributeId));
        if (!colours)
            return {0, 0};
        return {colours->GetTextColour(), colours->GetBackgroundColour()};
    }

    testsupport::CScopedToolsOptions m_options;
    interesttest::TimedServices m_timed;
    testsupport::FakeCountdownScheduler* m_scheduler = nullptr;
    testsupport::FakeTraderSessions m_sessions;
    NoCountdownWindows m_windows;
    CCountdownWithdraw m_countdown{m_sessions, m_options.Get(), m_timed.manager, m_windows, m_timed.clock,
                                   [this] {
                                       auto made = std::make_unique<testsupport::FakeCountdownScheduler>(m_timed.clock);
                                       m_scheduler = made.get();
                                       return made;
                                   }()};
    CInterestReg m_registry{nullptr, &m_countdown, &m_timed.manager, m_timed.loop, m_timed.clock};
    CInterestContext m_context{nullptr, nullptr, nullptr, &m_registry, nullptr, &m_timed.manager, nullptr};
    CountdownGrid m_grid;
    RecordingTimeControl m_control;
    ICountdownWithdraw* m_previous = nullptr;
};
}

TEST_F(CountdownInterestTest, TheTimeShowsAsHoursMinutesAndSecondsInTheTimeControl)
{
    auto object = Make();
    const struct
    {
        uint32_t ms;
        const wchar_t* text;
    } cases[] = {
        {3599600, L"01:00:00"},
        {86399700, L"23:59:59"},
        {108000000, L"30:00:00"},
        {12000, L"00:00:12"},
    };
    for (const auto& c : cases)
    {
        object->ShowRemaining(c.ms);
        EXPECT_EQ(m_grid.GetValueRowCol(2, 3), c.text) << c.ms;
        EXPECT_EQ(m_control.texts.back(), c.text);
    }
    const CGXStyle style = Shown();
    EXPECT_EQ(style.GetControl(), CCountdownInterest::kTimeControlId);
    ASSERT_NE(style.GetUserAttribute(CCountdownInterest::kTimeFormatAttribute), nullptr);
    EXPECT_EQ(style.GetUserAttribute(CCountdownInterest::kTimeFormatAttribute)->GetValue(), L"HH:mm:ss");
    EXPECT_FALSE(style.GetReadOnly());

    // A workbook in design mode shows nothing.
    m_grid.design = true;
    object->ShowRemaining(5000);
    EXPECT_EQ(m_grid.GetValueRowCol(2, 3), L"00:00:12");
}

TEST_F(CountdownInterestTest, ARunningCountdownFlashesFromTheThresholdOnAndAPausedOneNever)
{
    auto object = Make();
    ASSERT_NO_FATAL_FAILURE(Run(*object));
    using Pair = std::pair<COLORREF, COLORREF>;
    const Pair normal{kNormalText, kNormalBack};
    const Pair aOnB{kFlashA, kFlashB};
    const Pair bOnA{kFlashB, kFlashA};
    const struct
    {
        uint32_t ms;
        Pair colours;
    } ticks[] = {{12000, normal}, {11000, normal}, {10000, aOnB}, {9000, bOnA}, {8000, aOnB}, {7000, bOnA}};
    for (const auto& tick : ticks)
    {
        object->ShowRemaining(tick.ms);
        EXPECT_EQ(ShownColours(), tick.colours) << tick.ms;
    }

    // Flashing switched off in the settings.
    m_options.Get().GetCountdownSettings().SetFlashOn(false);
    m_options.Get().NotifyListeners(CToolsOptionsManager::Countdown);
    object->ShowRemaining(6000);
    EXPECT_EQ(ShownColours(), normal);
    m_options.Get().GetCountdownSettings().SetFlashOn(true);
    m_options.Get().NotifyListeners(CToolsOptionsManager::Countdown);

    // Paused by the user: normal colours at any time left.
    ASSERT_TRUE(Posting([&] { object->SuspendCountdown(); }));
    ASSERT_EQ(m_countdown.GetState(), CountdownPausedByUser);
    object->ShowRemaining(5000);
    EXPECT_EQ(ShownColours(), normal);
}

TEST_F(CountdownInterestTest, TheTipTellsTheCountdownsState)
{
    auto object = Make();
    std::wstring tip;
    EXPECT_TRUE(object->GetCellTipText(0, 0, tip));
    EXPECT_EQ(tip, L"The countdown is unavailable.");
    ASSERT_NO_FATAL_FAILURE(WaitForLivePrice(*object));
    object->GetCellTipText(0, 0, tip);
    EXPECT_EQ(tip, L"The countdown will start the next time you enter/modify a live price.");
    m_countdown.PostStart();
    m_scheduler->Run(0, m_countdown);
    ASSERT_EQ(m_countdown.GetState(), CountdownRunning);
    object->GetCellTipText(0, 0, tip);
    EXPECT_EQ(tip, L"Your prices will be withdrawn when the countdown completes.");
    m_options.Get().GetCountdownSettings().SetCountdownEnabled(false);
    m_options.Get().NotifyListeners(CToolsOptionsManager::Countdown);
    m_scheduler->Run(0, m_countdown);
    ASSERT_EQ(m_countdown.GetState(), CountdownDisabled);
    object->GetCellTipText(0, 0, tip);
    EXPECT_EQ(tip, L"Right click to activate the countdown.");
    std::wstring description;
    EXPECT_TRUE(object->GetCellDescription(0, 0, description));
    EXPECT_EQ(description, L"Countdown withdraw interest: Trader only feature.");
}

TEST_F(CountdownInterestTest, EveryObjectAndEveryCopyTakesANewNumber)
{
    auto first = Make();
    auto second = Make();
    auto copy = first->Clone();
    const uint32_t copied = dynamic_cast<CCountdownInterest&>(*copy).GetObjectNumber();
    EXPECT_NE(first->GetObjectNumber(), second->GetObjectNumber());
    EXPECT_NE(copied, first->GetObjectNumber());
    EXPECT_NE(copied, second->GetObjectNumber());
}

TEST_F(CountdownInterestTest, ALiveObjectShowsWhatTheServiceSendsAndDesignModeSuspendsIt)
{
    auto object = Make();
    object->OnPlaced();
    EXPECT_TRUE(object->IsRegistered());
    ASSERT_NO_FATAL_FAILURE(WaitForLivePrice(*object));
    // The service answers the object's refresh with the full duration.
    ASSERT_TRUE(Posting([&] { object->WriteValues(nullptr); }));
    EXPECT_EQ(m_grid.GetValueRowCol(2, 3), CCountdownWithdraw::FormatTime(m_countdown.GetResetValue()));
    // A duration typed into the time control reaches the service.
    ASSERT_TRUE(Posting([&] { object->SetCountdownDuration(300000); }));
    EXPECT_EQ(m_countdown.GetTimeLeft(), 300000u);

    ASSERT_TRUE(Posting([&] { object->OnRemoved(); }));
    EXPECT_FALSE(object->IsRegistered());
    EXPECT_EQ(m_control.removed, 1);
    EXPECT_EQ(m_countdown.GetState(), CountdownPausedByUser);
    const CGXStyle style = Shown();
    EXPECT_EQ(style.GetControl(), CBaseInterest::kInterestEditControl);
    EXPECT_EQ(style.GetValue(), L"");
    // Live again: the service resumes from where it was suspended.
    ASSERT_TRUE(Posting([&] { object->OnPlaced(); }));
    EXPECT_EQ(m_countdown.GetState(), CountdownWaitingForLivePrice);
}

TEST_F(CountdownInterestTest, TheMenuIsTheServicesAndItsCommandsGoToTheService)
{
    auto object = Make();
    ASSERT_NO_FATAL_FAILURE(WaitForLivePrice(*object));
    CStandardWindowsMenuManager manager;
    object->AddContextMenuItems(manager, false, 0, 0);
    platform::Menu menu;
    platform::MenuItem cut;
    cut.id = 57635;
    menu.AppendItem(std::move(cut));
    // The cell menu's own "Properties..." (the object properties of design
    // mode) has the service's command: it shows once, among the service's.
    platform::MenuItem properties;
    properties.id = CountdownMenuState::kPropertiesCommand;
    menu.AppendItem(std::move(properties));
    manager.PrepareMenu(menu, MenuItemEnabled);
    int propertiesShown = 0;
    for (int i = 0; i < menu.GetItemCount(); ++i)
        propertiesShown += menu.GetItem(i).id == CountdownMenuState::kPropertiesCommand ? 1 : 0;
    EXPECT_EQ(propertiesShown, 1);
    std::vector<CCountdownWithdraw::CMenuItem> shown;
    for (int i = 0; i < menu.GetItemCount() && menu.GetItem(i).id != 57635; ++i)
        if (!menu.GetItem(i).IsSeparator())
            shown.push_back({menu.GetItem(i).id, menu.GetItem(i).text, menu.GetItem(i).grayed ? 4u : 0u});
    EXPECT_EQ(shown, m_countdown.BuildMenu(m_countdown.GetState(), m_countdown.GetResetValue()));

    CCellMessage start;
    start.commandId = 33014;
    start.design = true;
    EXPECT_FALSE(object->HandleCellMessage(start, 0, 0, &m_grid));
    start.design = false;
    bool handled = false;
    ASSERT_TRUE(Posting([&] { handled = object->HandleCellMessage(start, 0, 0, &m_grid); }));
    EXPECT_TRUE(handled);
    EXPECT_EQ(m_countdown.GetState(), CountdownRunning);
    CCellMessage other;
    other.commandId = 33034;
    EXPECT_FALSE(object->HandleCellMessage(other, 0, 0, &m_grid));
}

namespace
{
// A workbook grid view that notes the cells whose context menu was asked for.
class CountdownGridView : public CZentryGridView
{
public:
    using CZentryGridView::CZentryGridView;
    std::vector<std::pair<ROWCOL, ROWCOL>> menus;

protected:
    bool OnGridContextMenu(QContextMenuEvent&, ROWCOL row, ROWCOL col) override
    {
        menus.emplace_back(row, col);
        return true;
    }
};

// The countdown object on a sheet of a workbook grid view in trading mode,
// its cell edited through the grid's time control.
class WithdrawMeTimeCtrlTest : public CountdownInterestTest
{
protected:
    WithdrawMeTimeCtrlTest()
    {
        CWorkspaceManager::Instance(m_folder.Path().wstring());
        m_view = std::make_unique<CountdownGridView>(nullptr, &m_timed.loop);
        m_view->OnCreate(0);
        m_view->SetDocument(&m_document);
        m_view->AttachSheet(&m_sheet);
        m_view->OnInitialUpdate();
        m_view->resize(400, 200);
        m_view->show();
    }
    ~WithdrawMeTimeCtrlTest() override
    {
        m_view.reset();
        CWorkspaceManager::ReleaseInstance();
    }

    CCountdownInterest& Place()
    {
        auto made = std::make_unique<CCountdownInterest>(&m_context, m_view.get(), nullptr, 2, 3);
        CCountdownInterest& object = *made;
        m_sheet.AddDispObj(std::move(made));
        return object;
    }
    CWithdrawMeTimeCtrl& Control()
    {
        return *dynamic_cast<CWithdrawMeTimeCtrl*>(m_view->GetRegisteredControl(CWithdrawMeTimeCtrl::kId));
    }
    QTimeEdit* Editor() { return qobject_cast<QTimeEdit*>(m_view->indexWidget(m_view->model()->index(1, 2))); }
    QPoint CellCentre() { return m_view->CalcRectFromRowCol(2, 3).center(); }

    testsupport::CGuiApplication m_app;
    gridtest::GridWorkbookServices m_services;
    CZentryDoc m_document{m_services};
    CGridSheet m_sheet{1, 7};
    testsupport::TempDir m_folder;
    std::unique_ptr<CountdownGridView> m_view;
};
}

TEST_F(WithdrawMeTimeCtrlTest, ThePressedCellHoldsTheCountdownAndTheEditedTimeBecomesItsDuration)
{
    CCountdownInterest& object = Place();
    ASSERT_NO_FATAL_FAILURE(Run(object));
    object.ShowRemaining(600000);
    EXPECT_EQ(m_view->GetValueRowCol(2, 3), L"00:10:00");
    EXPECT_NE(dynamic_cast<CWithdrawMeTimeCtrl*>(m_view->GetControl(2, 3)), nullptr);

    // One press opens the editor (whatever the grid's own activation) and
    // holds the countdown.
    ASSERT_TRUE(Posting([&] { QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, CellCentre()); }));
    QTimeEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Control().IsEditing());
    EXPECT_EQ(editor->time(), QTime(0, 10, 0));
    EXPECT_EQ(m_countdown.GetState(), CountdownPausedByUser);
    EXPECT_FALSE(testsupport::GrabToPng(*m_view, "CountdownTimeControl").empty());

    // What the countdown shows meanwhile leaves the edit alone.
    editor->setTime(QTime(1, 30, 5));
    object.ShowRemaining(42000);
    testsupport::ProcessEvents();
    EXPECT_EQ(editor->time(), QTime(1, 30, 5));

    // A right-button release on the editor opens the cell's menu.
    QTest::mouseRelease(editor, Qt::RightButton, {}, QPoint(4, 4));
    ASSERT_EQ(m_view->menus.size(), 1u);
    EXPECT_EQ(m_view->menus[0], std::make_pair(ROWCOL(2), ROWCOL(3)));

    // Leaving the cell stores the time as the countdown's duration.
    ASSERT_TRUE(Posting([&] { m_view->TransferCurrentCell(true); }));
    EXPECT_FALSE(Control().IsEditing());
    EXPECT_EQ(m_countdown.GetTimeLeft(), 5405000u);
}

TEST_F(WithdrawMeTimeCtrlTest, AnEditClosedWithoutStoringStillSetsTheDurationAndDesignModeTouchesNothing)
{
    CCountdownInterest& object = Place();
    ASSERT_NO_FATAL_FAILURE(Run(object));
    object.ShowRemaining(600000);
    ASSERT_TRUE(Posting([&] { QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, CellCentre()); }));
    ASSERT_NE(Editor(), nullptr);
    Editor()->setTime(QTime(0, 5, 0));
    ASSERT_TRUE(Posting([&] {
        m_view->TransferCurrentCell(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }));
    EXPECT_FALSE(Control().IsEditing());
    EXPECT_EQ(m_countdown.GetTimeLeft(), 300000u);

    // Times the countdown shows that the editor cannot hold.
    const struct
    {
        const wchar_t* text;
        QTime time;
    } cases[] = {{L"30:00:00", QTime(23, 59, 59)}, {L"", QTime(0, 0)}, {L"1:2", QTime(0, 0)},
                 {L"00:00:12", QTime(0, 0, 12)}};
    for (const auto& c : cases)
        EXPECT_EQ(CWithdrawMeTimeCtrl::ParseTime(c.text), c.time) << gui::ToQString(c.text).toStdString();

    // In design mode the control finds no countdown to hold or set.
    m_document.SetViewModeFlag(true);
    const uint32_t left = m_countdown.GetTimeLeft();
    m_view->SetCurrentCell(2, 3);
    m_view->edit(m_view->model()->index(1, 2));
    ASSERT_NE(Editor(), nullptr);
    ASSERT_TRUE(Control().IsEditing());
    Editor()->setTime(QTime(0, 1, 0));
    m_view->TransferCurrentCell(true);
    m_timed.loop.Pump();
    EXPECT_FALSE(Control().IsEditing());
    EXPECT_EQ(m_countdown.GetTimeLeft(), left);
}
