#pragma once
// The process-wide interface through which any window finds the main window,
// the owner window of tool windows and the web-page pop-up launcher without
// knowing the application object. The application object implements it; it
// registers itself while it lives.

class QWidget;
class CWebPagePopupLauncher;

class CZentryGuiEnvironment
{
public:
    CZentryGuiEnvironment();
    CZentryGuiEnvironment(const CZentryGuiEnvironment&) = delete;
    CZentryGuiEnvironment& operator=(const CZentryGuiEnvironment&) = delete;

    virtual QWidget* GetMainWindow() const = 0;
    virtual QWidget* GetOwnerWindow() const = 0;
    virtual CWebPagePopupLauncher* GetWebPopupLauncher() const = 0;
    // Whether windows that open modal or pop-up windows must disable and
    // re-enable the owner window.
    virtual bool ControlsOwnerWindow() const = 0;
    virtual ~CZentryGuiEnvironment();

    // The registered environment, or null.
    static CZentryGuiEnvironment* Get() noexcept;
};
