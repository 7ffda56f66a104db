#include "app/shell/HtmlPopupWnd.h"

#include <QEvent>
#include <QImage>
#include <QTextDocument>
#include <QUrl>

#include <stdexcept>

#include "app/shell/ModuleServices.h"
#include "platform/proxy/Download.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/gui/ShellOpen.h"

bool IsWebPageAddress(const std::wstring& url)
{
    const QUrl parsed(gui::ToQString(url), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty() && (scheme == "http" || scheme == "https");
}

namespace
{
bool Fetch(const QUrl& url, std::vector<uint8_t>& bytes)
{
    static platform::DownloadLibrary library;
    return library.IsLoaded() && IsWebPageAddress(gui::FromQString(url.toString())) &&
           platform::DownloadToMemory(url.toString(QUrl::FullyEncoded).toStdString(), bytes) == platform::kDownloadOk;
}
}

CHtmlPopupView::CHtmlPopupView(QWidget* parent) : QTextBrowser(parent)
{
    // Links go to the desktop's browser, never into this view.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& link) {
        const std::wstring target = gui::FromQString(link.toString());
        if (IsWebPageAddress(target))
            gui::ShellOpen(target);
    });
}

bool CHtmlPopupView::Navigate(const std::wstring& url)
{
    m_location = url;
    std::vector<uint8_t> bytes;
    if (!IsWebPageAddress(url))
    {
        setPlainText(QStringLiteral("Only http and https pages can be shown."));
        return false;
    }
    const QUrl address(gui::ToQString(url));
    if (!Fetch(address, bytes))
    {
        setPlainText(QStringLiteral("The page could not be opened."));
        return false;
    }
    document()->setBaseUrl(address);
    setHtml(QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    // The page's title replaces the address in the frame's caption.
    const QString title = documentTitle();
    if (!title.isEmpty())
        window()->setWindowTitle(title);
    return true;
}

QVariant CHtmlPopupView::loadResource(int type, const QUrl& name)
{
    // Images and style sheets come over http and https only.
    const QUrl absolute = document()->baseUrl().resolved(name);
    std::vector<uint8_t> bytes;
    if (!Fetch(absolute, bytes))
        return {};
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    if (type == QTextDocument::ImageResource)
        return QImage::fromData(data);
    return data;
}

void CHtmlPopupView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        OnEnable(isEnabled());
    QTextBrowser::changeEvent(event);
}

std::unique_ptr<CWebPagePopupLauncher> CHtmlPopupWnd::CLauncher::CMyFactory::CreateLauncher()
{
    return std::make_unique<CLauncher>();
}

bool CHtmlPopupWnd::CLauncher::Launch(QWidget* parent, const std::wstring& url, int x, int y, int width, int height)
{
    // The module's marshaller orders the window with the others; without a
    // module it stands alone.
    CMwiMarshaller* marshaller = nullptr;
    try
    {
        marshaller = CModuleServices::Instance().windowMarshaller;
    }
    catch (const std::logic_error&)
    {
    }
    new CHtmlPopupWnd(marshaller, parent, url, x, y, width, height);
    return true;
}

CHtmlPopupWnd::CHtmlPopupWnd(CMwiMarshaller* marshaller, QWidget* parent, const std::wstring& url, int x, int y,
                             int width, int height)
    : CZentryCtrlTabSupport<gui::CFrameWnd>(marshaller, parent), CMwiTopLevelPopup(marshaller, this),
      m_view(new CHtmlPopupView(this))
{
    // A window of its own (with a caption, a system menu, a sizing frame and
    // a maximise box, no minimise box), though it may have an owner.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(gui::ToQString(url));
    setWindowIcon(gui::LoadIconResource(kIconId));
    setCentralWidget(m_view);
    SetActiveView(nullptr);
    move(x, y);
    if (width != 0 && height != 0)
        resize(width, height);
    show();
    m_view->Navigate(url);
}

CHtmlPopupWnd::~CHtmlPopupWnd() = default;

void CHtmlPopupWnd::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        OnEnable(isEnabled());
    CZentryCtrlTabSupport<gui::CFrameWnd>::changeEvent(event);
}
