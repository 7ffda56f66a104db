// HTML pop-ups: the page fetched over http into the view with its title as
// the caption and its images, the requested size, links to the desktop's
// browser, and addresses other than http and https refused.

#include <fstream>

#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/shell/HtmlPopupWnd.h"
#include "app/shell/MwiMarshaller.h"
#include "platform/gui/QtText.h"
#include "tests/support/HttpFileServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/FakeShellOpener.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
struct HtmlPopupTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    testsupport::TempDir folder;
    CMwiMarshaller marshaller{nullptr};

    ~HtmlPopupTest() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (dynamic_cast<CHtmlPopupWnd*>(window))
                delete window;
    }
    void Write(const char* name, const std::string& text)
    {
        std::ofstream(folder.Path() / name, std::ios::binary) << text;
    }
    CHtmlPopupWnd* Launch(const std::string& url, int width, int height)
    {
        CHtmlPopupWnd::CLauncher::CMyFactory factory;
        auto launcher = factory.CreateLauncher();
        const auto before = QApplication::topLevelWidgets();
        EXPECT_TRUE(launcher->Launch(nullptr, gui::FromQString(QString::fromStdString(url)), 30, 40, width, height));
        for (QWidget* window : QApplication::topLevelWidgets())
            if (!before.contains(window))
                if (auto* popup = dynamic_cast<CHtmlPopupWnd*>(window))
                    return popup;
        return nullptr;
    }
};

// A 2x2 red image.
const char kImage[] = "P6\n2 2\n255\n\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00";
}

TEST_F(HtmlPopupTest, ShowsThePageWithItsTitleAndImages)
{
    Write("page.html", "<html><head><title>Market notice</title></head><body><h1>Open at 8:00</h1>"
                       "<img src=\"dot.ppm\"><a href=\"http://127.0.0.1:1/more.html\">more</a></body></html>");
    Write("dot.ppm", std::string(kImage, sizeof kImage - 1));
    testsupport::HttpFileServer server(folder.Path());
    auto* popup = new CHtmlPopupWnd(&marshaller, nullptr, gui::FromQString(QString::fromStdString(server.Url("page.html"))),
                                    30, 40, 640, 480);
    EXPECT_EQ(popup->windowTitle(), "Market notice");
    EXPECT_TRUE(popup->GetView()->toPlainText().contains("Open at 8:00"));
    const QVariant image =
        popup->GetView()->document()->resource(QTextDocument::ImageResource, QUrl("dot.ppm"));
    EXPECT_EQ(image.value<QImage>().size(), QSize(2, 2));
    EXPECT_EQ(popup->size(), QSize(640, 480));
    EXPECT_EQ(popup->pos(), QPoint(30, 40));
    EXPECT_TRUE(marshaller.HasPopup(popup));
    EXPECT_EQ(marshaller.GetActivationOrder().front(), popup);
    testsupport::ProcessEvents();
    testsupport::GrabToPng(*popup, "html_popup");

    testsupport::FakeShellOpener opener;
    emit popup->GetView()->anchorClicked(QUrl("http://127.0.0.1:1/more.html"));
    emit popup->GetView()->anchorClicked(QUrl("file:///etc/passwd"));
    EXPECT_EQ(opener.opened, std::vector<std::wstring>{L"http://127.0.0.1:1/more.html"});
    EXPECT_EQ(popup->GetView()->GetLocation(), gui::FromQString(QString::fromStdString(server.Url("page.html"))));

    popup->close();
    testsupport::ProcessEvents();
    EXPECT_EQ(marshaller.GetPopupCount(), 0u);
}

TEST_F(HtmlPopupTest, OnlyWebAddressesAreFetched)
{
    Write("secret.html", "<html><body>secret</body></html>");
    const std::string local = "file://" + (folder.Path() / "secret.html").string();
    for (const std::string& url : {local, std::string("ftp://127.0.0.1/x"), std::string("javascript:alert(1)")})
    {
        CHtmlPopupWnd* popup = Launch(url, 0, 0);
        ASSERT_TRUE(popup);
        EXPECT_FALSE(popup->GetView()->toPlainText().contains("secret")) << url;
        EXPECT_EQ(popup->GetView()->toPlainText(), "Only http and https pages can be shown.");
        // The caption keeps the address; no size was asked for.
        EXPECT_EQ(popup->windowTitle().toStdString(), url);
    }
    EXPECT_TRUE(IsWebPageAddress(L"https://example.org/a"));
    EXPECT_FALSE(IsWebPageAddress(L"http://"));
    EXPECT_FALSE(IsWebPageAddress(L"HTTPX://a"));
}
