// The multi-window frame: Ctrl+Tab through the activation order of the
// top-level windows, the main window kept on a frame, closing refused by a
// disabled window, the pop-ups closed with the last frame, and the exit
// command closing every frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/shell/MwiApplicationFrame.h"
#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "platform/windowing/Keyboard.h"
#include "platform/windowing/Prompter.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
class CTestPopup : public CZentryCtrlTabSupport<QWidget>, public CMwiTopLevelPopup
{
public:
    CTestPopup(CMwiMarshaller* marshaller, const QString& title)
        : CZentryCtrlTabSupport<QWidget>(marshaller), CMwiTopLevelPopup(marshaller, this)
    {
        setWindowTitle(title);
        setAttribute(Qt::WA_DeleteOnClose);
        resize(200, 120);
    }
    void OnEnable(bool enable) override { EnableMainWindow(enable); }
};

// Refuses to close while the window it waits for is shown; a close it
// accepts takes it out of the set at once, as a window destroyed by its
// close would leave.
class CWaitingPopup : public CTestPopup
{
public:
    using CTestPopup::CTestPopup;
    QPointer<QWidget> waitsFor;
    int asked = 0;

protected:
    void OnClose(QCloseEvent* event) override
    {
        ++asked;
        if (waitsFor && waitsFor->isVisible())
        {
            event->ignore();
            return;
        }
        CTestPopup::OnClose(event);
        AttachTo(nullptr);
    }
};

class CRefusingFrame : public CMwiApplicationFrame
{
public:
    using CMwiApplicationFrame::CMwiApplicationFrame;
    bool refuse = false;

protected:
    void OnClose(QCloseEvent* event) override
    {
        if (refuse)
            event->ignore();
        else
            CMwiApplicationFrame::OnClose(event);
    }
};

struct MwiTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    testsupport::AnsweringPrompter prompter;
    CMwiMarshaller marshaller{nullptr};

    void SetUp() override { platform::SetModifierKeyState(false, false, false); }
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (dynamic_cast<CMwiApplicationFrame*>(window) || dynamic_cast<CTestPopup*>(window))
                delete window;
        testsupport::ProcessEvents();
        CMwiMarshaller::ClearLeaving();
        platform::SetModifierKeyState(false, false, false);
    }

    static void Activate(QWidget* window)
    {
        window->activateWindow();
        testsupport::ProcessEvents();
    }
    QWidget* Active() const { return marshaller.GetLastActivated(); }
    void CtrlTab(bool shift = false)
    {
        QTest::keyPress(Active(), Qt::Key_Tab,
                        shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        testsupport::ProcessEvents();
    }
    void ReleaseCtrl()
    {
        QTest::keyRelease(Active(), Qt::Key_Control, Qt::ControlModifier);
        testsupport::ProcessEvents();
    }
};

std::string Titles(const std::deque<QWidget*>& order)
{
    std::string titles;
    for (QWidget* window : order)
        titles += window ? window->windowTitle().toStdString() : std::string("-");
    return titles;
}
}

TEST_F(MwiTest, CtrlTabSequences)
{
    struct Case
    {
        const char* name;
        std::string keys;      // t Ctrl+Tab, s Ctrl+Shift+Tab, r release Ctrl
        const char* minimised; // windows minimised before the keys
        const char* order;     // the order afterwards, front first
        const char* active;
    };
    const Case cases[] = {
        {"one step", "tr", "", "CDBA", "C"},
        {"three steps commit only the window reached", "tttr", "", "ADCB", "A"},
        {"four steps wrap to the start", "ttttr", "", "DCBA", "D"},
        {"shift from the front wraps to the back", "sr", "", "ADCB", "A"},
        {"shift twice", "ssr", "", "BDCA", "B"},
        {"a minimised window is skipped", "tr", "C", "BDCA", "B"},
        {"a minimised window is skipped backwards", "sr", "A", "BDCA", "B"},
        {"no order change before the key-up", "tt", "", "DCBA", "B"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<CTestPopup>> windows;
        for (const char* title : {"A", "B", "C", "D"})
        {
            windows.push_back(std::make_unique<CTestPopup>(&marshaller, title));
            windows.back()->show();
        }
        for (auto& window : windows)
            Activate(window.get());
        ASSERT_EQ(Titles(marshaller.GetActivationOrder()), "DCBA");
        for (const char* m = c.minimised; *m; ++m)
            windows[*m - 'A']->showMinimized();
        testsupport::ProcessEvents();
        for (char key : c.keys)
            if (key == 'r')
                ReleaseCtrl();
            else
                CtrlTab(key == 's');
        EXPECT_EQ(Titles(marshaller.GetActivationOrder()), c.order);
        ASSERT_TRUE(Active());
        EXPECT_EQ(Active()->windowTitle().toStdString(), c.active);
        EXPECT_EQ(QApplication::activeWindow(), Active());
        if (c.keys.back() != 'r')
            ReleaseCtrl();
        EXPECT_FALSE(CMwiMarshaller::IsCycling());
    }
}

TEST_F(MwiTest, OneCyclableWindowKeepsTheFocus)
{
    CTestPopup only(&marshaller, "A");
    CTestPopup hidden(&marshaller, "B");
    only.show();
    Activate(&only);
    CtrlTab();
    ReleaseCtrl();
    EXPECT_EQ(Active(), &only);
    EXPECT_EQ(Titles(marshaller.GetActivationOrder()), "AB");
}

TEST_F(MwiTest, OrderMovesAgainAfterAFrameCloses)
{
    auto* one = new CMwiApplicationFrame(&marshaller);
    auto* two = new CMwiApplicationFrame(&marshaller);
    one->setWindowTitle("1");
    two->setWindowTitle("2");
    CTestPopup popup(&marshaller, "P");
    for (QWidget* window : {static_cast<QWidget*>(one), static_cast<QWidget*>(two), static_cast<QWidget*>(&popup)})
    {
        window->show();
        Activate(window);
    }
    ASSERT_EQ(Titles(marshaller.GetActivationOrder()), "P21");
    EXPECT_EQ(marshaller.GetMainWindow(), two);

    ASSERT_TRUE(two->close());
    testsupport::ProcessEvents();
    EXPECT_EQ(marshaller.GetMainWindow(), one);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_FALSE(CMwiMarshaller::IsLeaving());
    Activate(one);
    EXPECT_EQ(Titles(marshaller.GetActivationOrder()), "1P");
    CtrlTab();
    ReleaseCtrl();
    EXPECT_EQ(Titles(marshaller.GetActivationOrder()), "P1");
}

TEST_F(MwiTest, ACycleThatLostItsKeyUpEndsAtTheNextActivation)
{
    CTestPopup a(&marshaller, "A"), b(&marshaller, "B"), c(&marshaller, "C");
    for (QWidget* window : {static_cast<QWidget*>(&a), static_cast<QWidget*>(&b), static_cast<QWidget*>(&c)})
    {
        window->show();
        Activate(window);
    }
    CtrlTab();
    ASSERT_TRUE(CMwiMarshaller::IsCycling());
    // Ctrl went up where no window of the program saw it; then a click.
    platform::SetModifierKeyState(false, false, false);
    Activate(&a);
    EXPECT_FALSE(CMwiMarshaller::IsCycling());
    EXPECT_EQ(Titles(marshaller.GetActivationOrder()), "ACB");
}

TEST_F(MwiTest, LastFrameClosesThePopupsOrIsRefusedByADisabledOne)
{
    auto* frame = new CMwiApplicationFrame(&marshaller);
    frame->setWindowTitle("Book");
    frame->show();
    QPointer<CTestPopup> popup = new CTestPopup(&marshaller, "Ticker");
    popup->show();
    popup->setEnabled(false);

    EXPECT_FALSE(frame->close());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"You must close the 'Ticker' window before you can close this application.");
    EXPECT_EQ(prompter.asked[0].owner, frame);
    EXPECT_TRUE(marshaller.HasFrame(frame));
    EXPECT_EQ(marshaller.GetMainWindow(), frame);

    popup->setEnabled(true);
    EXPECT_TRUE(frame->close());
    testsupport::ProcessEvents();
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(marshaller.GetFrameCount(), 0u);
    EXPECT_EQ(marshaller.GetPopupCount(), 0u);
    EXPECT_EQ(marshaller.GetMainWindow(), nullptr);
}

// A workspace load closes the last frame to open its own: the close is no
// exit, the pop-ups stay open, and one the frame owned outlives it where it
// stood, until the frame the load opens takes it.
TEST_F(MwiTest, TheLastFrameAWorkspaceReplacesLeavesThePopupsAndIsNoExit)
{
    struct ReplacingModule : IMwiModule
    {
        int exitChecks = 0;
        bool QueryExit() override { return ++exitChecks > 0; }
        void ClearExitRequested() override {}
        bool IsSingleFrameMode() const override { return true; }
        bool IsReplacingFrames() const override { return true; }
    } module;
    CMwiMarshaller replacing(&module);
    QPointer<CMwiApplicationFrame> frame = new CMwiApplicationFrame(&replacing);
    frame->setGeometry(40, 40, 500, 400);
    frame->show();
    QPointer<CTestPopup> owned = new CTestPopup(&replacing, "Basket");
    owned->setParent(frame, Qt::Window);
    owned->setGeometry(140, 180, 240, 160);
    owned->show();
    QPointer<CTestPopup> free = new CTestPopup(&replacing, "Ticker");
    free->show();
    testsupport::ProcessEvents();

    EXPECT_TRUE(frame->close());
    testsupport::ProcessEvents();
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(module.exitChecks, 0);
    EXPECT_EQ(replacing.GetFrameCount(), 0u);
    EXPECT_EQ(replacing.GetMainWindow(), nullptr);
    EXPECT_EQ(replacing.GetPopupCount(), 2u);
    ASSERT_FALSE(owned.isNull());
    ASSERT_FALSE(free.isNull());
    EXPECT_TRUE(owned->isVisible());
    EXPECT_TRUE(free->isVisible());
    EXPECT_EQ(owned->parentWidget(), nullptr);
    EXPECT_EQ(owned->geometry(), QRect(140, 180, 240, 160));

    // The frame the load opens takes it, where it stands; the pop-up that
    // was nobody's stays so.
    auto* next = new CMwiApplicationFrame(&replacing);
    next->show();
    replacing.HandReleasedPopupsTo(next);
    EXPECT_EQ(owned->parentWidget(), next);
    EXPECT_TRUE(owned->isVisible());
    EXPECT_EQ(owned->geometry(), QRect(140, 180, 240, 160));
    EXPECT_EQ(free->parentWidget(), nullptr);
    delete owned;
    delete free;
}

// A dialog pop-up that the toolkit centred over its frame (the program never
// placed it) stays where it stands through the load: neither the release nor
// the new frame's taking it centres it again over another window.
TEST_F(MwiTest, AnUnplacedShownDialogAReplacedFrameOwnedStaysWhereItStands)
{
    struct ReplacingModule : IMwiModule
    {
        bool QueryExit() override { return true; }
        void ClearExitRequested() override {}
        bool IsSingleFrameMode() const override { return true; }
        bool IsReplacingFrames() const override { return true; }
    } module;
    struct CDialogPopup : QDialog, CMwiTopLevelPopup
    {
        CDialogPopup(CMwiMarshaller* marshaller, QWidget* owner)
            : QDialog(owner), CMwiTopLevelPopup(marshaller, this)
        {
            resize(200, 120);
        }
        void OnEnable(bool enable) override { setEnabled(enable); }
    };
    CMwiMarshaller replacing(&module);
    QPointer<CMwiApplicationFrame> frame = new CMwiApplicationFrame(&replacing);
    frame->setGeometry(40, 40, 500, 400);
    frame->show();
    QPointer<CDialogPopup> owned = new CDialogPopup(&replacing, frame);
    owned->show();
    testsupport::ProcessEvents();
    ASSERT_FALSE(owned->testAttribute(Qt::WA_Moved));
    const QRect stood = owned->geometry();

    EXPECT_TRUE(frame->close());
    testsupport::ProcessEvents();
    ASSERT_FALSE(owned.isNull());
    EXPECT_EQ(owned->parentWidget(), nullptr);
    EXPECT_TRUE(owned->isVisible());
    EXPECT_EQ(owned->geometry(), stood);

    auto* next = new CMwiApplicationFrame(&replacing);
    next->setGeometry(600, 300, 400, 300);
    next->show();
    replacing.HandReleasedPopupsTo(next);
    testsupport::ProcessEvents();
    EXPECT_EQ(owned->parentWidget(), next);
    EXPECT_TRUE(owned->isVisible());
    EXPECT_EQ(owned->geometry(), stood);
    EXPECT_FALSE(owned->testAttribute(Qt::WA_Moved));
    delete owned;
    delete next;
}

TEST_F(MwiTest, APopupThatRefusedIsAskedAgainAfterAnotherClosed)
{
    // The pop-ups are walked in the set's order: the first refuses while the
    // second is open; once the second closed, the walk starts again and the
    // first closes too.
    QPointer<CWaitingPopup> one = new CWaitingPopup(&marshaller, "One");
    QPointer<CWaitingPopup> two = new CWaitingPopup(&marshaller, "Two");
    CWaitingPopup* first = std::less<CMwiTopLevelPopup*>()(one.data(), two.data()) ? one.data() : two.data();
    CWaitingPopup* second = first == one.data() ? two.data() : one.data();
    first->waitsFor = second;
    one->show();
    two->show();
    marshaller.CloseAllPopups();
    testsupport::ProcessEvents();
    EXPECT_TRUE(one.isNull());
    EXPECT_TRUE(two.isNull());
    EXPECT_EQ(marshaller.GetPopupCount(), 0u);

    // One that keeps refusing stays, asked once each walk.
    QPointer<CWaitingPopup> stubborn = new CWaitingPopup(&marshaller, "Stubborn");
    QWidget keeper;
    keeper.show();
    stubborn->waitsFor = &keeper;
    stubborn->show();
    marshaller.CloseAllPopups();
    EXPECT_FALSE(stubborn.isNull());
    EXPECT_EQ(stubborn->asked, 1);
    stubborn->waitsFor = nullptr;
}

TEST_F(MwiTest, TheFramesCloseProcedureMayRefuseTheClose)
{
    auto* frame = new CMwiApplicationFrame(&marshaller);
    frame->show();
    int asked = 0;
    frame->SetCloseProc([&asked](gui::CFrameWnd&) { return ++asked > 1; });
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(marshaller.HasFrame(frame));
    EXPECT_EQ(marshaller.GetMainWindow(), frame);
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(marshaller.GetFrameCount(), 0u);
}

TEST_F(MwiTest, ExitCommandClosesEveryFrameOrStopsAtARefusal)
{
    auto* one = new CRefusingFrame(&marshaller);
    auto* two = new CRefusingFrame(&marshaller);
    one->setWindowTitle("One");
    two->setWindowTitle("Two");
    one->show();
    two->show();

    one->setEnabled(false);
    EXPECT_FALSE(marshaller.CloseAllFrames());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text,
              L"You must close the dialog box over the window\n'One' before you can close this application.");
    one->setEnabled(true);

    one->refuse = two->refuse = true;
    EXPECT_FALSE(marshaller.CloseAllFrames());
    EXPECT_EQ(marshaller.GetFrameCount(), 2u);
    EXPECT_NE(marshaller.GetMainWindow(), nullptr);

    one->refuse = two->refuse = false;
    EXPECT_TRUE(marshaller.CloseAllFrames());
    EXPECT_EQ(marshaller.GetFrameCount(), 0u);
    EXPECT_EQ(marshaller.GetMainWindow(), nullptr);
}

TEST_F(MwiTest, PopupTitleAndFreedom)
{
    CTestPopup popup(&marshaller, "Deals");
    EXPECT_EQ(GetPopupTitle(popup), L"Deals");
    EXPECT_TRUE(IsPopupEnabled(popup));
    struct CBare : CMwiTopLevelPopup
    {
        void OnEnable(bool) override {}
    } bare;
    EXPECT_EQ(GetPopupTitle(bare), L"another window");
    EXPECT_TRUE(IsPopupEnabled(bare));
    bare.AttachTo(&marshaller);
    EXPECT_TRUE(marshaller.HasPopup(&bare));
    bare.AttachTo(nullptr);
    EXPECT_FALSE(marshaller.HasPopup(&bare));
}
