#include "app/shell/HtmlPopupWnd.h"

#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

#include "app/shell/ModuleServices.h"
#include "platform/gui/BoundedImage.h"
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
// The download library, set up on the window thread before any fetch.
bool DownloadsReady()
{
    static platform::DownloadLibrary library;
    return library.IsLoaded();
}
}

CHtmlPopupView::CHtmlPopupView(QWidget* parent) : QTextBrowser(parent)
{
    // Links go to the desktop's browser, never into this view.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const std::wstring target = gui::FromQString(document()->baseUrl().resolved(link).toString());
        if (!IsWebPageAddress(target))
            return;
        if (m_linkHandler)
            m_linkHandler(target);
        else
            gui::ShellOpen(target);
    });
}

bool CHtmlPopupView::Navigate(const std::wstring& url)
{
    m_location = url;
    m_load.reset();
    if (!IsWebPageAddress(url))
    {
        setPlainText(QStringLiteral("Only http and https pages can be shown."));
        return false;
    }
    if (!DownloadsReady())
    {
        setPlainText(QStringLiteral("The page could not be opened."));
        return true;
    }
    setPlainText(QStringLiteral("Opening the page..."));
    auto load = std::make_shared<CWebPageLoad>(QUrl(gui::ToQString(url)));
    m_load = load;
    // Answered on the window thread; a view closed meanwhile, or one sent
    // elsewhere since, hears nothing of it.
    CWebPageLoad::Start(load, [view = QPointer<CHtmlPopupView>(this), load](const CWebPageLoad&) {
        if (view && view->m_load == load)
            view->ShowPage(*load);
    });
    return true;
}

void CHtmlPopupView::ShowPage(const CWebPageLoad& load)
{
    m_shown = std::move(m_load);
    Display(load);
    if (m_pageHandler)
        m_pageHandler(m_location, load.Succeeded());
}

void CHtmlPopupView::Display(const CWebPageLoad& load)
{
    if (!load.Succeeded())
    {
        setPlainText(QStringLiteral("The page could not be opened."));
        return;
    }
    m_pageImages.clear();
    m_pageImageBytes = 0;
    document()->setBaseUrl(load.GetAddress());
    setHtml(load.GetText());
}

void CHtmlPopupView::Stop()
{
    if (!m_load)
        return;
    m_load.reset();
    if (m_shown)
    {
        m_location = gui::FromQString(m_shown->GetAddress().toString());
        Display(*m_shown);
    }
    else
    {
        m_location.clear();
        clear();
    }
}

QVariant CHtmlPopupView::loadResource(int type, const QUrl& name)
{
    if (!m_shown)
        return {};
    const QByteArray data = m_shown->FindResource(document()->baseUrl().resolved(name));
    if (data.isEmpty())
        return {};
    if (type == QTextDocument::ImageResource)
        return PageImage(document()->baseUrl().resolved(name), data);
    return data;
}

QImage CHtmlPopupView::PageImage(const QUrl& address, const QByteArray& data)
{
    const QString key = address.toString();
    const auto known = m_pageImages.find(key);
    if (known != m_pageImages.end())
        return known->second;
    const uint64_t left = kMostPageImageBytes - std::min(m_pageImageBytes, kMostPageImageBytes);
    QImage image = gui::DecodeBoundedImage(data, std::min(kMostImageBytes, left));
    m_pageImageBytes += gui::DecodedImageBytes(image.width(), image.height());
    m_pageImages.emplace(key, image);
    return image;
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
    // The page's title replaces the address in the caption.
    m_view->SetPageHandler([this](const std::wstring&, bool shown) {
        const QString title = m_view->documentTitle();
        if (shown && !title.isEmpty())
            setWindowTitle(title);
    });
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
