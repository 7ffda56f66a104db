// A caller's command waits for the program: none runs, and none is taken,
// while a modal dialog is open, even though such a dialog leaves the main
// window enabled.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include "grid/dde/DDEServer.h"
#include "grid/dde/LinksModule.h"
#include "tests/support/FakeLinkBus.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
TEST(LinksModule, NoCommandRunsOrIsTakenWhileADialogIsOpen)
{
    testsupport::EnsureGuiApplication();
    QWidget main;
    main.show();
    EXPECT_TRUE(CLinksModule::TakesCommands(&main));
    EXPECT_FALSE(CLinksModule::TakesCommands(nullptr));
    main.setEnabled(false);
    EXPECT_FALSE(CLinksModule::TakesCommands(&main));
    main.setEnabled(true);

    CFakeLinkNetwork network;
    CFakeLinkBus bus(network, ":1.1");
    CFakeLinkBus caller(network, ":1.2");
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop(clock);
    CDDEServer server;
    server.SetBus(&bus);
    server.SetLoop(&loop);
    server.SetServiceNameOverride(L"Zentry8");
    // The first command shows a modal box, as opening a bad workbook does;
    // while it is open the caller sends another.
    std::vector<std::wstring> commands;
    bool secondTaken = true;
    std::wstring secondRefusal;
    server.SetCommandHandler(
        [&](const std::wstring& command) {
            commands.push_back(command);
            if (commands.size() == 1)
            {
                QDialog box(&main);
                box.setModal(true);
                QTimer::singleShot(0, &box, [&] {
                    secondTaken = caller.CallExecute(L"Zentry8", L"[open(\"/tmp/second.ru8\")]");
                    secondRefusal = caller.lastRefusal;
                    loop.Pump();
                    box.reject();
                });
                box.exec();
            }
            return true;
        },
        [&main] { return CLinksModule::TakesCommands(&main); });
    ASSERT_TRUE(server.Start());

    ASSERT_TRUE(caller.CallExecute(L"Zentry8", L"[open(\"/tmp/bad.ru8\")]"));
    loop.Pump();
    EXPECT_FALSE(secondTaken);
    EXPECT_EQ(L"The program is busy: a dialog is open.", secondRefusal);
    EXPECT_EQ(std::vector<std::wstring>{L"[open(\"/tmp/bad.ru8\")]"}, commands);

    // With the box closed the program takes commands again.
    EXPECT_TRUE(caller.CallExecute(L"Zentry8", L"[open(\"/tmp/third.ru8\")]"));
    loop.Pump();
    EXPECT_EQ(2u, commands.size());
}
}
