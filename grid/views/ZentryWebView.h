#pragma once
// The view of a web sheet: the sheet's page shown as the HTML pop-ups show
// theirs (http and https pages only, fetched away from the window thread
// within the download limits, their images only over http and https,
// nothing run). It starts at the sheet's home address, keeps the sheet's
// current address up to date with every page shown, follows links inside
// its page, and has its own back and forward history, refresh and stop.
// Like the other sheet views it can leave its tab for a window of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "grid/views/ZentryDetachableView.h"
#include "grid/workbook/SheetTabView.h"
#include "platform/gui/DocView.h"

class CHtmlPopupView;
class CWebSheet;

// What the web view asks of the workbook frame above it.
class IZentryWebViewFrame
{
public:
    virtual ~IZentryWebViewFrame() = default;
    // The frame's menus for the kind of sheet now shown (1: a web sheet).
    virtual void AdaptMenu(int sheetKind) = 0;
    // The hover style bar lets go of the grid cell it formats.
    virtual void DetachHoverCell() = 0;
};

class CZentryWebView : public gui::CView, public CZentryDetachableView, public ISheetTabView
{
public:
    // Commands.
    static constexpr uint32_t kSetWebPageCommand = 32856;
    static constexpr uint32_t kStopCommand = 32857;
    static constexpr uint32_t kRefreshCommand = 32858;
    static constexpr uint32_t kBackCommand = 32863;
    static constexpr uint32_t kForwardCommand = 32864;
    static constexpr uint32_t kHomeCommand = 32865;
    static constexpr uint32_t kFileSaveCommand = 57603;
    // The menu kind of a web sheet.
    static constexpr int kWebSheetMenu = 1;
    // Addresses the history keeps; the oldest go first.
    static constexpr size_t kMostHistory = 100;

    static constexpr const wchar_t* kSetWebPageTitle = L"Set Webpage";
    static constexpr const wchar_t* kSetWebPagePrompt = L"Please enter the URL of the webpage you wish to use.";
    static constexpr const wchar_t* kOnlyWebPages =
        L"A web sheet shows only web pages: the address must begin with http:// or https://.";

    explicit CZentryWebView(QWidget* parent = nullptr);
    ~CZentryWebView() override;

    // The sheet shown (not owned); given by the frame before the initial
    // update.
    void SetWebSheet(CWebSheet* sheet) noexcept { m_sheet = sheet; }
    CWebSheet* GetWebSheet() const noexcept { return m_sheet; }

    // Goes to the sheet's home address.
    void OnInitialUpdate() override;
    // The view became active: the frame above it shows the web sheet's
    // menus and its hover style bar lets go of its cell.
    void OnActivateView(bool activate, gui::CView* activated, gui::CView* deactivated);
    // Whether the tab's label may be edited: in design mode only.
    bool CanEditTabLabel() const override;
    // The view's details are kept under the name of the sheet shown, so that
    // each web sheet of a workbook keeps its own.
    std::wstring GetPersistName() const override;

    // Goes to the address, which joins the history; false (nothing shown)
    // for an address that is neither a web page nor the blank page.
    bool Navigate(const std::wstring& url);
    void GoHome();
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();
    // Asks for the sheet's address: a web page (or nothing, for the blank
    // page) becomes both its current and its home address.
    void SetWebPage();

    bool CanGoBack() const noexcept { return m_current > 0; }
    bool CanGoForward() const noexcept { return m_current + 1 < m_history.size(); }
    // The address shown (or being opened); empty before the first.
    std::wstring GetLocation() const;
    bool IsLoading() const;
    CHtmlPopupView* GetBrowser() const noexcept { return m_browser; }

private:
    void Open(const std::wstring& url);
    void OnPageShown(const std::wstring& address, bool shown);
    void MarkModified();

    CWebSheet* m_sheet = nullptr;
    CHtmlPopupView* m_browser;
    std::vector<std::wstring> m_history;
    size_t m_current = 0;
};
