// The web sheet's view: pages from a local http server, the sheet's current
// and home addresses, the view's own history, the set-page command and its
// refusal of anything but web pages, and what the view asks of its frame.

#include "grid/views/ZentryWebView.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/shell/HtmlPopupWnd.h"
#include "app/shell/WorkbookFrame.h"
#include "app/shell/ZentryDoc.h"
#include "grid/workbook/WebSheet.h"
#include "platform/gui/QtText.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/HttpFileServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/dialogs/EditDlg.h"

namespace
{
class WebViewTestFrame : public gui::CFrameWnd, public IWorkbookFrame, public IZentryWebViewFrame
{
public:
    WebViewTestFrame() { setAttribute(Qt::WA_DeleteOnClose, false); }
    gui::CDocTemplate* GetDocTemplate() const override { return nullptr; }
    void OnModeChanged(bool) override {}
    bool RefusesClose() const override { return false; }
    void AdaptMenu(int sheetKind) override { journal.push_back(L"menu " + std::to_wstring(sheetKind)); }
    void DetachHoverCell() override { journal.push_back(L"detach cell"); }

    std::vector<std::wstring> journal;
};

class ZentryWebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        Write("rates.html", "<html><head><title>Rates</title></head><body><h1>Overnight rates</h1>"
                            "<p><a href=\"spreads.html\">Spreads</a></p></body></html>");
        Write("spreads.html", "<html><body><h1>Calendar spreads</h1></body></html>");
        frame.resize(640, 400);
        view = new CZentryWebView(&frame);
        frame.setCentralWidget(view);
        frame.SetActiveView(view);
        document.AddView(view);
        view->SetWebSheet(&sheet);
    }
    void TearDown() override
    {
        frame.SetActiveView(nullptr);
        delete view;
    }

    void Write(const char* name, const std::string& text)
    {
        std::ofstream(folder.Path() / name, std::ios::binary) << text;
    }
    std::wstring Url(const char* name) const { return platform::FromUtf8(server.Url(name)); }
    // Lets the window thread run until the view's page is shown.
    bool WaitForPage(int limitMs = 30000)
    {
        QElapsedTimer waited;
        waited.start();
        while (view->IsLoading() && waited.elapsed() < limitMs)
        {
            testsupport::ProcessEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        testsupport::ProcessEvents();
        return !view->IsLoading();
    }
    QString Shown() const { return view->GetBrowser()->toPlainText(); }
    // Runs the set-page command, typing the text into its dialog and
    // pressing OK (or Cancel).
    void SetWebPage(const QString& text, bool ok = true)
    {
        QTimer::singleShot(0,
                           [text, ok]
                           {
                               auto* dialog = dynamic_cast<CEditDlg*>(QApplication::activeModalWidget());
                               ASSERT_NE(dialog, nullptr);
                               EXPECT_EQ(dialog->windowTitle(),
                                         QString::fromWCharArray(CZentryWebView::kSetWebPageTitle));
                               qobject_cast<QLineEdit*>(dialog->GetDlgItem(CEditDlg::kValueId))->setText(text);
                               qobject_cast<QPushButton*>(dialog->GetDlgItem(ok ? gui::IDOK : gui::IDCANCEL))->click();
                           });
        EXPECT_TRUE(view->OnCmdMsg(CZentryWebView::kSetWebPageCommand, nullptr));
    }
    bool Enabled(uint32_t command)
    {
        gui::CCmdUI ui(command);
        view->OnCmdMsg(command, &ui);
        return ui.m_enabled;
    }

    testsupport::CGuiApplication app;
    testsupport::TempDir folder;
    testsupport::HttpFileServer server{folder.Path()};
    testsupport::FakeWorkbookServices services;
    testsupport::AnsweringPrompter prompter;
    CZentryDoc document;
    CWebSheet sheet;
    WebViewTestFrame frame;
    CZentryWebView* view = nullptr;
};
} // namespace

TEST_F(ZentryWebViewTest, ShowsTheHomePageAndFollowsLinksWithItsOwnHistory)
{
    ASSERT_TRUE(sheet.SetHomeUrl(Url("rates.html")));
    frame.show();
    view->OnInitialUpdate();
    ASSERT_TRUE(WaitForPage());
    EXPECT_TRUE(Shown().contains("Overnight rates"));
    EXPECT_EQ(view->GetLocation(), Url("rates.html"));
    EXPECT_EQ(sheet.GetCurrentUrl(), Url("rates.html"));
    // The page's title leaves the frame's caption alone.
    EXPECT_NE(frame.windowTitle(), QStringLiteral("Rates"));
    testsupport::GrabToPng(frame, "web_sheet_view");

    // A link inside the page opens here: the current address follows it,
    // the home address stays.
    emit view->GetBrowser()->anchorClicked(QUrl("spreads.html"));
    ASSERT_TRUE(WaitForPage());
    EXPECT_TRUE(Shown().contains("Calendar spreads"));
    EXPECT_EQ(sheet.GetCurrentUrl(), Url("spreads.html"));
    EXPECT_EQ(sheet.GetHomeUrl(), Url("rates.html"));
    EXPECT_TRUE(Enabled(CZentryWebView::kBackCommand));
    EXPECT_FALSE(Enabled(CZentryWebView::kForwardCommand));

    struct Step
    {
        uint32_t command;
        const char* page;
        const char* text;
        bool back;
        bool forward;
    } steps[] = {
        {CZentryWebView::kBackCommand, "rates.html", "Overnight rates", false, true},
        {CZentryWebView::kForwardCommand, "spreads.html", "Calendar spreads", true, false},
        {CZentryWebView::kRefreshCommand, "spreads.html", "Calendar spreads", true, false},
        {CZentryWebView::kHomeCommand, "rates.html", "Overnight rates", true, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.command);
        EXPECT_TRUE(view->OnCmdMsg(step.command, nullptr));
        ASSERT_TRUE(WaitForPage());
        EXPECT_TRUE(Shown().contains(step.text));
        EXPECT_EQ(view->GetLocation(), Url(step.page));
        EXPECT_EQ(sheet.GetCurrentUrl(), Url(step.page));
        EXPECT_EQ(Enabled(CZentryWebView::kBackCommand), step.back);
        EXPECT_EQ(Enabled(CZentryWebView::kForwardCommand), step.forward);
    }

    // Stop drops the page under way and keeps the one shown.
    ASSERT_TRUE(view->Navigate(Url("spreads.html")));
    EXPECT_TRUE(Enabled(CZentryWebView::kStopCommand));
    EXPECT_TRUE(view->OnCmdMsg(CZentryWebView::kStopCommand, nullptr));
    EXPECT_FALSE(view->IsLoading());
    EXPECT_TRUE(Shown().contains("Overnight rates"));
    EXPECT_EQ(sheet.GetCurrentUrl(), Url("rates.html"));
}

TEST_F(ZentryWebViewTest, ShowsWebPagesOnly)
{
    Write("secret.txt", "not for a web sheet");
    const std::wstring fileUrl = L"file://" + platform::FromUtf8((folder.Path() / "secret.txt").string());
    for (const std::wstring& address : {fileUrl, std::wstring(L"ftp://127.0.0.1/x"), std::wstring(L"javascript:1")})
    {
        SCOPED_TRACE(platform::ToUtf8(address));
        EXPECT_FALSE(view->Navigate(address));
        EXPECT_EQ(view->GetLocation(), L"");
        EXPECT_EQ(sheet.GetCurrentUrl(), CWebSheet::kBlankPage);
    }
    emit view->GetBrowser()->anchorClicked(QUrl(QString::fromStdWString(fileUrl)));
    EXPECT_FALSE(view->IsLoading());
    EXPECT_EQ(view->GetLocation(), L"");

    // The set-page command refuses such an address with a message.
    SetWebPage(QString::fromStdWString(fileUrl));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, CZentryWebView::kOnlyWebPages);
    EXPECT_EQ(sheet.GetHomeUrl(), CWebSheet::kBlankPage);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(ZentryWebViewTest, SetWebPageSetsBothAddresses)
{
    EXPECT_FALSE(Enabled(CZentryWebView::kFileSaveCommand));
    SetWebPage(QString::fromStdWString(Url("spreads.html")), false);
    EXPECT_EQ(sheet.GetHomeUrl(), CWebSheet::kBlankPage);
    EXPECT_FALSE(document.IsModified());

    SetWebPage(QString::fromStdWString(Url("spreads.html")));
    ASSERT_TRUE(WaitForPage());
    EXPECT_TRUE(Shown().contains("Calendar spreads"));
    EXPECT_EQ(sheet.GetHomeUrl(), Url("spreads.html"));
    EXPECT_EQ(sheet.GetCurrentUrl(), Url("spreads.html"));
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(Enabled(CZentryWebView::kFileSaveCommand));

    // Nothing entered: the blank page.
    SetWebPage(QString());
    EXPECT_EQ(sheet.GetHomeUrl(), CWebSheet::kBlankPage);
    EXPECT_EQ(view->GetLocation(), CWebSheet::kBlankPage);
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(ZentryWebViewTest, TellsItsFrameWhenItBecomesActive)
{
    view->OnActivateView(true, view, view);
    view->OnActivateView(false, view, nullptr);
    EXPECT_TRUE(frame.journal.empty());
    view->OnActivateView(true, view, nullptr);
    EXPECT_EQ(frame.journal, (std::vector<std::wstring>{L"menu 1", L"detach cell"}));

    EXPECT_FALSE(view->CanEditTabLabel());
    document.SetViewModeFlag(true);
    EXPECT_TRUE(view->CanEditTabLabel());
    document.SetViewModeFlag(false);

    // Its details are kept under its sheet's name.
    sheet.SetName(L"Rates");
    EXPECT_EQ(view->GetPersistName(), L"Rates");
}
