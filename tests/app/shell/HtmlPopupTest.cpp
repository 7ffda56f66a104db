// HTML pop-ups: the page fetched over http away from the window thread into
// the view with its title as the caption and its images, the page read in
// the charset it names, the requested size, links to the desktop's browser,
// and addresses other than http and https refused.

#include <chrono>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include <QElapsedTimer>
#include <QThreadPool>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/shell/HtmlPopupWnd.h"
#include "app/shell/MwiMarshaller.h"
#include "app/shell/WebPageLoad.h"
#include "platform/gui/QtText.h"
#include "tests/support/HttpFileServer.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/LoopbackPeer.h"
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
    // Lets the window thread run until the pop-up shows its page (or that it
    // could not be opened).
    static bool WaitForPage(CHtmlPopupWnd& popup, int limitMs = 30000)
    {
        QElapsedTimer waited;
        waited.start();
        while (popup.GetView()->IsLoading() && waited.elapsed() < limitMs)
        {
            testsupport::ProcessEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        testsupport::ProcessEvents();
        return !popup.GetView()->IsLoading();
    }
};

// Answers one request on the listener with the head and body given, on a
// thread of its own.
class OneAnswer
{
public:
    OneAnswer(testsupport::LoopbackListener& listener, std::string answer)
        : m_thread([&listener, answer = std::move(answer)] {
              testsupport::LoopbackPeer peer = listener.Accept();
              std::string request;
              while (peer.IsOpen() && request.find("\r\n\r\n") == std::string::npos && peer.Readable(10000))
              {
                  const std::vector<uint8_t> byte = peer.Receive(1);
                  if (byte.empty())
                      break;
                  request += static_cast<char>(byte[0]);
              }
              peer.Send(answer);
              peer.Close();
          })
    {
    }
    ~OneAnswer() { m_thread.join(); }

private:
    std::thread m_thread;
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
    ASSERT_TRUE(WaitForPage(*popup));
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

// A page's images are decoded within bounds: an image too large on its own
// is not shown, and once the page's images took their share the rest are
// not either; a small image still fits in what is left.
TEST_F(HtmlPopupTest, ThePageImagesAreDecodedWithinBounds)
{
    const auto write = [this](const char* name, const std::vector<uint8_t>& bytes) {
        Write(name, std::string(bytes.begin(), bytes.end()));
    };
    const std::vector<uint8_t> huge = testsupport::ZeroPng(5000, 5000, 2);
    std::string page = "<html><body>";
    for (int i = 0; i < 10; ++i)
    {
        const std::string name = "huge" + std::to_string(i) + ".png";
        write(name.c_str(), huge);
        page += "<img src=\"" + name + "\">";
    }
    // 2500 x 2500 pixels take 25 MB: two of them fit in a page, three do not.
    const std::vector<uint8_t> large = testsupport::ZeroPng(2500, 2500, 0);
    for (const char* name : {"a.png", "b.png", "c.png"})
    {
        write(name, large);
        page += std::string("<img src=\"") + name + "\">";
    }
    Write("dot.ppm", std::string(kImage, sizeof kImage - 1));
    Write("page.html", page + "<img src=\"dot.ppm\"></body></html>");
    testsupport::HttpFileServer server(folder.Path());
    auto* popup = new CHtmlPopupWnd(&marshaller, nullptr, gui::FromQString(QString::fromStdString(server.Url("page.html"))),
                                    30, 40, 640, 480);
    ASSERT_TRUE(WaitForPage(*popup));
    QTextDocument& document = *popup->GetView()->document();
    // A refused image shows the empty mark.
    const auto size = [&document](const char* name) {
        return document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().size();
    };
    const QSize none = CHtmlPopupView::MissingImage().size();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(size(("huge" + std::to_string(i) + ".png").c_str()), none) << i;
    EXPECT_EQ(size("a.png"), QSize(2500, 2500));
    EXPECT_EQ(size("b.png"), QSize(2500, 2500));
    EXPECT_EQ(size("c.png"), none);
    EXPECT_EQ(size("dot.ppm"), QSize(2, 2));
    popup->close();
    testsupport::ProcessEvents();
}

// Images the page holds itself (data: addresses) are decoded by the view
// within the page's bounds, never by the toolkit: a small one shows, one too
// large shows the empty mark. A source that was not fetched from the page's
// network is never read from the local disk: neither an absolute path its
// server does not have nor a file address (both show the empty mark, which
// keeps the text layout from loading them either).
TEST_F(HtmlPopupTest, ImagesInThePageAreBoundedAndLocalFilesAreNeverRead)
{
    const QByteArray small(kImage, sizeof kImage - 1);
    const std::vector<uint8_t> hugePng = testsupport::ZeroPng(5000, 5000, 2);
    const QByteArray huge(reinterpret_cast<const char*>(hugePng.data()), static_cast<qsizetype>(hugePng.size()));
    Write("secret.ppm", small.toStdString());
    const std::string secret = (folder.Path() / "secret.ppm").string();
    const std::string smallData = "data:image/x-portable-pixmap;base64," + small.toBase64().toStdString();
    const std::string hugeData = "data:image/png;base64," + huge.toBase64().toStdString();
    const std::string fileAddress = "file://" + secret;
    Write("page.html", "<html><body><p>Prices</p><img src=\"" + smallData + "\"><img src=\"" + hugeData +
                           "\"><img src=\"" + secret + "\"><img src=\"" + fileAddress + "\"></body></html>");
    testsupport::HttpFileServer server(folder.Path());
    auto* popup = new CHtmlPopupWnd(&marshaller, nullptr, gui::FromQString(QString::fromStdString(server.Url("page.html"))),
                                    30, 40, 640, 480);
    ASSERT_TRUE(WaitForPage(*popup));
    ASSERT_TRUE(popup->GetView()->toPlainText().contains("Prices"));
    QTextDocument& document = *popup->GetView()->document();
    const auto resource = [&document](const std::string& name) {
        return document.resource(QTextDocument::ImageResource, QUrl(QString::fromStdString(name)));
    };
    EXPECT_EQ(resource(smallData).value<QImage>().size(), QSize(2, 2));
    for (const std::string& refused : {hugeData, secret, fileAddress})
        EXPECT_EQ(resource(refused).value<QImage>(), CHtmlPopupView::MissingImage()) << refused.substr(0, 40);
    testsupport::GrabToPng(*popup, "html_popup_page_images");
    popup->close();
    testsupport::ProcessEvents();
}

TEST_F(HtmlPopupTest, TheWindowThreadRunsOnWhileThePageIsFetched)
{
    // The page's image lies on a server that takes the connection and never
    // answers: the window opens at once, saying it opens the page, and the
    // window thread keeps running meanwhile.
    auto hanging = std::make_unique<testsupport::LoopbackListener>();
    ASSERT_TRUE(hanging->IsOpen());
    Write("slow.html", "<html><head><title>Slow images</title></head><body><p>Prices</p><img src=\"http://127.0.0.1:" +
                           std::to_string(hanging->Port()) + "/never.png\"></body></html>");
    testsupport::HttpFileServer server(folder.Path());
    QElapsedTimer opening;
    opening.start();
    auto* popup = new CHtmlPopupWnd(&marshaller, nullptr, gui::FromQString(QString::fromStdString(server.Url("slow.html"))),
                                    30, 40, 0, 0);
    EXPECT_LT(opening.elapsed(), 2000);
    EXPECT_TRUE(popup->GetView()->IsLoading());
    EXPECT_EQ(popup->GetView()->toPlainText(), "Opening the page...");
    bool ticked = false;
    QTimer::singleShot(50, [&ticked] { ticked = true; });
    QElapsedTimer waiting;
    waiting.start();
    while (!ticked && waiting.elapsed() < 5000)
        testsupport::ProcessEvents();
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(popup->GetView()->IsLoading()) << "the image is still on its way";

    // The image's server goes: the page is shown without it.
    hanging.reset();
    ASSERT_TRUE(WaitForPage(*popup));
    EXPECT_EQ(popup->windowTitle(), "Slow images");
    EXPECT_TRUE(popup->GetView()->toPlainText().contains("Prices"));

    // A pop-up closed while its page is on its way hears nothing of it.
    auto* closed = new CHtmlPopupWnd(&marshaller, nullptr,
                                     gui::FromQString(QString::fromStdString(server.Url("slow.html"))), 30, 40, 0, 0);
    delete closed;
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 300)
        testsupport::ProcessEvents();
}

TEST_F(HtmlPopupTest, ClosingThePopupOrEndingTheProgramStopsItsDownloads)
{
    // The page's server takes the connection and never answers. The fetch
    // runs on the thread pool that the end of the program waits for; once
    // the pop-up closed, or the program ends, it lets go of the connection
    // and the pool is free long before the download's own limit (15 s).
    testsupport::LoopbackListener silent;
    ASSERT_TRUE(silent.IsOpen());
    const std::wstring address = L"http://127.0.0.1:" + std::to_wstring(silent.Port()) + L"/page";
    struct Case
    {
        const char* what;
        std::function<void(CHtmlPopupWnd*)> end;
    };
    const Case cases[] = {
        {"the pop-up closes", [](CHtmlPopupWnd* popup) { delete popup; }},
        {"the program ends", [](CHtmlPopupWnd*) { CWebPageLoad::StopAll(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* popup = new CHtmlPopupWnd(&marshaller, nullptr, address, 30, 40, 0, 0);
        testsupport::LoopbackPeer peer = silent.Accept();
        ASSERT_TRUE(peer.IsOpen());
        ASSERT_TRUE(popup->GetView()->IsLoading());
        // The request arrives and waits for its answer.
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos && peer.Readable(10000))
        {
            const std::vector<uint8_t> byte = peer.Receive(1, 100);
            if (byte.empty())
                break;
            request += static_cast<char>(byte[0]);
        }
        ASSERT_EQ(request.rfind("GET /page ", 0), 0u) << request;
        c.end(popup);
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
        // Nothing more, then the end of the connection.
        const bool ended = peer.Readable(5000) && peer.Receive(1, 100).empty();
        EXPECT_TRUE(ended) << "the connection was let go";
    }
    testsupport::ProcessEvents();
}

TEST_F(HtmlPopupTest, ThePageIsReadInTheCharsetItNames)
{
    // Served with its charset in the header only.
    testsupport::LoopbackListener listener;
    ASSERT_TRUE(listener.IsOpen());
    {
        OneAnswer answer(listener, "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=windows-1252\r\n\r\n"
                                   "<html><head><title>Caf\xE9</title></head><body>\x80 5</body></html>");
        auto* popup = new CHtmlPopupWnd(&marshaller, nullptr,
                                        L"http://127.0.0.1:" + std::to_wstring(listener.Port()) + L"/menu", 0, 0, 0, 0);
        ASSERT_TRUE(WaitForPage(*popup));
        EXPECT_EQ(popup->windowTitle(), QStringLiteral(u"Caf\u00e9"));
        EXPECT_EQ(popup->GetView()->toPlainText(), QStringLiteral(u"\u20ac 5"));
    }

    struct Case
    {
        const char* what;
        std::string contentType;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"header", "text/html; charset=ISO-8859-1", "caf\xE9 \x80", QStringLiteral(u"caf\u00e9 \u20ac")},
        {"quoted header", "text/html;charset=\"utf-8\"", "caf\xC3\xA9", QStringLiteral(u"caf\u00e9")},
        {"meta charset", "text/html", "<meta charset=\"windows-1252\">caf\xE9",
         QStringLiteral(u"<meta charset=\"windows-1252\">caf\u00e9")},
        {"meta http-equiv", "",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">\xE9",
         QStringLiteral(u"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">\u00e9")},
        {"the header before the meta element", "text/html; charset=utf-8", "<meta charset=latin1>\xC3\xA9",
         QStringLiteral(u"<meta charset=latin1>\u00e9")},
        {"none, valid UTF-8", "text/html", "\xC3\xA9t\xC3\xA9", QStringLiteral(u"\u00e9t\u00e9")},
        {"none, not UTF-8", "text/html", "\xE9t\xE9", QStringLiteral(u"\u00e9t\u00e9")},
        {"byte-order mark before all", "text/html; charset=windows-1252", "\xEF\xBB\xBF\xC3\xA9",
         QStringLiteral(u"\u00e9")},
        {"UTF-16 mark", "", QByteArray("\xFF\xFE\xE9\x00", 4), QStringLiteral(u"\u00e9")},
        {"unknown charset", "text/html; charset=no-such-thing", "\xC3\xA9", QStringLiteral(u"\u00e9")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeWebPage(c.bytes, c.contentType), c.text) << c.what;
}

TEST_F(HtmlPopupTest, ThePagesImagesAndStyleSheetsAreFoundOnce)
{
    const QUrl base(QStringLiteral("http://host/dir/page.html"));
    const QString html = QStringLiteral(
        "<link rel=\"stylesheet\" href=\"site.css\"><link rel=\"icon\" href=\"fav.ico\">"
        "<body background='back.png'><IMG alt=x SRC=/a.png><img src=\"https://other/b.png\">"
        "<img src=\"/a.png\"><a href=\"link.html\">x</a>");
    std::vector<QString> found;
    for (const QUrl& url : FindPageResources(html, base))
        found.push_back(url.toString());
    EXPECT_EQ(found, (std::vector<QString>{QStringLiteral("http://host/dir/site.css"),
                                           QStringLiteral("http://host/dir/back.png"),
                                           QStringLiteral("http://host/a.png"),
                                           QStringLiteral("https://other/b.png")}));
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
