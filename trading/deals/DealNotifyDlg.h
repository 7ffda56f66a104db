#pragma once
// The deal notification window of one trading account: a small deal window
// that pops up when deal events that need the user's attention arrive on
// the account's session (updates of deals it lists, and deals whose event
// the server marks for notification), lists those deals, comes to the
// front or shows itself without taking the focus, flashes and plays the
// deal sound. What it shows is set by the deal confirmation settings, which
// it follows at once; it has no menu bar, no tabs and no visible filter
// pane. Its cache is never filled from the server: it collects the deals
// pushed since its query was last set. Closing it only hides it.
//
// Window thread only.

#include <memory>
#include <string>

#include "app/shell/TopLevelAndFlashWindowDlgBase.h"
#include "platform/gui/ImageList.h"
#include "session/SessionHandle.h"
#include "settings/ActionSoundsPlayer.h"
#include "trading/deals/FilteredDealsDlg_Base.h"

class CDealConfirmSettings;
class QLabel;
namespace QuintrelServers
{
class CKxAccount;
}

class CDealNotifyDlg : public CFilteredDealsDlg_Base, public CTopLevelAndFlashWindowDlgBase
{
public:
    static constexpr const wchar_t* kPersistPrefix = L"DealNotify";
    static constexpr const wchar_t* kTitleSuffix = L" - Deal Confirmations";
    static constexpr uint32_t kAccelerators = 155;
    static constexpr uint32_t kDefaultLogo = 10502;
    static constexpr int kPictureId = 0xFFFF;
    static constexpr int kToggleBringToFront = 33024;
    static constexpr int kShowSettings = 33025;
    static constexpr int32_t kDealConfirmKind = 7;
    // The deal event's flag that asks for a notification.
    static constexpr uint32_t kNotifyFlag = 0x2;
    static constexpr uint32_t kFlashTicks = 6;
    static constexpr uint32_t kFlashMilliseconds = 500;

    // The account's name and session: the account outlives the window.
    CDealNotifyDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                   CDealConfirmSettings& settings, std::wstring accountName,
                   Zentry::ServerConnection::COrdoSession* session, QWidget* parent);
    ~CDealNotifyDlg() override;

    // Makes the window (hidden) with the session's logo strip above the list.
    bool CreateNotifyWindow();

    std::wstring GetPersistName() const override;

    // Whether the event should pop the window up, with the deals the cache
    // holds now.
    static bool NotifyPredicate(int32_t changeKind, bool notifyFlag, bool cached);

    void ApplyNotifySettings();
    void HideNotifyWindow();

    // CFilteredItemsDlg_Base
    void Reinitialise(bool restoreSettings, bool firstShow) override;
    void SaveKeptColumns() override;
    void ApplyStoredDetails() override;
    void ApplyFilterTreeState() override;
    void OnSessionStarted() override;
    void OnSessionDisconnected() override;
    void OnSessionClosed() override;
    void OnSessionDataChanged() override;
    void InitFilterControls() override {}
    void ApplyFilter(bool) override {}
    void SaveKeptFilterSelection() override {}
    void SaveFilterTreeState(CPersistableDetails&) override {}
    void LoadFilterTreeState(const CPersistableDetails&) override {}
    void OnOptionsChanged(int32_t kind) override;
    bool OnDeal(Zentry::ServerConnection::COrdoSession& session,
                const std::shared_ptr<const CDealConfirmAction>& action) override;
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    void OnEnable(bool enable) override { EnableMainWindow(enable); }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnCancel() override;
    void PlaceListPane(const gui::RECT& rect) override;

private:
    // The settings' column layout over the list: the settings' columns
    // first, then the list's other columns hidden.
    void ApplySettingsColumns();
    void ApplyTreeSelection();

    CDealConfirmSettings& m_settings;
    std::wstring m_accountName;
    // The session the window was made for: it takes that session's deals
    // only, never those of one its account made again under the same id.
    Zentry::ServerConnection::COrdoSessionHandle m_session;
    gui::CBitmap m_logo;
    QLabel* m_picture = nullptr;
    Zentry::Sounds::CActionSoundsPlayer m_sounds;
};
