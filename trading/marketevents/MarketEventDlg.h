#pragma once
// The market event dialog: adds a market event to a trading server (empty,
// or prefilled from an event to copy) or shows one read-only. In add mode OK
// builds a new event from the controls (name, status, times, actions and
// targets) and hands it to the owner, which inserts it on the server; the
// dialog closes only when that worked, so a refusal keeps the user's entries.
//
// The time frame: the user gives a display time and a frame of up to 59:59;
// the event is scheduled at a random whole second within the frame on either
// side of the display time, and refused when the frame starts before the
// server's present time. Only a user who may edit market events, or a broker
// user who may see them, sees the scheduled time and the frame.
//
// Targets come from two trees: the instruments (with their sequences) and
// the instrument groups, both built by the instrument trees of instrument
// selection. Window thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "packages/MarketEvent.h"
#include "packages/MarketEventActionVisitor.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/DateTimeCtrl.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ImageList.h"
#include "platform/time/SystemClock.h"
#include "ui/lists/InstrumentTreeServices.h"
#include "ui/lists/KXTreeCtrl.h"

namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class CMarketEventDlg : public gui::CDialog, public CMarketEventActionVisitor
{
public:
    // Who takes the built event: true when it was inserted.
    class IOwner
    {
    public:
        virtual ~IOwner() = default;
        virtual bool AddMarketEvent(const CMarketEventPtr& event) = 0;
    };

    enum EMode : int
    {
        ModeAdd = 0,
        ModeView = 1,
    };

    static constexpr uint32_t kTemplateId = 258;

    // Controls.
    static constexpr int kNameId = 1135;
    static constexpr int kStatusBoxId = 1816;
    static constexpr int kPopupId = 1840;
    static constexpr int kNoTimeId = 1439;
    static constexpr int kTimeLabelId = 1819;
    static constexpr int kDateId = 1800;
    static constexpr int kTimeId = 1818;
    static constexpr int kDisplayLabelId = 1841;
    static constexpr int kDisplayDateId = 1801;
    static constexpr int kDisplayTimeId = 1827;
    static constexpr int kTimeFrameLabelId = 1943;
    static constexpr int kTimeFrameId = 1942;
    static constexpr int kInstrumentsRadioId = 1264;
    static constexpr int kGroupsRadioId = 1267;
    static constexpr int kInstrumentTreeId = 1029;
    static constexpr int kGroupTreeId = 1030;
    static constexpr int kStatusActionId = 1811;
    static constexpr int kOverrideId = 1256;
    static constexpr int kRevertId = 1260;
    static constexpr int kAllowOrderEntryId = 1805;
    static constexpr int kAllowTradingId = 1807;
    static constexpr int kAllowManualDealId = 1809;
    static constexpr int kAllowVolumeReductionId = 1839;
    static constexpr int kDisallowWithdrawalId = 1896;
    static constexpr int kAllowOptionExerciseId = 1990;
    static constexpr int kStatusTextLabelId = 1820;
    static constexpr int kStatusTextId = 1810;
    static constexpr int kMessageActionId = 1812;
    static constexpr int kMessageLabelId = 1817;
    static constexpr int kMessageId = 1172;
    static constexpr int kPriceActionId = 1813;
    static constexpr int kPriceKindId = 1814;
    static constexpr int kAuctionActionId = 1815;
    static constexpr int kAuctionKindId = 1897;
    static constexpr int kTargetsFrameId = 1941;
    static constexpr int kStatusFrameId = 1837;

    // Server information flags.
    static constexpr uint32_t kServerOffersDisallowWithdrawal = 0x80;
    static constexpr uint32_t kServerGrantsEntryWithoutTrading = 0x100;

    static constexpr const wchar_t* kNoMessageText = L"Please enter a message.";
    static constexpr const wchar_t* kNoMessageCaption = L"No Message Text";
    static constexpr const wchar_t* kNoCommandNameText = L"Popup menu commands must have a name.  Please enter a name.";
    static constexpr const wchar_t* kNoCommandNameCaption = L"No Command Name";
    static constexpr const wchar_t* kCommandNameTooLongText =
        L"Popup menu command names must be less than or equal to 32 characters";
    static constexpr const wchar_t* kCommandNameTooLongCaption = L"Command Name Too Long";
    static constexpr const wchar_t* kInvalidEventCaption = L"Invalid Market Event";
    static constexpr size_t kMaximumCommandName = 32;

    // The dialog for the session of the account key; trees may be null (no
    // trees are shown then); the clock gives the present time (the system's
    // by default).
    CMarketEventDlg(QWidget* parent, IOwner& owner, const Zentry::ServerConnection::COrdoCollection& sessions,
                    int32_t accountKey, int mode, IInstrumentTreeServices* trees,
                    const platform::ISystemClock& clock = platform::GetSystemClock());
    ~CMarketEventDlg() override;

    // The event to copy (add mode) or to show (view mode).
    void SetEvent(const CMarketEventPtr& event) { m_event = event; }
    // 0: the instruments tree is preselected; any other value the groups.
    void SetTargetMode(int mode) { m_targetMode = mode; }

    // A user who sees the scheduled time and the time frame: one who may see
    // market events and is a broker user, or who may change them.
    static bool CanSeeActualMarketEventTimes(const Zentry::ServerConnection::COrdoSession* session);

    // The time frame picker shows minutes and seconds.
    void SetTimeFrameSeconds(uint32_t seconds);
    uint32_t GetTimeFrameSeconds() const;
    // The scheduled time of a display time (UTC): a random whole second
    // within the time frame either side of it; false when the frame starts
    // before the server's present time.
    bool PickScheduledTime(const FILETIME& displayTime, FILETIME& scheduled) const;
    // The generator of the scheduled times starts afresh: its next draw seeds
    // it from the clock again.
    static void ResetScheduleGenerator();

    // The event built on the last OK (add mode), null before.
    const CMarketEventPtr& GetBuiltEvent() const { return m_built; }
    // The control rules again.
    void UpdateControls();
    bool IsPrivileged() const { return m_privileged; }

    CKXTreeCtrl& GetInstrumentTree() { return m_instrumentTree; }
    CKXTreeCtrl& GetGroupTree() { return m_groupTree; }
    gui::CComboBox& GetStatusBox() { return m_statusBox; }
    gui::CDateTimeCtrl& GetDatePicker() { return m_date; }
    gui::CDateTimeCtrl& GetTimePicker() { return m_time; }
    gui::CDateTimeCtrl& GetTimeFramePicker() { return m_timeFrame; }

    // CMarketEventActionVisitor: each shows one action in the controls.
    void VisitSetAuctionInProgress(const CSetAuctionInProgressAction& action) override;
    void VisitTransitionSession(const CTransitionSessionAction& action) override;
    void VisitRevert(const CRevertAction& action) override;
    void VisitStartAuction(const CStartAuctionAction& action) override;
    void VisitSetOverriddenStatus(const CSetOverriddenStatusAction& action) override;
    void VisitNewDay(const CNewDayAction& action) override;
    void VisitSetInstrumentStatus(const CSetInstrumentStatusAction& action) override;
    void VisitPriceAction(const CPriceAction& action) override;
    void VisitSendMessage(const CSendMessageAction& action) override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnDestroy() override;

private:
    Zentry::ServerConnection::COrdoSession* FindSession() const;
    void FillTrees();
    void LoadFromEvent();
    void ShowStatusFlags(uint32_t flags, const std::wstring& text);
    void CheckTargets();
    void ArrangeControls();
    // Builds the event from the controls; raises XValidationError.
    CMarketEventPtr BuildEvent();
    void AddTargets(CMarketEvent& event);
    bool Checked(int id) const;
    void Check(int id, bool checked);
    void Enable(int id, bool enabled);
    void Show(int id, bool shown);
    // The server's present time (UTC).
    FILETIME ServerNow() const;
    void SetPickers(const FILETIME& utc, gui::CDateTimeCtrl& date, gui::CDateTimeCtrl& time);
    bool IsTemplateSelected() const;

    IOwner& m_owner;
    const Zentry::ServerConnection::COrdoCollection& m_sessions;
    int32_t m_accountKey;
    int m_mode;
    IInstrumentTreeServices* m_trees;
    const platform::ISystemClock& m_clock;
    CMarketEventPtr m_event;
    CMarketEventPtr m_built;
    int m_targetMode = 1;
    std::wstring m_name;
    std::wstring m_statusText;
    std::wstring m_message;
    bool m_entryWithoutTrading = false;
    bool m_privileged = false;
    // Set while an event is loaded: the controls' notifications wait.
    bool m_loading = false;
    gui::CImageList m_images;
    std::unique_ptr<IInstrumentTypeTree> m_instrumentNodes;
    CKXTreeCtrl m_instrumentTree;
    CKXTreeCtrl m_groupTree;
    gui::CComboBox m_statusBox;
    gui::CComboBox m_priceKinds;
    gui::CComboBox m_auctionKinds;
    gui::CDateTimeCtrl m_date;
    gui::CDateTimeCtrl m_time;
    gui::CDateTimeCtrl m_displayDate;
    gui::CDateTimeCtrl m_displayTime;
    gui::CDateTimeCtrl m_timeFrame;
};
