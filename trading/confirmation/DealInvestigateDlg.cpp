#include "trading/confirmation/DealInvestigateDlg.h"

#include "platform/gui/ModalLoops.h"
#include "platform/gui/Resources.h"
#include "session/OrdoSession.h"
#include "settings/WorkspaceServices.h"
#include "ui/hover/ColourMappedBitmap.h"

#include <QIcon>
#include <QResizeEvent>
#include <QTimer>

namespace
{
// Gaps around the list and between the buttons, in pixels.
constexpr int kListMargin = 10;
constexpr int kButtonGap = 5;

template <class Window>
Window* ShowNewWindow(Window* window, QWidget* parent)
{
    if (!window->Create(parent))
    {
        delete window;
        return nullptr;
    }
    window->show();
    return window;
}
}

CDealInvestigateDlg::CDealInvestigateDlg(const CDealRecord& deal, Zentry::ServerConnection::COrdoSession& session,
                                         CMwiMarshaller* marshaller, QWidget* parent, uint32_t flags)
    : CDealInvestigateDlg(deal, session, marshaller, parent, flags, kPersistName)
{
}

CDealInvestigateDlg::CDealInvestigateDlg(const CDealRecord& deal, Zentry::ServerConnection::COrdoSession& session,
                                         CMwiMarshaller* marshaller, QWidget* parent, uint32_t flags,
                                         std::wstring persistName)
    : CZentryCtrlTabSupport<gui::CDialog>(marshaller, kTemplateId, parent), CMwiTopLevelPopup(marshaller, this),
      m_deal(&deal), m_session(session), m_list(session.GetTradingDB()), m_flags(flags), m_parent(parent),
      m_persistName(std::move(persistName)), m_access(this)
{
}

CDealInvestigateDlg::~CDealInvestigateDlg() = default;

bool CDealInvestigateDlg::OnInitDialog()
{
    SubclassDlgItem(kListId, m_list);
    CZentryCtrlTabSupport<gui::CDialog>::OnInitDialog();
    const QIcon icon = gui::LoadIconResource(kIconId);
    if (!icon.isNull())
        setWindowIcon(icon);
    m_list.setHeaderHidden(false);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT | gui::LVS_EX_GRIDLINES);
    if (CreateBuySellImageList(m_images))
        m_list.SetImageList(&m_images, gui::LVSIL_SMALL);
    m_list.Fill(m_deal, nullptr, m_flags);
    m_deal = nullptr;
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, m_persistName);
    // The window takes the height its rows need, whatever height was saved.
    const int needed = m_list.ApproximateViewRect().cy;
    resize(width(), std::max(height() + needed - m_list.height(), 1));
    PlaceControls(width(), height());
    m_list.AutoSizeColumnsToHeader();
    return true;
}

void CDealInvestigateDlg::PlaceControls(int cx, int cy)
{
    QWidget* print = GetDlgItem(kPrintId);
    QWidget* close = GetDlgItem(gui::IDCANCEL);
    const int w = print ? print->width() : 0;
    const int h = print ? print->height() : 0;
    m_list.setGeometry(kListMargin, kListMargin, std::max(cx - 2 * kListMargin, 0),
                       std::max(cy - h - 2 * kListMargin, 0));
    const int top = cy - h - kButtonGap;
    if (close)
        close->setGeometry(cx - w - kListMargin, top, w, h);
    if (print)
        print->setGeometry(cx - 2 * w - kListMargin - kButtonGap, top, w, h);
    update();
}

void CDealInvestigateDlg::resizeEvent(QResizeEvent* event)
{
    CZentryCtrlTabSupport<gui::CDialog>::resizeEvent(event);
    if (IsWindowCreated())
        PlaceControls(event->size().width(), event->size().height());
}

bool CDealInvestigateDlg::OnCommand(int id, int code)
{
    if (id == kPrintId && code == gui::BN_CLICKED)
    {
        m_list.PrintDealReport(L"Investigate Deal:", L"");
        return true;
    }
    return CZentryCtrlTabSupport<gui::CDialog>::OnCommand(id, code);
}

void CDealInvestigateDlg::OnCancel() { DestroyWindow(); }

void CDealInvestigateDlg::OnOK() { DestroyWindow(); }

void CDealInvestigateDlg::OnDestroy()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        const CClosingScope going(*this);
        workspace->SaveWindowPosition(*this, m_persistName);
    }
}

// Deleted once the events that closed it are over.
void CDealInvestigateDlg::PostNcDestroy() { gui::DeleteOutsideNestedLoops(*this); }

CVoiceDealConfirmNotificationDlg::CVoiceDealConfirmNotificationDlg(const CDealRecord& deal,
                                                                   Zentry::ServerConnection::COrdoSession& session,
                                                                   CMwiMarshaller* marshaller, QWidget* parent)
    : CDealInvestigateDlg(deal, session, marshaller, parent, kFlags, L"CVoiceDealConfirmNotificationDlg")
{
}

bool CVoiceDealConfirmNotificationDlg::OnInitDialog()
{
    CDealInvestigateDlg::OnInitDialog();
    SetWindowText(L"Deal Confirmation Notification");
    return true;
}

CDealInvestigateDlg* OpenDealInvestigation(const CDealRecord& deal, Zentry::ServerConnection::COrdoSession& session,
                                           CMwiMarshaller* marshaller, QWidget* parent)
{
    return ShowNewWindow(new CDealInvestigateDlg(deal, session, marshaller, parent), parent);
}

CVoiceDealConfirmNotificationDlg* OpenVoiceDealConfirmNotification(const CDealRecord& deal,
                                                                   Zentry::ServerConnection::COrdoSession& session,
                                                                   CMwiMarshaller* marshaller, QWidget* parent)
{
    return ShowNewWindow(new CVoiceDealConfirmNotificationDlg(deal, session, marshaller, parent), parent);
}
