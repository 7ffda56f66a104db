#pragma once
// The window in which the user takes part in one volume workup: the deal
// from the user's side, a countdown of the current proposal period, the
// deal's field list (shown or hidden by the user) and an entry box for more
// volume. A proposal is checked against the instrument's quantity rules and
// sent through the manager; a waiting proposal can be withdrawn; Finish (or
// the countdown of an untouched window) ends the user's part. The workup
// manager makes it and feeds it the negotiation's states; the window lives
// until the user or its countdown closes it, then tells the manager and
// deletes itself. Window thread only.

#include "app/shell/MwiMarshaller.h"
#include "app/shell/TopLevelAndFlashWindowDlgBase.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "platform/threads/WindowThreadLoop.h"
#include "records/InstrumentPropertiesRecord.h"
#include "settings/PersistableWindow.h"
#include "trading/confirmation/ConfirmationWindows.h"
#include "trading/confirmation/DealInvestigateListCtrl.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

class CClientTradingDB;
class CDealRecord;
class CDoubleEditWnd;
class CKXSpinButtonCtrl;

namespace gui
{
class CBitmap;
}

class CVolumeWorkupDialog : public CZentryCtrlTabSupport<gui::CDialog>,
                            public CMwiTopLevelPopup,
                            public CTopLevelAndFlashWindowDlgBase,
                            public IPersistableWindow,
                            public IVolumeWorkupWindow
{
public:
    using CVolume = IVolumeWorkupCommands::CVolume;

    static constexpr uint32_t kTemplateId = 223;
    static constexpr uint32_t kSmallIconId = 128;
    static constexpr uint32_t kExpandIconId = 224;
    static constexpr int kLogoId = 1680;
    static constexpr int kExpandId = 1441;
    static constexpr int kSideId = 1672;
    static constexpr int kDescriptionId = 1667;
    static constexpr int kListId = 1678;
    static constexpr int kVolumeLabelId = 1679;
    static constexpr int kVolumeId = 1668;
    static constexpr int kProposalLabelId = 1669;
    static constexpr int kEditId = 1131;
    static constexpr int kSpinId = 1670;
    static constexpr int kUnitId = 1671;
    static constexpr int kProposeId = 1665;
    static constexpr int kFinishId = 1535;
    static constexpr int kStatusId = 1666;
    static constexpr const wchar_t* kCaption = L"Volume Workup";
    static constexpr const wchar_t* kExpandedKey = L"NegotiationExpanded";

    enum EPhase : int32_t
    {
        Entering = 0,
        Waiting = 1,
        Complete = 2,
    };

    // The countdown runs on the loop's timers; the manager and the database
    // must outlive the window.
    CVolumeWorkupDialog(IVolumeWorkupCommands& manager, platform::IWindowThreadLoop& loop, CMwiMarshaller* marshaller,
                        const CClientTradingDB& database, int32_t slot, bool initiator, int32_t propertiesKey,
                        std::wstring accountName);
    ~CVolumeWorkupDialog() override;

    // IVolumeWorkupWindow
    void OnProposalPeriod(uint32_t secondsLeft, const CDealRecord& deal) override;
    void OnNegotiationEnded(const CDealRecord& deal) override;
    void EndNegotiation() override;

    // IPersistableWindow: the placement, "OnTop" and whether the field list
    // shows.
    std::wstring GetPersistName() const override;
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }
    // CMwiTopLevelPopup
    void OnEnable(bool enable) override { EnableMainWindow(enable); }

    int32_t GetPhase() const noexcept { return m_phase; }
    int32_t GetSecondsLeft() const noexcept { return m_secondsLeft; }
    bool IsUntouched() const noexcept { return m_untouched; }
    bool IsCountingDown() const noexcept { return m_timer != 0; }
    bool IsExpanded() const;
    // The proposal limits of the deal held (0 and 0 without one).
    CVolume GetMinimumProposal() const;
    CVolume GetMaximumAdditional() const;
    // The refusal of a proposal of that size, empty when it may be sent.
    std::wstring CheckProposal(const CVolume& proposal) const;
    CDealInvestigateListCtrl& GetList() noexcept { return m_list; }
    CDoubleEditWnd* GetEdit() const noexcept { return m_edit; }
    CKXSpinButtonCtrl* GetSpin() const noexcept { return m_spin; }

    // One tick of the countdown (the timer's work).
    void OnCountdown();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The instrument's quantity rules for the deal held.
    struct CQuantityRules
    {
        CVolume minimum;
        CVolume maximum;
        CVolume defaultQuantity;
        CVolume increment;
        InstrumentProperties::CDisplayFormat format;
    };
    CQuantityRules Rules() const;
    CVolume Volume() const;
    std::wstring QuantityText(const CVolume& quantity) const;
    std::wstring VolumeText() const;
    bool UserBought() const;

    void TakeDeal(const CDealRecord& deal);
    void Propose();
    void Withdraw();
    void Close();
    // The negotiation is over: the deal's final state is shown (the volume
    // line is refreshed unless the session went).
    void End(bool showVolume);
    void Touch() { m_untouched = false; }

    void StartCountdown();
    void StopCountdown();
    void ShowStatus();
    void ShowControlState();
    void ShowVolume(bool withAdded, bool adjust);
    void ShowDescription();
    void SetSpinRange();
    void RefillList();
    void ArrangeControls();
    // Deals of the instrument's HQ volume rules show no volume row.
    void HideVolumeForHqDeals();
    void FocusEdit();
    void FlashAndRaise();
    void ShowError(const std::wstring& text);

    IVolumeWorkupCommands& m_manager;
    platform::IWindowThreadLoop& m_loop;
    const CClientTradingDB& m_database;
    std::unique_ptr<CDealRecord> m_deal;
    bool m_previousKnown = false;
    CVolume m_previousVolume;
    const int32_t m_slot;
    int32_t m_secondsLeft = 0;
    bool m_untouched = true;
    bool m_shown = false;
    bool m_hqVolume = false;
    const bool m_initiator;
    const int32_t m_propertiesKey;
    const std::wstring m_accountName;
    int32_t m_phase = Entering;
    // The saved state of the field list, applied when the window is made.
    bool m_expanded = false;
    platform::IWindowThreadLoop::TimerId m_timer = 0;
    std::unique_ptr<gui::CBitmap> m_sideBitmap;
    // The session's server logo in the logo control.
    std::unique_ptr<gui::CBitmap> m_logo;
    CDealInvestigateListCtrl m_list;
    QPointer<QWidget> m_listViewport;
    CDoubleEditWnd* m_edit = nullptr;
    CKXSpinButtonCtrl* m_spin = nullptr;
    mutable gui::CWidgetWindowAccess m_access;
};

// Makes the window from its template (not yet shown: the first proposal
// period shows it); null when it cannot be made.
CVolumeWorkupDialog* CreateVolumeWorkupDialog(IVolumeWorkupCommands& manager, platform::IWindowThreadLoop& loop,
                                              const IVolumeWorkupWindow::CParams& params);
