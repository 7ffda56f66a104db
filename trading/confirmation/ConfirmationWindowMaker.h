#pragma once
// The maker of the confirmation and workup windows that the deal workflow
// managers hand their requests to: the voice deal confirmation requests and
// notices, the post-deal information requests and, once its maker is set,
// the volume workup windows. Each window is made top-level, shown and left
// to live on its own. Window thread only.

#include "trading/confirmation/ConfirmationWindows.h"

#include <functional>
#include <vector>

#include <QPointer>
#include <QWidget>

class CPostDealInfoMgr;
class CVoiceDealConfirmMngr;

class CConfirmationWindowMaker : public IConfirmationWindowMaker
{
public:
    using CWorkupWindowMaker = std::function<IVolumeWorkupWindow*(const IVolumeWorkupWindow::CParams&)>;

    // The managers the request windows answer through; the notices open
    // over the parent (none: top-level).
    CConfirmationWindowMaker(CPostDealInfoMgr& postDealInfo, CVoiceDealConfirmMngr& voiceConfirm,
                             QWidget* notificationParent = nullptr);

    // The workup windows are made by their own layer; without it none is
    // made.
    void SetWorkupWindowMaker(CWorkupWindowMaker maker) { m_workupMaker = std::move(maker); }

    IVolumeWorkupWindow* MakeWorkupWindow(const IVolumeWorkupWindow::CParams& params) override;
    IVoiceConfirmRequestWindow* MakeVoiceRequestWindow(const IVoiceConfirmRequestWindow::CParams& params) override;
    IVoiceConfirmNotificationWindow* MakeVoiceNotificationWindow(const std::shared_ptr<const CDealRecord>& deal,
                                                                 Zentry::ServerConnection::COrdoSession& session,
                                                                 CMwiMarshaller* marshaller) override;
    IPostDealInfoWindow* MakePostDealInfoWindow(const IPostDealInfoWindow::CParams& params) override;
    // Restores the main window when minimised; the active window.
    void* RememberActiveWindow() override;
    // Activates the window when it is still one of the program's windows.
    void ReactivateWindow(void* window) override;
    // Shut-down: the notices this maker opened that are still open are
    // destroyed.
    void DestroyNotices();

private:
    CPostDealInfoMgr& m_postDealInfo;
    CVoiceDealConfirmMngr& m_voiceConfirm;
    QWidget* m_notificationParent;
    CWorkupWindowMaker m_workupMaker;
    // The notices opened, forgotten by Qt as each is destroyed.
    std::vector<QPointer<QWidget>> m_notices;
};
