// The help window: the program's help document shown at the section asked
// for, one window reused for every request, links within the help followed
// and web links handed to the desktop; what is no HTML file of this machine
// goes to the desktop's program for it.

#include <QScrollBar>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/shell/HelpWindow.h"
#include "platform/gui/QtText.h"
#include "platform/text/Text.h"
#include "tests/support/gui/FakeShellOpener.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
const std::wstring kShippedHelp = platform::FromUtf8(ZENTRY_SOURCE_DIR "/config/help/Zentry8.html");

struct HelpWindowTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    testsupport::FakeShellOpener opener;
    QWidget owner;

    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }
    void TearDown() override
    {
        delete CHelpWindow::Current();
        testsupport::ProcessEvents();
    }
};
}

TEST_F(HelpWindowTest, TheShippedHelpOpensAtTheSectionAskedForInOneWindow)
{
    CHelpWindow* window = CHelpWindow::ShowDocument(kShippedHelp + L"#login", &owner);
    ASSERT_NE(window, nullptr);
    testsupport::ProcessEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zentry8 Help"));
    EXPECT_EQ(window->source().fileName(), QStringLiteral("Zentry8.html"));
    EXPECT_EQ(window->source().fragment(), QStringLiteral("login"));
    // The README's first hour and the guide of the windows.
    const QString text = window->toPlainText();
    for (const char* part : {"A first hour with the example market", "Tools > Connect, the password secret",
                             "Trading > Join Chat Room...", "The windows and where to find them", "Order Management",
                             "Mass Order Entry", "Insert > Formula Sheet"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
    // The login section is scrolled to, below the first hour.
    EXPECT_GT(window->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(testsupport::GrabToPng(*window, "help_window").empty());

    // A later request moves the same window; a link within the help too.
    EXPECT_EQ(CHelpWindow::ShowDocument(kShippedHelp, &owner), window);
    EXPECT_TRUE(window->source().fragment().isEmpty());
    emit window->anchorClicked(QUrl(QStringLiteral("#windows")));
    EXPECT_EQ(window->source().fragment(), QStringLiteral("windows"));
    EXPECT_EQ(CHelpWindow::Current(), window);
    EXPECT_TRUE(opener.opened.empty());

    // A web link goes to the desktop's browser; other links are not followed.
    emit window->anchorClicked(QUrl(QStringLiteral("https://help.example/zentry")));
    emit window->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(opener.opened, std::vector<std::wstring>{L"https://help.example/zentry"});
    EXPECT_EQ(window->source().fileName(), QStringLiteral("Zentry8.html"));
}

TEST_F(HelpWindowTest, WhatIsNoHtmlFileHereGoesToTheDesktop)
{
    struct Case
    {
        std::wstring document;
        bool shell;
    } cases[] = {
        {kShippedHelp, false},
        {kShippedHelp + L"#windows", false},
        {platform::FromUtf8(ZENTRY_SOURCE_DIR "/README.md"), true},
        {platform::FromUtf8(ZENTRY_SOURCE_DIR "/config/help/Missing.html"), true},
        {L"https://help.example/zentry", true},
    };
    for (const Case& c : cases)
    {
        opener.opened.clear();
        EXPECT_EQ(OpenHelpDocument(c.document, &owner), 42);
        EXPECT_EQ(opener.opened.size(), c.shell ? 1u : 0u) << platform::ToUtf8(c.document);
        if (c.shell)
            EXPECT_EQ(opener.opened.front(), c.document);
    }
    opener.result = gui::SE_ERR_FNF;
    EXPECT_EQ(OpenHelpDocument(L"/no/such/help.html", &owner), gui::SE_ERR_FNF);
}
