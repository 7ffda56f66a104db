#include "trading/confirmation/ConfirmationWindowMaker.h"

#include "platform/gui/WinApp.h"
#include "session/OrdoSession.h"
#include "trading/confirmation/DealInvestigateDlg.h"
#include "trading/confirmation/PostDealInfoDlg.h"
#include "trading/confirmation/VoiceDealConfirmReqDlg.h"

#include <QApplication>

namespace
{
// Made from the request template and shown, or deleted and null.
template <class Window> Window* ShowRequestWindow(std::unique_ptr<Window> window)
{
    if (!window->CreateTopLevel(CDealConfirmNotificationDlg::kTemplateId))
        return nullptr;
    window->show();
    return window.release();
}
}

CConfirmationWindowMaker::CConfirmationWindowMaker(CPostDealInfoMgr& postDealInfo, CVoiceDealConfirmMngr& voiceConfirm,
                                                   QWidget* notificationParent)
    : m_postDealInfo(postDealInfo), m_voiceConfirm(voiceConfirm), m_notificationParent(notificationParent)
{
}

IVolumeWorkupWindow* CConfirmationWindowMaker::MakeWorkupWindow(const IVolumeWorkupWindow::CParams& params)
{
    return m_workupMaker ? m_workupMaker(params) : nullptr;
}

IVoiceConfirmRequestWindow* CConfirmationWindowMaker::MakeVoiceRequestWindow(
    const IVoiceConfirmRequestWindow::CParams& params)
{
    if (!params.deal || !params.session)
        return nullptr;
    const CFavouriteTradingAccounts* favourites = FindSessionFavouriteAccounts(*params.session);
    return ShowRequestWindow(std::make_unique<CVoiceDealConfirmReqDlg>(
        params.deal, params.session->GetTradingDB(), params.sessionKey, params.initiator,
        favourites ? *favourites : CFavouriteTradingAccounts(), m_voiceConfirm));
}

IVoiceConfirmNotificationWindow* CConfirmationWindowMaker::MakeVoiceNotificationWindow(
    const std::shared_ptr<const CDealRecord>& deal, Zentry::ServerConnection::COrdoSession& session,
    CMwiMarshaller* marshaller)
{
    if (!deal)
        return nullptr;
    CVoiceDealConfirmNotificationDlg* notice =
        OpenVoiceDealConfirmNotification(*deal, session, marshaller, m_notificationParent);
    std::erase_if(m_notices, [](const QPointer<QWidget>& open) { return open.isNull(); });
    if (notice)
        m_notices.emplace_back(notice);
    return notice;
}

void CConfirmationWindowMaker::DestroyNotices()
{
    std::vector<QPointer<QWidget>> notices;
    notices.swap(m_notices);
    for (const QPointer<QWidget>& notice : notices)
        delete notice.data();
}

IPostDealInfoWindow* CConfirmationWindowMaker::MakePostDealInfoWindow(const IPostDealInfoWindow::CParams& params)
{
    if (!params.deal || !params.session)
        return nullptr;
    return ShowRequestWindow(std::make_unique<CPostDealInfoDlg>(*params.deal, params.session->GetTradingDB(),
                                                                params.sessionKey, params.saveDefaultsMode,
                                                                m_postDealInfo, params.session));
}

void* CConfirmationWindowMaker::RememberActiveWindow()
{
    if (gui::CWinApp* app = gui::CWinApp::Get())
        if (QWidget* main = app->GetMainWnd(); main && main->isMinimized())
            main->showNormal();
    return QApplication::activeWindow();
}

void CConfirmationWindowMaker::ReactivateWindow(void* window)
{
    if (!window)
        return;
    // The window may have gone since it was remembered.
    for (QWidget* topLevel : QApplication::topLevelWidgets())
        if (topLevel == window)
        {
            if (topLevel->isVisible())
                topLevel->activateWindow();
            return;
        }
}
