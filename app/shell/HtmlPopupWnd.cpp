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

CHtmlPopupView::~CHtmlPopupView()
{
    // Nothing of a closed pop-up's page is fetched any more.
    if (m_load)
        m_load->Stop();
}

bool CHtmlPopupView::Navigate(const std::wstring& url)
{
    m_location = url;
    if (m_load)
        m_load->Stop();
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
    m_load->Stop();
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

namespace
{
// The bytes a data: address holds ("data:[<type>][;base64],<data>"), or none
// when it is not one.
QByteArray DataAddressBytes(const QUrl& address)
{
    if (address.scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) != 0)
        return {};
    const QByteArray body =
        QByteArray::fromPercentEncoding(address.toString(QUrl::FullyEncoded | QUrl::RemoveScheme).toLatin1());
    const qsizetype comma = body.indexOf(',');
    if (comma < 0)
        return {};
    const QByteArray header = body.left(comma).trimmed().toLower();
    const QByteArray payload = body.mid(comma + 1);
    if (!header.endsWith(";base64"))
        return payload;
    const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}
}

const QImage& CHtmlPopupView::MissingImage()
{
    static const QImage missing = [] {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    }();
    return missing;
}

QVariant CHtmlPopupView::loadResource(int type, const QUrl& name)
{
    // Never a null answer: the document would then get the resource itself,
    // decoding a data: address without bounds or reading an address the
    // page's server did not give as a local file. An image that is not
    // shown is an empty mark for the same reason (the text layout reads a
    // null image's name as a file).
    const bool image = type == QTextDocument::ImageResource;
    const QVariant none = image ? QVariant(MissingImage()) : QVariant(QByteArray());
    if (!m_shown)
        return none;
    const QUrl address = document()->baseUrl().resolved(name);
    const QByteArray data = name.scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0
                                ? (image ? DataAddressBytes(name) : QByteArray())
                                : m_shown->FindResource(address);
    if (data.isEmpty())
        return none;
    if (!image)
        return data;
    const QImage decoded = PageImage(address, data);
    return decoded.isNull() ? none : QVariant(decoded);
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
