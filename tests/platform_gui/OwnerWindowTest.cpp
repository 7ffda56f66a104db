// The owner a lower layer names by an untyped pointer: a live widget stands
// for its window, anything else for no owner; the message box prompter puts
// its box in front of that window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/gui/MessageBoxPrompter.h"
#include "platform/gui/ModalLoops.h"
#include "platform/gui/OwnerWindow.h"
#include "tests/support/gui/GuiTest.h"

TEST(OwnerWindow, OnlyALiveWidgetIsAnOwnerAndAControlStandsForItsWindow)
{
    testsupport::EnsureGuiApplication();
    QDialog dialog;
    auto* control = new QLabel(QStringLiteral("name"), &dialog);
    int notAWidget = 0;
    QObject plainObject;
    auto* gone = new QDialog;
    const void* goneAddress = gone;
    delete gone;
    struct Case
    {
        const char* name;
        const void* owner;
        QWidget* window;
    };
    const Case cases[] = {
        {"the dialog", &dialog, &dialog},
        {"its control", control, &dialog},
        {"no owner", nullptr, nullptr},
        {"not a widget", &notAWidget, nullptr},
        {"an object that is no widget", &plainObject, nullptr},
        {"a widget gone", goneAddress, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::OwnerWindowOf(c.owner), c.window) << c.name;
}

TEST(OwnerWindow, TheMessageBoxStandsInFrontOfItsOwnersWindow)
{
    testsupport::EnsureGuiApplication();
    QDialog dialog;
    auto* control = new QLabel(QStringLiteral("name"), &dialog);
    dialog.show();
    int notAWidget = 0;
    gui::CMessageBoxPrompter prompter;
    for (const auto& [owner, expected] : {std::pair<void*, QWidget*>{control, &dialog}, {&notAWidget, nullptr}})
    {
        QWidget* parent = &dialog;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            seen = box != nullptr;
            parent = box ? box->parentWidget() : &dialog;
            if (box)
                box->accept();
        });
        platform::MessageBoxRequest request;
        request.text = L"Please enter a name for the account.";
        request.owner = owner;
        prompter.Prompt(request);
        EXPECT_TRUE(seen);
        EXPECT_EQ(parent, expected);
    }
}

// A modal dialog or box opened over a window stays above it, whether or not
// it was given that window as its parent and whatever that window's
// stacking: the window manager learns whose dialog it is (its transient
// parent), and the dialog of an always-on-top window is always on top too.
TEST(OwnerWindow, AModalDialogStaysAboveTheWindowItOpensOver)
{
    testsupport::EnsureGuiApplication();
    struct Case
    {
        const char* name;
        bool ownerOnTop;
        bool parented;
        bool messageBox;
    };
    const Case cases[] = {
        {"dialog without a parent over an always-on-top window", true, false, false},
        {"dialog without a parent over a plain window", false, false, false},
        {"dialog parented to an always-on-top window", true, true, false},
        {"message box without an owner over an always-on-top window", true, false, true},
    };
    for (const Case& c : cases)
    {
        QWidget owner;
        owner.setWindowFlag(Qt::WindowStaysOnTopHint, c.ownerOnTop);
        owner.show();
        owner.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner)) << c.name;
        QDialog dialog(c.parented ? &owner : nullptr);
        bool seen = false;
        QWindow* transientParent = nullptr;
        bool onTop = false;
        QTimer::singleShot(0, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            seen = shown != nullptr;
            if (!shown)
                return;
            transientParent = shown->windowHandle() ? shown->windowHandle()->transientParent() : nullptr;
            onTop = shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        if (c.messageBox)
        {
            gui::CMessageBoxPrompter prompter;
            platform::MessageBoxRequest request;
            request.text = L"Saved.";
            request.flags = platform::MB_OK;
            prompter.Prompt(request);
        }
        else
            gui::ExecModal(dialog);
        ASSERT_TRUE(seen) << c.name;
        EXPECT_EQ(transientParent, owner.windowHandle()) << c.name;
        EXPECT_EQ(onTop, c.ownerOnTop) << c.name;
    }
}
