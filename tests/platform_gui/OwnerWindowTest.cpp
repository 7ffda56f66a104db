// The owner a lower layer names by an untyped pointer: a live widget stands
// for its window, anything else for no owner; the message box prompter puts
// its box in front of that window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "platform/gui/MessageBoxPrompter.h"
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
