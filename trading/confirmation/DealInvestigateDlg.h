#pragma once
// The window that shows one deal as its field list, to be looked at and
// printed: opened for a chosen deal by the deal lists, the ticker and the
// deals of an order. The voice deal confirmation notification is the same
// window with its own caption and flag word. Modeless; it sizes itself to
// its rows, keeps only its position, and deletes itself when closed.
// Window thread only.

#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "settings/PersistableWindow.h"
#include "trading/confirmation/ConfirmationWindows.h"
#include "trading/confirmation/DealInvestigateListCtrl.h"
#include "ui/hover/BuySellImageList.h"

#include <cstdint>
#include <string>

class CDealRecord;
class QResizeEvent;

namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CDealInvestigateDlg : public CZentryCtrlTabSupport<gui::CDialog>,
                            public IPersistableWindow,
                            public CMwiTopLevelPopup
{
public:
    static constexpr uint32_t kTemplateId = 166;
    static constexpr uint32_t kIconId = 2002;
    static constexpr int kListId = 1181;
    static constexpr int kPrintId = 1113;
    static constexpr const wchar_t* kPersistName = L"DealInvestDlg";

    // The deal is read while the window initialises only; the session must
    // outlive the window.
    CDealInvestigateDlg(const CDealRecord& deal, Zentry::ServerConnection::COrdoSession& session,
                        CMwiMarshaller* marshaller, QWidget* parent, uint32_t flags = ShowSingleDeal);
    ~CDealInvestigateDlg() override;

    CDealInvestigateListCtrl& GetList() noexcept { return m_list; }
    uint32_t GetFlags() const noexcept { return m_flags; }

    // IPersistableWindow: only the position is kept, by the workspace.
    std::wstring GetPersistName() const override { return m_persistName; }
    void Load(const CPersistableDetails&) override {}
    void Save(CPersistableDetails&) override {}
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }
    // CMwiTopLevelPopup
    void OnEnable(bool enable) override { EnableMainWindow(enable); }

protected:
    CDealInvestigateDlg(const CDealRecord& deal, Zentry::ServerConnection::COrdoSession& session,
                        CMwiMarshaller* marshaller, QWidget* parent, uint32_t flags, std::wstring persistName);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnCancel() override;
    void OnOK() override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The list, the close and the print button in a client area of that size.
    void PlaceControls(int width, int height);

    CBuySellImageList m_images;
    const CDealRecord* m_deal;
    Zentry::ServerConnection::COrdoSession& m_session;
    CDealInvestigateListCtrl m_list;
    const uint32_t m_flags;
    QWidget* m_parent;
    const std::wstring m_persistName;
    mutable gui::CWidgetWindowAccess m_access;
};

// What became of a voice deal: the deal without its unset flags and with
// the counterparty's side, closed with OK.
class CVoiceDealConfirmNotificationDlg : public CDealInvestigateDlg, public IVoiceConfirmNotificationWindow
{
public:
    static constexpr uint32_t kFlags = ShowSingleDeal | ConfirmationRequest | SetFlagsOnly | ShowCounterpartySide;

    CVoiceDealConfirmNotificationDlg(const CDealRecord& deal, Zentry::ServerConnection::COrdoSession& session,
                                     CMwiMarshaller* marshaller, QWidget* parent);

protected:
    bool OnInitDialog() override;
};

// Opens a new window for the deal and shows it; null when the window could
// not be made.
CDealInvestigateDlg* OpenDealInvestigation(const CDealRecord& deal, Zentry::ServerConnection::COrdoSession& session,
                                           CMwiMarshaller* marshaller, QWidget* parent);
CVoiceDealConfirmNotificationDlg* OpenVoiceDealConfirmNotification(const CDealRecord& deal,
                                                                   Zentry::ServerConnection::COrdoSession& session,
                                                                   CMwiMarshaller* marshaller, QWidget* parent);
