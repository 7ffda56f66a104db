#pragma once
// The HTML pop-up: a top-level frame with one browser view showing a web
// page, ordered with the program's other top-level windows for Ctrl+Tab. Only
// http and https pages are shown and only their http and https images
// fetched; nothing is run. A link clicked opens in the desktop's browser. The
// caption shows the address until the page gives its title.

#include <string>

#include <QTextBrowser>

#include "app/shell/MwiApplicationFrame.h"
#include "app/shell/MwiMarshaller.h"
#include "app/shell/WebPagePopupLauncher.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "platform/gui/DocView.h"

class CHtmlPopupView : public QTextBrowser, public CMwiTopLevelPopup
{
public:
    explicit CHtmlPopupView(QWidget* parent = nullptr);

    // Fetches and shows the page; false (the view says why) for an address
    // that is not http or https or a page that could not be fetched.
    bool Navigate(const std::wstring& url);
    const std::wstring& GetLocation() const { return m_location; }
    void OnEnable(bool enable) override { EnableMainWindow(enable); }

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::wstring m_location;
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
