#include "app/accounts/ConnectionMsgBox.h"

#include <QEvent>

#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "session/ZentryInternalNotification.h"
#include "settings/DealConfirmSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/WorkspaceServices.h"
#include "ui/lists/KXListCtrl.h"
#include "ui/controls/LogFontQt.h"

namespace
{
constexpr int kFlashes = 6;
constexpr int kFlashMilliseconds = 500;
// Internal notifications of a reconnection that could not restore everything.
constexpr uint32_t kQueryFailedType = 11;
constexpr uint32_t kResumeFailedType = 12;
constexpr uint32_t kQueryFailedAgainType = 14;

QColor ColourOf(gui::COLORREF colour)
{
    return QColor(gui::GetRValue(colour), gui::GetGValue(colour), gui::GetBValue(colour));
}
}

CConnectionMsgBox::CConnectionMsgBox(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& collection,
                                     CDealConfirmSettings& display, QWidget* parent, CGeneralSettings* general)
    : CZQMsgBox(parent), CMwiTopLevelPopup(marshaller, this), m_display(display),
      m_general(general ? *general : CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings()),
      m_collection(collection)
{
    m_collection.Subscribe(this);
    CToolsOptionsManager::Instance(nullptr, nullptr).AddListener(kDealConfirmKind, *this);
}

CConnectionMsgBox::~CConnectionMsgBox()
{
    m_collection.Unsubscribe(this);
    CToolsOptionsManager::Instance(nullptr, nullptr).RemoveListener(kDealConfirmKind, *this);
    m_reconnecting.clear();
    m_connected.clear();
    if (IsWindowCreated())
        DestroyWindow();
}

bool CConnectionMsgBox::IsOn() const
{
    return m_general.GetShowConnectionNotification();
}

bool CConnectionMsgBox::OnConnectionProgress(const CComsProgressPackage& progress)
{
    const int32_t id = static_cast<int32_t>(progress.GetOwnerWord());
    if (!IsOn() || !m_collection.FindSession(CSessionLocator(id)))
        return true;
    switch (progress.GetProgressCode())
    {
    case CComsProgressPackage::Reconnecting:
        m_reconnecting.insert(id);
        break;
    case CComsProgressPackage::LoggedIn:
        m_connected.insert(id);
        if (m_reconnecting.erase(id) > 0)
            ShowSessionNotice(id, true);
        break;
    case CComsProgressPackage::ConnectionLost:
    case CComsProgressPackage::ConnectionClosed:
        m_connected.erase(id);
        ShowSessionNotice(id, false);
        break;
    default:
        break;
    }
    return true;
}

bool CConnectionMsgBox::DescribeSession(int32_t connectorId, std::wstring& text) const
{
    const Zentry::ServerConnection::COrdoSession* session = m_collection.FindSession(CSessionLocator(connectorId));
    if (!session)
        return false;
    text = session->GetAccount().GetName() + L"(" + session->GetDescription();
    return true;
}

void CConnectionMsgBox::ShowSessionNotice(int32_t connectorId, bool reconnected)
{
    CreateBox();
    std::wstring text;
    if (!DescribeSession(connectorId, text))
        return;
    text += L") has ";
    text += reconnected ? std::wstring(L"reconnected.")
                        : L"disconnected. " + m_general.GetDisconnectNotificationMessage();
    AddMessage(text);
    ShowBox();
}

void CConnectionMsgBox::Notify(const std::wstring& text)
{
    CreateBox();
    AddMessage(text);
    ShowBox();
}

bool CConnectionMsgBox::OnInternalNotification(Zentry::ServerConnection::COrdoSession&,
                                               const CZentryInternalNotification& notification)
{
    if (!IsOn())
        return false;
    std::wstring text;
    if (DescribeSession(static_cast<int32_t>(notification.GetOwnerWord()), text))
        text += L"): ";
    switch (notification.GetNotificationType())
    {
    case kQueryFailedType:
    case kQueryFailedAgainType:
        text += L"Could not query server for all data during reconnection. Re-attempting now...";
        break;
    case kResumeFailedType:
        text += L"Could not resume subscription. Please reconnect manually.";
        break;
    default:
        return false;
    }
    Notify(text);
    return false;
}

void CConnectionMsgBox::OnDisconnectCommand(Zentry::ServerConnection::COrdoSession& session)
{
    if (IsOn())
        Notify(L"You have been disconnected from " + session.GetAccount().GetName() + L" by an administrator.");
}

void CConnectionMsgBox::ShowBox()
{
    if (m_display.GetBringWindowToFront())
    {
        if (isMinimized())
            showNormal();
        show();
        ForceForegroundWindow(this);
    }
    else
    {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    if (m_display.GetFlashWindow())
        StartFlashing(kFlashes, kFlashMilliseconds);
}

bool CConnectionMsgBox::ApplyAppearance()
{
    CreateBox();
    CKXListCtrl& list = GetDetailsList();
    QPalette palette = list.palette();
    palette.setColor(QPalette::Base, ColourOf(m_display.GetBackgroundColour1()));
    palette.setColor(QPalette::Text, ColourOf(m_display.GetTextColour1()));
    list.setPalette(palette);
    SetListFont(m_display.GetDealFont());
    FitWidthToItems();
    return true;
}

void CConnectionMsgBox::OnOptionsChanged(int32_t kind)
{
    if (kind == kDealConfirmKind)
        ApplyAppearance();
}

bool CConnectionMsgBox::OnInitDialog()
{
    CZQMsgBox::OnInitDialog();
    if (QWidget* hidden = GetDlgItem(kHiddenControlId))
        hidden->hide();
    SetWindowText(L"Connection status");
    SetPopupWindow(this);
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, kPersistName);
    ApplyAppearance();
    return true;
}

void CConnectionMsgBox::OnDestroy()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
    {
        const CClosingScope going(*this);
        workspace->SaveWindowPosition(*this, kPersistName);
    }
    CZQMsgBox::OnDestroy();
}

void CConnectionMsgBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        OnEnable(isEnabled());
    CZQMsgBox::changeEvent(event);
}

void CConnectionMsgBox::Load(const CPersistableDetails& details)
{
    CTopLevelAndFlashWindowDlgBase::Restore(details);
}

void CConnectionMsgBox::Save(CPersistableDetails& details)
{
    CTopLevelAndFlashWindowDlgBase::Save(details);
}
