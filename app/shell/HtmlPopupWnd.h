#pragma once
// The HTML pop-up: a top-level frame with one browser view showing a web
// page, ordered with the program's other top-level windows for Ctrl+Tab. Only
// http and https pages are shown and only their http and https images and
// style sheets fetched; nothing is run. The page and what it refers to are
// fetched away from the window thread and shown once they arrived, so a slow
// or unreachable server never stops the program's windows; a page the view
// no longer waits for (closed, sent elsewhere, stopped) is no longer fetched. A link clicked
// opens in the desktop's browser. The caption shows the address until the
// page gives its title. A page's images are decoded within bounds: each may
// take kMostImageBytes, all of a page kMostPageImageBytes (32-bit pixels);
// an image beyond them is not shown.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QImage>
#include <QTextBrowser>

#include "app/shell/WebPageLoad.h"

#include "app/shell/MwiApplicationFrame.h"
#include "app/shell/MwiMarshaller.h"
#include "app/shell/WebPagePopupLauncher.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "platform/gui/DocView.h"

class CHtmlPopupView : public QTextBrowser, public CMwiTopLevelPopup
{
public:
    static constexpr uint64_t kMostImageBytes = 32u << 20;
    static constexpr uint64_t kMostPageImageBytes = 64u << 20;

    explicit CHtmlPopupView(QWidget* parent = nullptr);
    // Stops the load under way.
    ~CHtmlPopupView() override;

    // Starts fetching the page (the view says it is opening it) and shows it
    // when it arrived, or says that it could not be opened; false (the view
    // says why) for an address that is not http or https.
    bool Navigate(const std::wstring& url);
    const std::wstring& GetLocation() const { return m_location; }
    // True from Navigate until the page (or its failure) is shown.
    bool IsLoading() const { return m_load != nullptr; }
    void OnEnable(bool enable) override { EnableMainWindow(enable); }

    // Drops the load under way (its page is never shown); the view shows
    // again the page it showed before, if any.
    void Stop();

    // Told on the window thread each time a navigation ended: the address
    // and whether its page is shown.
    using PageHandler = std::function<void(const std::wstring& address, bool shown)>;
    void SetPageHandler(PageHandler handler) { m_pageHandler = std::move(handler); }
    // With a handler, a link clicked in the page goes to it (http and https
    // links only) instead of to the desktop's browser.
    using LinkHandler = std::function<void(const std::wstring& address)>;
    void SetLinkHandler(LinkHandler handler) { m_linkHandler = std::move(handler); }

    // Only what the load fetched, and images the page holds as data:
    // addresses, decoded within the page's bounds: the window thread never
    // fetches, nor reads a local file.
    QVariant loadResource(int type, const QUrl& name) override;
    // What an image that is not shown (not fetched, too large or not an
    // image) shows instead: an empty mark.
    static const QImage& MissingImage();

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowPage(const CWebPageLoad& load);
    void Display(const CWebPageLoad& load);

    PageHandler m_pageHandler;
    LinkHandler m_linkHandler;

    // The image of the address, decoded once a page within what the page's
    // images have left of their bound (null when it does not fit).
    QImage PageImage(const QUrl& address, const QByteArray& data);

    std::wstring m_location;
    // The load under way; the one whose page is shown.
    std::shared_ptr<CWebPageLoad> m_load;
    std::shared_ptr<const CWebPageLoad> m_shown;
    // The shown page's images by address, and the bytes they take.
    std::map<QString, QImage> m_pageImages;
    uint64_t m_pageImageBytes = 0;
};

class CHtmlPopupWnd : public CZentryCtrlTabSupport<gui::CFrameWnd>, public CMwiTopLevelPopup
{
public:
    static constexpr uint32_t kIconId = 128;

    class CLauncher : public CWebPagePopupLauncher
    {
    public:
        class CMyFactory : public CWebPagePopupLauncher::CFactory
        {
        public:
            std::unique_ptr<CWebPagePopupLauncher> CreateLauncher() override;
        };
        // Always true: the window deletes itself when closed.
        bool Launch(QWidget* parent, const std::wstring& url, int x, int y, int width, int height) override;
    };

    // Opens the window, ordered by the marshaller (may be none).
    CHtmlPopupWnd(CMwiMarshaller* marshaller, QWidget* parent, const std::wstring& url, int x, int y, int width,
                  int height);
    ~CHtmlPopupWnd() override;

    CHtmlPopupView* GetView() const { return m_view; }
    void OnEnable(bool enable) override { EnableMainWindow(enable); }

protected:
    void changeEvent(QEvent* event) override;

private:
    CHtmlPopupView* m_view;
};

// True for an http or https address (the only pages the pop-ups show).
bool IsWebPageAddress(const std::wstring& url);
