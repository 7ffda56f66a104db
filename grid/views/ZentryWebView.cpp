#include "grid/views/ZentryWebView.h"

#include <QVBoxLayout>

#include "app/shell/HtmlPopupWnd.h"
#include "app/shell/WorkbookFrame.h"
#include "grid/workbook/WebSheet.h"
#include "platform/files/ResourcePackage.h"
#include "platform/windowing/Prompter.h"
#include "ui/dialogs/EditDlg.h"

CZentryWebView::CZentryWebView(QWidget* parent) : gui::CView(parent), m_browser(new CHtmlPopupView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->SetPageHandler([this](const std::wstring& address, bool shown) { OnPageShown(address, shown); });
    m_browser->SetLinkHandler([this](const std::wstring& address) { Navigate(address); });

    OnCommand(kSetWebPageCommand, [this] { SetWebPage(); });
    OnCommand(kHomeCommand, [this] { GoHome(); });
    OnCommand(kBackCommand, [this] { GoBack(); });
    OnCommand(kForwardCommand, [this] { GoForward(); });
    OnCommand(kRefreshCommand, [this] { Refresh(); });
    OnCommand(kStopCommand, [this] { Stop(); });
    OnUpdateCommandUI(kBackCommand, [this](gui::CCmdUI& ui) { ui.Enable(CanGoBack()); });
    OnUpdateCommandUI(kForwardCommand, [this](gui::CCmdUI& ui) { ui.Enable(CanGoForward()); });
    OnUpdateCommandUI(kStopCommand, [this](gui::CCmdUI& ui) { ui.Enable(IsLoading()); });
    OnUpdateCommandUI(kFileSaveCommand,
                      [this](gui::CCmdUI& ui)
                      {
                          const gui::CDocument* document = GetDocument();
                          ui.Enable(document && document->IsModified());
                      });
}

CZentryWebView::~CZentryWebView() = default;

void CZentryWebView::OnInitialUpdate()
{
    gui::CView::OnInitialUpdate();
    if (m_sheet)
        Navigate(m_sheet->GetNavigableHomeUrl());
}

void CZentryWebView::OnActivateView(bool activate, gui::CView* activated, gui::CView* deactivated)
{
    if (!activate || activated == deactivated || !activated)
        return;
    gui::CFrameWnd* parent = activated->GetParentFrame();
    IWorkbookFrame* owner = dynamic_cast<IWorkbookFrame*>(parent);
    if (const auto* detached = dynamic_cast<const IDetachedViewFrame*>(parent))
        owner = detached->GetOwnerFrame();
    if (auto* frame = dynamic_cast<IZentryWebViewFrame*>(owner))
    {
        frame->AdaptMenu(kWebSheetMenu);
        frame->DetachHoverCell();
    }
}

std::wstring CZentryWebView::GetPersistName() const { return m_sheet ? m_sheet->GetName() : std::wstring(); }

bool CZentryWebView::CanEditTabLabel() const
{
    return IsSheetViewInDesignMode(*this);
}

bool CZentryWebView::Navigate(const std::wstring& url)
{
    const std::wstring address = url.empty() ? std::wstring(CWebSheet::kBlankPage) : url;
    if (!CWebSheet::IsNavigableUrl(address))
        return false;
    if (!m_history.empty())
        m_history.resize(m_current + 1);
    m_history.push_back(address);
    if (m_history.size() > kMostHistory)
        m_history.erase(m_history.begin(), m_history.begin() + (m_history.size() - kMostHistory));
    m_current = m_history.size() - 1;
    Open(address);
    return true;
}

void CZentryWebView::Open(const std::wstring& url)
{
    if (url == CWebSheet::kBlankPage)
    {
        m_browser->Stop();
        m_browser->clear();
        OnPageShown(url, true);
        return;
    }
    m_browser->Navigate(url);
}

void CZentryWebView::OnPageShown(const std::wstring& address, bool shown)
{
    // Every page shown, links followed included, is the sheet's current
    // address; its home address stays.
    if (shown && m_sheet)
        m_sheet->SetCurrentUrl(address);
}

void CZentryWebView::GoHome()
{
    if (m_sheet)
        Navigate(m_sheet->GetNavigableHomeUrl());
}

void CZentryWebView::GoBack()
{
    if (!CanGoBack())
        return;
    --m_current;
    Open(m_history[m_current]);
}

void CZentryWebView::GoForward()
{
    if (!CanGoForward())
        return;
    ++m_current;
    Open(m_history[m_current]);
}

void CZentryWebView::Refresh()
{
    if (!m_history.empty())
        Open(m_history[m_current]);
}

void CZentryWebView::Stop() { m_browser->Stop(); }

std::wstring CZentryWebView::GetLocation() const { return m_history.empty() ? std::wstring() : m_history[m_current]; }

bool CZentryWebView::IsLoading() const { return m_browser->IsLoading(); }

void CZentryWebView::SetWebPage()
{
    if (!m_sheet)
        return;
    CEditDlg dialog(kSetWebPageTitle, kSetWebPagePrompt, m_sheet->GetCurrentUrl(), this);
    if (dialog.DoModal() != gui::IDOK)
        return;
    std::wstring address = dialog.GetValue();
    if (address.empty())
        address = CWebSheet::kBlankPage;
    if (!CWebSheet::IsNavigableUrl(address))
    {
        platform::MessageBox(kOnlyWebPages, kSetWebPageTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
        return;
    }
    m_sheet->SetCurrentUrl(address);
    m_sheet->SetHomeUrl(address);
    MarkModified();
    Navigate(address);
}

void CZentryWebView::MarkModified()
{
    if (gui::CDocument* document = GetDocument())
        document->SetModifiedFlag(true);
}
