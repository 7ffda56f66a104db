// The detached sheet window: where it opens the first time and every time
// after, minimising and maximising, the stacking of two windows restored
// from their views' details, its title, and its keys and commands reaching
// the workbook frame.

#include "grid/workbook/ZentryDetachedWnd.h"

#include <memory>
#include <vector>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "app/shell/HtmlPopupWnd.h"
#include "app/shell/ZentryDoc.h"
#include "grid/views/DynamicInstLink.h"
#include "grid/views/ZentryWebView.h"
#include "grid/workbook/WebSheet.h"
#include "platform/gui/QtText.h"
#include "settings/PersistableDetails.h"
#include "settings/PersistableWindow.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/gui/GuiTest.h"

namespace detached_wnd_test
{
// The workbook frame as its detached windows reach it: a view given back
// carries its details over as the frame's re-attaching does; commands the
// windows leave are noted.
class COwnerFrame : public gui::CFrameWnd, public IWorkbookFrame, public IDetachedWndOwner
{
public:
    COwnerFrame()
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        OnCommand(kNewWorkbook, [this] { commands.push_back(kNewWorkbook); });
    }
    static constexpr uint32_t kNewWorkbook = 57600;

    gui::CDocTemplate* GetDocTemplate() const override { return nullptr; }
    void OnModeChanged(bool) override {}
    bool RefusesClose() const override { return false; }
    gui::CFrameWnd& GetOwnerFrameWindow() override { return *this; }
    void ReattachView(CZentryDetachedWnd& window) override
    {
        reattached.push_back(window.GetSheetName());
        if (CZentryDetachableView* view = window.GetDetachableView())
            view->Save(details);
    }

    std::vector<std::wstring> reattached;
    std::vector<uint32_t> commands;
    CPersistableDetails details{L"TempDetails"};
};

// A persistable window of the program (a trading window, say).
class CPersistableStandIn : public QWidget, public IPersistableWindow
{
public:
    std::wstring GetPersistName() const override { return L"StandIn"; }
};

// A view that follows a link channel.
class CLinkedView : public gui::CView, public CZentryDetachableView, public CDynamicInstLink
{
public:
    std::wstring GetLinkIdentifier() const override { return L"linked"; }
    bool IsSelectionSource() const override { return true; }
};

class ZentryDetachedWndTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }

    // A detached window with a web view of a sheet of that name; the view
    // loads the details given (as the frame hands them over).
    CZentryDetachedWnd* Detach(const std::wstring& name, const CPersistableDetails* details = nullptr)
    {
        auto sheet = std::make_unique<CWebSheet>();
        sheet->SetName(name);
        auto* window = new CZentryDetachedWnd(owner, &marshaller);
        window->SetWindowIcon();
        auto* view = new CZentryWebView(window);
        document.AddView(view);
        view->SetWebSheet(sheet.get());
        window->TakeView(view);
        if (details)
            view->Load(*details);
        sheets.push_back(std::move(sheet));
        return window;
    }
    static platform::Rect Geometry(const QWidget& window)
    {
        const QRect g = window.geometry();
        return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }

    testsupport::CGuiApplication app;
    testsupport::AnsweringPrompter prompter;
    testsupport::FakeWorkbookServices services;
    CZentryDoc document;
    CMwiMarshaller marshaller{nullptr};
    COwnerFrame owner;
    std::vector<std::unique_ptr<CWebSheet>> sheets;
};

TEST_F(ZentryDetachedWndTest, OpensBesideItsTabFirstAndWhereItLastStoodAfterwards)
{
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    CZentryDetachedWnd* window = Detach(L"Rates");
    auto* view = window->GetDetachableView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsDetached());
    EXPECT_FALSE(view->IsPositionSet());
    EXPECT_EQ(window->GetOwnerFrame(), &owner);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // The old view's client area, 30 pixels right and down.
    window->PlaceWindow(platform::Rect{130, 160, 530, 460});
    window->UpdateFrameTitle();
    window->show();
    EXPECT_EQ(Geometry(*window), (platform::Rect{130, 160, 530, 460}));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Rates"));
    dynamic_cast<CZentryWebView*>(window->GetView())
        ->GetBrowser()
        ->setHtml("<h2>Overnight rates</h2><table><tr><td>EUR</td><td>3.15</td></tr>"
                  "<tr><td>USD</td><td>4.33</td></tr></table>");
    testsupport::GrabToPng(*window, "detached_window");

    // Moved, then closed: the view goes back with its place and screen.
    window->setGeometry(220, 140, 300, 200);
    QPointer<CZentryDetachedWnd> closing(window);
    window->close();
    testsupport::ProcessEvents();
    EXPECT_TRUE(closing.isNull());
    ASSERT_EQ(owner.reattached, std::vector<std::wstring>{L"Rates"});
    CZentryDetachableView stored;
    stored.Load(owner.details);
    EXPECT_FALSE(stored.IsDetached());
    EXPECT_TRUE(stored.IsPositionSet());
    EXPECT_EQ(stored.GetWindowPlacement().rcNormalPosition, (platform::Rect{220, 140, 520, 340}));
    EXPECT_EQ(stored.GetMonitor(), ScreenNameCrc(QGuiApplication::primaryScreen()->name().toStdWString()));

    // Detached again: back where it stood, not at the rectangle given.
    CZentryDetachedWnd* again = Detach(L"Rates", &owner.details);
    again->PlaceWindow(platform::Rect{130, 160, 530, 460});
    EXPECT_EQ(Geometry(*again), (platform::Rect{220, 140, 520, 340}));
    delete again;

    // A stored place that lies on no screen any more is not used.
    struct Case
    {
        const char* what;
        uint32_t monitor;
        platform::Rect place;
    };
    const Case cases[] = {
        {"on a screen that is gone, off the desktop", 0x12345678u, {-5000, -5000, -4700, -4800}},
        {"no screen, off the desktop", 0u, {20000, 20000, 20300, 20200}},
        {"its screen, but off it", stored.GetMonitor(), {-900, 10, -600, 210}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CZentryDetachedWnd* moved = Detach(L"Rates", &owner.details);
        auto* details = moved->GetDetachableView();
        platform::WINDOWPLACEMENT placement = details->GetWindowPlacement();
        placement.rcNormalPosition = c.place;
        details->SetWindowPlacement(placement);
        details->SetMonitor(c.monitor);
        moved->PlaceWindow(platform::Rect{130, 160, 530, 460});
        EXPECT_EQ(Geometry(*moved), (platform::Rect{130, 160, 530, 460}));
        delete moved;
    }
}

TEST_F(ZentryDetachedWndTest, MinimisingPutsTheViewBackAndMaximisingIsIgnored)
{
    owner.show();
    QPointer<CZentryDetachedWnd> window(Detach(L"Spreads"));
    window->PlaceWindow(platform::Rect{40, 40, 440, 340});
    window->show();
    window->setWindowState(Qt::WindowMaximized);
    testsupport::ProcessEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isMaximized());
    EXPECT_TRUE(owner.reattached.empty());

    window->setWindowState(Qt::WindowMinimized);
    testsupport::ProcessEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(owner.reattached, std::vector<std::wstring>{L"Spreads"});
}

TEST_F(ZentryDetachedWndTest, AFrameDestroyedFirstTakesItsWindowsWithoutBeingCalledBack)
{
    auto frame = std::make_unique<COwnerFrame>();
    auto* window = new CZentryDetachedWnd(*frame, &marshaller);
    auto* view = new CZentryWebView(window);
    window->TakeView(view);
    QPointer<CZentryDetachedWnd> held(window);
    frame.reset();
    EXPECT_TRUE(held.isNull());
}

TEST_F(ZentryDetachedWndTest, TwoWindowsRestoreTheirStackingBelowTheWindowsAboveThem)
{
    CPersistableStandIn standIn;
    standIn.show();
    owner.show();
    CZentryDetachedWnd* upper = Detach(L"Upper");
    CZentryDetachedWnd* lower = Detach(L"Lower");
    upper->show();
    lower->show();
    // From the top: the stand-in, the upper window, the lower one, the frame.
    for (QWidget* window : std::vector<QWidget*>{&owner, lower, upper, &standIn})
        marshaller.OnWindowActivated(window);
    upper->StorePosition();
    lower->StorePosition();
    EXPECT_EQ(upper->GetDetachableView()->GetPrevWindowId(), standIn.GetIdentifier());
    EXPECT_EQ(lower->GetDetachableView()->GetPrevWindowId(), upper->GetDetachableView()->GetUniqueId());

    // After a workspace load the windows come back in another order; the
    // lower window puts the upper one back below the stand-in first, then
    // goes below it. The frame, which neither names, stays on top.
    for (QWidget* window : std::vector<QWidget*>{&standIn, upper, &owner, lower})
        marshaller.OnWindowActivated(window);
    lower->RestoreZOrder();
    const std::vector<QWidget*> expected{&owner, &standIn, upper, lower};
    std::vector<QWidget*> order = marshaller.GetStackingOrder();
    order.resize(expected.size());
    EXPECT_EQ(order, expected);

    // A window with nothing above it goes to the top.
    upper->GetDetachableView()->SetPrevWindowId(GUID{});
    upper->RestoreZOrder();
    EXPECT_EQ(marshaller.GetStackingOrder().front(), upper);
    delete lower;
    delete upper;
}

TEST_F(ZentryDetachedWndTest, KeysAndCommandsTheViewLeavesReachTheWorkbookFrame)
{
    owner.show();
    CZentryDetachedWnd* window = Detach(L"Rates");
    EXPECT_TRUE(window->HasAccelerators(false));
    EXPECT_TRUE(window->HasAccelerators(true));
    window->show();
    QTest::keyClick(window->GetView(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(owner.commands, std::vector<uint32_t>{COwnerFrame::kNewWorkbook});
    EXPECT_TRUE(window->RouteCommand(COwnerFrame::kNewWorkbook));
    EXPECT_EQ(owner.commands.size(), 2u);
    EXPECT_FALSE(window->RouteCommand(1));
    delete window;
    EXPECT_EQ(owner.reattached, std::vector<std::wstring>{L"Rates"});
}

TEST_F(ZentryDetachedWndTest, AViewOnALinkChannelShowsItsChannelInTheTitle)
{
    auto* window = new CZentryDetachedWnd(owner, &marshaller);
    auto* view = new CLinkedView;
    window->TakeView(view);
    window->UpdateFrameTitle();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("[-] "));
    view->SetChannel(nsDynamicInstLink::CChannelId(3));
    window->UpdateFrameTitle();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("[3] "));
    delete window;
}
}
