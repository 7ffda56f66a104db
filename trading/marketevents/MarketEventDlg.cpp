#include "trading/marketevents/MarketEventDlg.h"

#include <QLineEdit>

#include <boost/random/linear_congruential.hpp>
#include <boost/random/uniform_int_distribution.hpp>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/SystemTime.h"
#include "foundation/SystemTimeSpan.h"
#include "packages/MarketEventActions.h"
#include "packages/MarketEventResult.h"
#include "platform/time/WinTime.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/MarketEventManager.h"
#include "ui/layout/ControlGroupArranger.h"

using Zentry::ServerConnection::COrdoCollection;
using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr uint64_t kUnitsPerSecond = 10000000;
constexpr uint64_t kUnixEpochUnits = 116444736000000000ULL;
constexpr uint32_t kLongestTimeFrame = 3599;

constexpr const wchar_t* kTimeFrameInPast[] = {L"This event cannot be added because the",
                                               L" start of this market event's time frame exists in", L" the past."};

// Check boxes of the status actions and the state flag each stands for.
constexpr std::pair<int, uint32_t> kStateFlagBoxes[] = {
    {CMarketEventDlg::kAllowOrderEntryId, 0x1},       {CMarketEventDlg::kAllowVolumeReductionId, 0x40},
    {CMarketEventDlg::kDisallowWithdrawalId, 0x80},   {CMarketEventDlg::kAllowTradingId, 0x2},
    {CMarketEventDlg::kAllowManualDealId, 0x10},      {CMarketEventDlg::kAllowOptionExerciseId, 0x100},
};

// The one generator of the scheduled times, seeded at its first draw.
std::optional<boost::random::minstd_rand>& ScheduleGenerator()
{
    static std::optional<boost::random::minstd_rand> generator;
    return generator;
}

uint64_t FileTimeValue(const FILETIME& time)
{
    return platform::FileTimeToValue(time);
}

FILETIME AddSeconds(const FILETIME& time, int64_t seconds)
{
    return platform::FileTimeFromValue(
        static_cast<uint64_t>(static_cast<int64_t>(FileTimeValue(time)) + seconds * static_cast<int64_t>(kUnitsPerSecond)));
}

int FindEventBoxItem(const gui::CComboBox& box, intptr_t data)
{
    for (int i = 0; i < box.GetCount(); ++i)
        if (box.GetItemData(i) == data)
            return i;
    return -1;
}

void AddEventBoxItem(gui::CComboBox& box, const wchar_t* text, intptr_t data)
{
    box.SetItemData(box.AddString(text), data);
}

// Adds the GUID of every checked group node.
class CCheckedGroups : public IGroupTreeVisitor
{
public:
    explicit CCheckedGroups(CMarketEvent& event) : m_event(event) {}
    bool Visit(gui::HTREEITEM, IGroupTreeNode& node) override
    {
        if (node.IsGroupNode())
            m_event.AddTargetGroup(node.GetKey());
        return true;
    }

private:
    CMarketEvent& m_event;
};

// Checks the group nodes the targets name and unchecks the others.
class CTargetGroupChecker : public IGroupTreeVisitor
{
public:
    CTargetGroupChecker(CKXTreeCtrl& tree, const CMarketEventTargets& targets) : m_tree(tree), m_targets(targets) {}
    bool Visit(gui::HTREEITEM item, IGroupTreeNode& node) override
    {
        if (!node.IsGroupNode())
            return true;
        const bool named = m_targets.ContainsGroup(node.GetKey());
        m_tree.SetCheckState(item, named, false, false);
        if (named)
            m_tree.EnsureVisible(item);
        return true;
    }

private:
    CKXTreeCtrl& m_tree;
    const CMarketEventTargets& m_targets;
};
}

CMarketEventDlg::CMarketEventDlg(QWidget* parent, IOwner& owner, const COrdoCollection& sessions, int32_t accountKey,
                                 int mode, IInstrumentTreeServices* trees, const platform::ISystemClock& clock)
    : gui::CDialog(kTemplateId, parent), m_owner(owner), m_sessions(sessions), m_accountKey(accountKey), m_mode(mode),
      m_trees(trees), m_clock(clock)
{
}

CMarketEventDlg::~CMarketEventDlg()
{
    if (IsWindowCreated())
        OnDestroy();
}

COrdoSession* CMarketEventDlg::FindSession() const
{
    return m_sessions.FindSession(CSessionLocator(m_accountKey));
}

bool CMarketEventDlg::CanSeeActualMarketEventTimes(const COrdoSession* session)
{
    if (!session)
        return false;
    const auto& permissions = session->GetTradingDB().GetPermissions();
    return (CMarketEventManager::CanViewMarketEvents(permissions) && permissions.IsBrokerUser()) ||
           CMarketEventManager::CanEditMarketEvents(permissions);
}

bool CMarketEventDlg::Checked(int id) const
{
    return gui::IsDlgButtonChecked(this, id) == 1;
}

void CMarketEventDlg::Check(int id, bool checked)
{
    gui::CheckDlgButton(this, id, checked ? 1 : 0);
}

void CMarketEventDlg::Enable(int id, bool enabled)
{
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(enabled);
}

void CMarketEventDlg::Show(int id, bool shown)
{
    if (QWidget* control = GetDlgItem(id))
        control->setVisible(shown);
}

void CMarketEventDlg::DoDataExchange(gui::CDataExchange& dx)
{
    gui::DDX_Text(dx, kNameId, m_name);
    gui::DDX_Text(dx, kStatusTextId, m_statusText);
    gui::DDX_Text(dx, kMessageId, m_message);
}

FILETIME CMarketEventDlg::ServerNow() const
{
    FILETIME now = m_clock.GetSystemTimeAsFileTime();
    if (const COrdoSession* session = FindSession())
        now = platform::FileTimeFromValue(static_cast<uint64_t>(
            static_cast<int64_t>(FileTimeValue(now)) +
            session->GetTradingDB().GetServerTimeDifference().TotalMilliseconds() * 10000));
    return now;
}

void CMarketEventDlg::SetPickers(const FILETIME& utc, gui::CDateTimeCtrl& date, gui::CDateTimeCtrl& time)
{
    try
    {
        const CSystemTime local = CSystemTime::UtcToLocal(CSystemTime(utc));
        date.SetTime(local);
        time.SetTime(local);
    }
    catch (const CSystemTime::XBadConversion&)
    {
        // A time that cannot be shown leaves the pickers as they are.
    }
}

void CMarketEventDlg::SetTimeFrameSeconds(uint32_t seconds)
{
    seconds = std::min(seconds, kLongestTimeFrame);
    CSystemTime today = CSystemTime::UtcToLocal(CSystemTime(m_clock.GetSystemTimeAsFileTime()));
    today.wHour = 0;
    today.wMinute = static_cast<uint16_t>(seconds / 60);
    today.wSecond = static_cast<uint16_t>(seconds % 60);
    today.wMilliseconds = 0;
    m_timeFrame.SetFormat(L"mm:ss");
    m_timeFrame.SetTime(today);
}

uint32_t CMarketEventDlg::GetTimeFrameSeconds() const
{
    SYSTEMTIME shown{};
    if (!m_timeFrame.GetTime(shown))
        return 0;
    return std::min<uint32_t>(shown.wMinute * 60u + shown.wSecond, kLongestTimeFrame);
}

void CMarketEventDlg::ResetScheduleGenerator()
{
    ScheduleGenerator().reset();
}

bool CMarketEventDlg::PickScheduledTime(const FILETIME& displayTime, FILETIME& scheduled) const
{
    const int64_t frame = GetTimeFrameSeconds();
    if (FileTimeValue(AddSeconds(displayTime, -frame)) < FileTimeValue(ServerNow()))
        return false;
    std::optional<boost::random::minstd_rand>& generator = ScheduleGenerator();
    if (!generator)
    {
        const uint64_t seconds = (FileTimeValue(m_clock.GetSystemTimeAsFileTime()) - kUnixEpochUnits) / kUnitsPerSecond;
        generator.emplace(static_cast<uint32_t>(seconds % 2147483647u));
    }
    boost::random::uniform_int_distribution<int64_t> draw(-frame, frame);
    scheduled = AddSeconds(displayTime, draw(*generator));
    return true;
}

bool CMarketEventDlg::IsTemplateSelected() const
{
    const int selected = m_statusBox.GetCurSel();
    return selected >= 0 && m_statusBox.GetItemData(selected) == MarketEventTemplate;
}

bool CMarketEventDlg::OnInitDialog()
{
    SubclassDlgItem(kInstrumentTreeId, m_instrumentTree);
    SubclassDlgItem(kGroupTreeId, m_groupTree);
    SubclassDlgItem(kStatusBoxId, m_statusBox);
    SubclassDlgItem(kPriceKindId, m_priceKinds);
    SubclassDlgItem(kAuctionKindId, m_auctionKinds);
    SubclassDlgItem(kDateId, m_date);
    SubclassDlgItem(kTimeId, m_time);
    SubclassDlgItem(kDisplayDateId, m_displayDate);
    SubclassDlgItem(kDisplayTimeId, m_displayTime);
    SubclassDlgItem(kTimeFrameId, m_timeFrame);
    gui::CDialog::OnInitDialog();
    const bool view = m_mode == ModeView;
    for (gui::CDateTimeCtrl* date : {&m_date, &m_displayDate})
        date->SetFormat(L"dd-MMM-yyyy");
    for (gui::CDateTimeCtrl* time : {&m_time, &m_displayTime})
        time->SetFormat(L"HH:mm:ss");
    m_timeFrame.SetFormat(L"mm:ss");

    // 1. The caption.
    SetWindowText(view ? L"View Market Event" : L"Add Market Event");
    // 2. The trees.
    FillTrees();
    for (CKXTreeCtrl* tree : {&m_instrumentTree, &m_groupTree})
        QObject::connect(tree, &gui::CTreeCtrl::Notify, this, [this](const gui::NMHDR* header) {
            if (header && header->code == CKXTreeCtrl::TVN_CHECKCHANGE && !m_loading)
                UpdateControls();
        });
    // 3. The target mode. The targets' radios and the status action's
    // override and revert radios are two groups.
    gui::GroupRadioButtons(this, {kInstrumentsRadioId, kGroupsRadioId});
    gui::GroupRadioButtons(this, {kOverrideId, kRevertId});
    Check(kInstrumentsRadioId, m_targetMode == 0);
    Check(kGroupsRadioId, m_targetMode != 0);
    // 4. The combo boxes.
    AddEventBoxItem(m_statusBox, L"Enabled", MarketEventEnabled);
    if (view)
    {
        AddEventBoxItem(m_statusBox, L"Disabled", MarketEventDisabled);
        AddEventBoxItem(m_statusBox, L"Expired", MarketEventExpired);
    }
    AddEventBoxItem(m_statusBox, L"Template", MarketEventTemplate);
    AddEventBoxItem(m_priceKinds, L"Withdraw Prices", 1);
    AddEventBoxItem(m_priceKinds, L"Delete Prices", 2);
    AddEventBoxItem(m_auctionKinds, L"Opening Auction", 1);
    AddEventBoxItem(m_auctionKinds, L"Intraday Auction", 2);
    AddEventBoxItem(m_auctionKinds, L"Closing Auction", 4);
    for (gui::CComboBox* box : {&m_statusBox, &m_priceKinds, &m_auctionKinds})
        box->SetCurSel(0);
    // 5, 6. Unscheduled, the pickers at the server's present time.
    Check(kNoTimeId, true);
    const FILETIME now = ServerNow();
    SetPickers(now, m_date, m_time);
    SetPickers(now, m_displayDate, m_displayTime);
    // 7. The rules; the server's offers.
    UpdateControls();
    if (view)
    {
        Show(gui::IDOK, false);
        gui::SetWindowTextOf(GetDlgItem(gui::IDCANCEL), L"Close");
    }
    uint32_t serverFlags = 0;
    if (const COrdoSession* session = FindSession())
        serverFlags = session->GetTradingDB().GetServerInfo().GetServerFlags();
    if ((serverFlags & kServerOffersDisallowWithdrawal) != 0)
    {
        Show(kDisallowWithdrawalId, true);
        Enable(kDisallowWithdrawalId, true);
    }
    m_entryWithoutTrading = (serverFlags & kServerGrantsEntryWithoutTrading) != 0;
    // 8. The event given, or all instruments without a time frame.
    if (m_event)
    {
        LoadFromEvent();
        if (!view)
        {
            const int selected = m_statusBox.GetCurSel();
            const intptr_t status = selected < 0 ? -1 : m_statusBox.GetItemData(selected);
            if (status == MarketEventTemplate || status == MarketEventExpired)
                m_statusBox.SetCurSel(FindEventBoxItem(m_statusBox, MarketEventEnabled));
        }
        UpdateControls();
    }
    else
    {
        if (const gui::HTREEITEM root = m_instrumentTree.GetRootItem())
        {
            m_loading = true;
            m_instrumentTree.SetCheckState(root, true, false, true);
            m_loading = false;
        }
        SetTimeFrameSeconds(0);
        UpdateControls();
    }
    // 9. The limits, and the name to type into.
    for (const auto& [id, length] : {std::pair{kMessageId, 255}, {kStatusTextId, 127}, {kNameId, 255}})
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
            edit->setMaxLength(length);
    if (auto* name = qobject_cast<QLineEdit*>(GetDlgItem(kNameId)))
    {
        name->setFocus();
        name->selectAll();
    }
    // 10. Who sees the actual times.
    m_privileged = CanSeeActualMarketEventTimes(FindSession());
    ArrangeControls();
    Show(kTimeFrameLabelId, m_privileged);
    Show(kTimeFrameId, m_privileged);
    return false;
}

void CMarketEventDlg::FillTrees()
{
    const bool view = m_mode == ModeView;
    const uint32_t flags = view ? 75 : 11;
    m_instrumentTree.ModifyStyle(gui::TVS_CHECKBOXES, 0);
    m_instrumentTree.ModifyStyle(0, gui::TVS_CHECKBOXES);
    m_instrumentTree.SetStyleFlags(flags);
    m_groupTree.ModifyStyle(0, gui::TVS_CHECKBOXES);
    const COrdoSession* session = FindSession();
    const CInstCollection* instruments = session ? session->GetInstCollection() : nullptr;
    if (!m_trees)
        return;
    if (instruments)
        m_instrumentNodes = m_trees->FillInstrumentTypeTree(*instruments, m_instrumentTree);
    m_trees->DeleteAllNodes(m_groupTree);
    if (m_trees->CreateImageList(m_images))
        m_groupTree.SetImageList(&m_images, gui::TVSIL_NORMAL);
    m_trees->FillTree(instruments, m_groupTree, nullptr);
    m_groupTree.SetStyleFlags(flags | CKXTreeCtrl::kNoAutoParentCheck);
}

bool CMarketEventDlg::OnCommand(int id, int code)
{
    if (code == gui::EN_CHANGE && id == kMessageId)
    {
        if (!m_loading)
            UpdateControls();
        return true;
    }
    if (code == gui::CBN_SELCHANGE && id == kStatusBoxId)
    {
        if (!IsTemplateSelected())
            Check(kPopupId, false);
        UpdateControls();
        return true;
    }
    if (code != gui::BN_CLICKED)
        return gui::CDialog::OnCommand(id, code);
    switch (id)
    {
    case kStatusActionId:
    case kAllowTradingId:
        if (id == kStatusActionId && Checked(kStatusActionId) && !Checked(kOverrideId) && !Checked(kRevertId))
            Check(kOverrideId, true);
        UpdateControls();
        return true;
    case kMessageActionId:
    case kPriceActionId:
    case kAuctionActionId:
    case kNoTimeId:
    case kPopupId:
    case kInstrumentsRadioId:
    case kGroupsRadioId:
    case kOverrideId:
    case kRevertId:
        UpdateControls();
        return true;
    default:
        return gui::CDialog::OnCommand(id, code);
    }
}

void CMarketEventDlg::UpdateControls()
{
    const bool add = m_mode == ModeAdd;
    // 1. The strings; nothing changes in view mode.
    UpdateData(true);
    if (!add)
        for (int id : {kNameId, kDateId, kTimeId, kStatusActionId, kMessageActionId, kPriceActionId, kAuctionActionId,
                       1838, kStatusFrameId, kStatusBoxId, kDisplayDateId, kDisplayTimeId, kDisplayLabelId,
                       kTimeFrameLabelId, kTimeFrameId})
            Enable(id, false);
    // 2. Templates.
    const bool templ = IsTemplateSelected();
    Enable(kPopupId, templ && add);
    if (templ)
        Check(kNoTimeId, true);
    else
        Check(kPopupId, false);
    // 3. Targets.
    const bool popup = Checked(kPopupId);
    m_instrumentTree.setEnabled(!popup);
    m_groupTree.setEnabled(!popup);
    Enable(kInstrumentsRadioId, !popup && add);
    Enable(kGroupsRadioId, !popup && add);
    const bool instruments = Checked(kInstrumentsRadioId);
    m_instrumentTree.setVisible(instruments);
    m_groupTree.setVisible(!instruments);
    // 4. Times.
    Enable(kNoTimeId, add && !templ);
    const bool timed = add && !templ && !Checked(kNoTimeId);
    for (int id : {kTimeLabelId, kDateId, kTimeId, kTimeFrameLabelId, kTimeFrameId})
        Enable(id, timed);
    // 5. Instrument status.
    const bool statusAction = Checked(kStatusActionId);
    const bool override = statusAction && Checked(kOverrideId) && add;
    Enable(kOverrideId, statusAction && add);
    Enable(kRevertId, statusAction && add);
    const bool entryNeedsTrading = !m_entryWithoutTrading && !Checked(kAllowTradingId);
    if (entryNeedsTrading)
    {
        Check(kAllowOrderEntryId, false);
        Check(kAllowVolumeReductionId, false);
    }
    Enable(kAllowOrderEntryId, override && !entryNeedsTrading);
    Enable(kAllowVolumeReductionId, override && !entryNeedsTrading);
    for (int id : {kDisallowWithdrawalId, kAllowTradingId, kAllowManualDealId, kAllowOptionExerciseId, kStatusTextId,
                   kStatusTextLabelId})
        Enable(id, override);
    // 6. Message, prices, auction.
    Enable(kMessageLabelId, add && Checked(kMessageActionId));
    Enable(kMessageId, add && Checked(kMessageActionId));
    Enable(kPriceKindId, add && Checked(kPriceActionId));
    Enable(kAuctionKindId, add && Checked(kAuctionActionId));
    // 7. OK needs a target (or a pop-up command) and an action.
    bool ok = true;
    if (add)
    {
        bool anyChecked = false;
        const CKXTreeCtrl& tree = instruments ? m_instrumentTree : m_groupTree;
        for (gui::HTREEITEM item = tree.GetRootItem(); item && !anyChecked;
             item = tree.GetNextItem(item, CKXTreeCtrl::kNextDepthFirst))
            anyChecked = tree.IsChecked(item);
        const bool anyAction = statusAction || Checked(kMessageActionId) || Checked(kPriceActionId) ||
                               Checked(kAuctionActionId);
        ok = (popup || anyChecked) && anyAction;
    }
    Enable(gui::IDOK, ok);
}

void CMarketEventDlg::ShowStatusFlags(uint32_t flags, const std::wstring& text)
{
    Check(kStatusActionId, true);
    Check(kOverrideId, true);
    for (const auto& [id, flag] : kStateFlagBoxes)
        Check(id, (flags & flag) != 0);
    m_statusText = text;
}

void CMarketEventDlg::VisitSetAuctionInProgress(const CSetAuctionInProgressAction&) {}
void CMarketEventDlg::VisitTransitionSession(const CTransitionSessionAction&) {}
void CMarketEventDlg::VisitNewDay(const CNewDayAction&) {}

void CMarketEventDlg::VisitRevert(const CRevertAction&)
{
    Check(kStatusActionId, true);
    Check(kRevertId, true);
}

void CMarketEventDlg::VisitStartAuction(const CStartAuctionAction& action)
{
    Check(kAuctionActionId, true);
    if (const int item = FindEventBoxItem(m_auctionKinds, action.GetAuctionKind()); item >= 0)
        m_auctionKinds.SetCurSel(item);
}

void CMarketEventDlg::VisitSetOverriddenStatus(const CSetOverriddenStatusAction& action)
{
    ShowStatusFlags(action.GetStateFlags(), action.GetStatusText());
}

void CMarketEventDlg::VisitSetInstrumentStatus(const CSetInstrumentStatusAction& action)
{
    ShowStatusFlags(action.GetStateFlags(), action.GetStatusText());
}

void CMarketEventDlg::VisitPriceAction(const CPriceAction& action)
{
    Check(kPriceActionId, true);
    if (const int item = FindEventBoxItem(m_priceKinds, action.GetPriceActionKind()); item >= 0)
        m_priceKinds.SetCurSel(item);
}

void CMarketEventDlg::VisitSendMessage(const CSendMessageAction& action)
{
    Check(kMessageActionId, true);
    m_message = action.GetMessage();
}

void CMarketEventDlg::LoadFromEvent()
{
    const CMarketEvent& event = *m_event;
    const bool view = m_mode == ModeView;
    const bool add = !view;
    // The controls' notifications wait: the rules run once it is loaded.
    m_loading = true;
    UpdateData(true);
    // 1. Name and status.
    m_name = event.GetName();
    const int32_t status = event.GetStatus();
    const int32_t shownStatus = status == MarketEventExpired && add ? MarketEventEnabled : status;
    if (const int item = FindEventBoxItem(m_statusBox, shownStatus); item >= 0)
        m_statusBox.SetCurSel(item);
    // 2, 3. Times; a template takes none.
    const bool privileged = CanSeeActualMarketEventTimes(FindSession());
    const bool untimed = event.IsUnscheduled() || (add && status == MarketEventExpired);
    Check(kNoTimeId, untimed);
    if (status != MarketEventTemplate)
    {
        const FILETIME shown = event.GetDisplayTime();
        const FILETIME actual = view ? event.GetScheduledTime() : shown;
        if (!untimed)
            SetPickers(privileged ? actual : shown, m_date, m_time);
        if (view || status != MarketEventExpired)
            SetPickers(event.HasDisplayTime() ? shown : actual, m_displayDate, m_displayTime);
    }
    // 4. The time frame.
    SetTimeFrameSeconds(event.GetDurationSeconds());
    // 5. The actions.
    for (const CMarketEventActionPtr& action : event.GetActions())
        if (action)
            action->Accept(*this);
    // 6. The targets.
    CheckTargets();
    // 7. The strings back into the controls.
    UpdateData(false);
    m_loading = false;
}

void CMarketEventDlg::CheckTargets()
{
    const CMarketEvent& event = *m_event;
    if (event.IsPopupTemplate())
    {
        Check(kPopupId, true);
        return;
    }
    const CMarketEventTargets& targets = event.GetTargets();
    if (targets.GetKind() == CMarketEventTargets::KindInstruments)
    {
        Check(kInstrumentsRadioId, true);
        Check(kGroupsRadioId, false);
        if (m_instrumentNodes)
            for (const CInstLocator& target : targets.GetInstruments())
                if (const gui::HTREEITEM item = m_instrumentNodes->FindTargetItem(target))
                {
                    m_instrumentTree.SetCheckState(item, true, false, true);
                    m_instrumentTree.EnsureVisible(item);
                }
    }
    else if (targets.GetKind() == CMarketEventTargets::KindGroups)
    {
        Check(kInstrumentsRadioId, false);
        Check(kGroupsRadioId, true);
        if (m_trees)
        {
            CTargetGroupChecker checker(m_groupTree, targets);
            m_trees->VisitNodes(m_groupTree, nullptr, checker, IInstrumentTreeServices::kVisitAll);
        }
    }
}

void CMarketEventDlg::ArrangeControls()
{
    CControlGroupArranger arranger(*this);
    arranger.SetBorderX(5);
    arranger.SetBorderY(5);
    arranger.SetExtraSize(10, 10);
    const std::vector<std::vector<int>> groups = {
        {kTargetsFrameId, kInstrumentsRadioId, kGroupsRadioId, kGroupTreeId, kInstrumentTreeId},
        {1831, kNameId, kNoTimeId, kTimeLabelId, kDateId, kTimeId, kTimeFrameLabelId, kTimeFrameId},
        {1832, kStatusActionId, kRevertId, 1833, kOverrideId, kAllowTradingId, kAllowOrderEntryId,
         kAllowVolumeReductionId, kAllowManualDealId, kAllowOptionExerciseId, kDisallowWithdrawalId,
         kStatusTextLabelId, kStatusTextId},
        {kMessageActionId, 1834, kMessageLabelId, kMessageId},
        {kPriceActionId, 1835, kPriceKindId},
        {kAuctionActionId, 1836, kAuctionKindId},
        {kStatusFrameId, 1838, kStatusBoxId, kPopupId},
        {gui::IDOK, gui::IDCANCEL},
    };
    for (size_t group = 0; group < groups.size(); ++group)
        for (int id : groups[group])
            arranger.AddControl(static_cast<uint32_t>(id), static_cast<uint32_t>(group + 1));
    const bool displayRow = m_mode == ModeView && m_privileged;
    if (displayRow)
    {
        for (int id : {kDisplayLabelId, kDisplayDateId, kDisplayTimeId})
            arranger.AddControl(static_cast<uint32_t>(id), 2);
        // The time frame goes level with the display time.
        for (int id : {kTimeFrameLabelId, kTimeFrameId})
            if (QWidget* control = GetDlgItem(id); control && GetDlgItem(kDisplayDateId))
                control->move(control->x(), GetDlgItem(kDisplayDateId)->y());
        gui::SetWindowTextOf(GetDlgItem(kTimeLabelId), L"Actual Time:");
        gui::SetWindowTextOf(GetDlgItem(kDisplayLabelId), L"Display Time:");
    }
    else
    {
        gui::SetWindowTextOf(GetDlgItem(kTimeLabelId), L"Time:");
        for (int id : {kDisplayLabelId, kDisplayDateId, kDisplayTimeId})
            Show(id, false);
    }
    arranger.FitGroupFrame(1831, 2);
    arranger.PlaceGroupAtOrigin(1);
    arranger.PlaceGroupRightOf(2, 1);
    for (uint32_t group = 3; group <= 8; ++group)
        arranger.PlaceGroupBelow(group, group - 1);
    arranger.AlignGroup(CControlGroupArranger::Left, 3, 2);
    for (uint32_t group = 4; group <= 7; ++group)
        arranger.AlignGroup(CControlGroupArranger::Left, group, 2);
    arranger.AlignGroup(CControlGroupArranger::Right, 8, 7);
    // The targets frame reaches down to the status frame's bottom.
    if (QWidget* frame = GetDlgItem(kTargetsFrameId); frame && GetDlgItem(kStatusFrameId))
    {
        const QRect bottom = GetDlgItem(kStatusFrameId)->geometry();
        frame->resize(frame->width(), bottom.bottom() - frame->y() + 1);
        for (CKXTreeCtrl* tree : {&m_instrumentTree, &m_groupTree})
            tree->resize(tree->width(), bottom.bottom() - tree->y() - 5);
    }
    arranger.FitDialog();
}

void CMarketEventDlg::AddTargets(CMarketEvent& event)
{
    if (Checked(kPopupId))
        return;
    if (Checked(kInstrumentsRadioId))
    {
        if (!m_instrumentNodes)
            return;
        // Only the leaves: a checked parent stands for its checked children.
        for (gui::HTREEITEM item = m_instrumentTree.GetRootItem(); item;
             item = m_instrumentTree.GetNextItem(item, CKXTreeCtrl::kNextDepthFirst))
        {
            CInstLocator locator;
            if (m_instrumentTree.IsChecked(item) && !m_instrumentTree.GetChildItem(item) &&
                m_instrumentNodes->GetItemLocator(item, locator))
                event.AddTarget(locator);
        }
    }
    else if (m_trees)
    {
        CCheckedGroups collect(event);
        m_trees->VisitNodes(m_groupTree, nullptr, collect, IInstrumentTreeServices::kVisitChecked);
    }
}

CMarketEventPtr CMarketEventDlg::BuildEvent()
{
    using nsMarketEvents::Exceptions::XValidationError;
    UpdateData(true);
    auto event = std::make_shared<CMarketEvent>();
    event->SetName(m_name);
    const int selected = m_statusBox.GetCurSel();
    const int32_t status = selected < 0 ? MarketEventEnabled : static_cast<int32_t>(m_statusBox.GetItemData(selected));
    event->SetStatus(status);

    if (!Checked(kNoTimeId) && !Checked(kPopupId) && status != MarketEventTemplate)
    {
        SYSTEMTIME date{}, time{};
        m_date.GetTime(date);
        m_time.GetTime(time);
        CSystemTime local(date.wYear, date.wMonth, 0, date.wDay, time.wHour, time.wMinute, time.wSecond, 0);
        FILETIME display{}, scheduled{};
        try
        {
            display = platform::FileTimeFromValue(SystemTimeToUInt64(CSystemTime::LocalToUtc(local)));
        }
        catch (const CSystemTime::XBadConversion&)
        {
            display = FILETIME{};
        }
        if (FileTimeValue(display) == 0 || !PickScheduledTime(display, scheduled))
            throw XValidationError(std::wstring(kTimeFrameInPast[0]) + kTimeFrameInPast[1] + kTimeFrameInPast[2]);
        event->SetDisplayTime(display);
        event->SetScheduledTime(scheduled, m_clock);
    }
    event->SetDurationSeconds(GetTimeFrameSeconds());

    CMarketEvent::CActions actions;
    if (Checked(kStatusActionId))
    {
        if (Checked(kRevertId))
            actions.push_back(std::make_shared<CRevertAction>());
        else
        {
            uint32_t flags = 0;
            for (const auto& [id, flag] : kStateFlagBoxes)
                if (Checked(id))
                    flags |= flag;
            auto status = std::make_shared<CSetOverriddenStatusAction>(flags);
            status->SetStatusText(m_statusText);
            actions.push_back(status);
        }
    }
    if (Checked(kMessageActionId))
        actions.push_back(std::make_shared<CSendMessageAction>(m_message));
    if (Checked(kPriceActionId) && m_priceKinds.GetCurSel() >= 0)
        actions.push_back(
            std::make_shared<CPriceAction>(static_cast<int32_t>(m_priceKinds.GetItemData(m_priceKinds.GetCurSel()))));
    if (Checked(kAuctionActionId) && m_auctionKinds.GetCurSel() >= 0)
        actions.push_back(std::make_shared<CStartAuctionAction>(
            static_cast<int32_t>(m_auctionKinds.GetItemData(m_auctionKinds.GetCurSel()))));
    event->AddActions(actions);
    AddTargets(*event);
    return event;
}

void CMarketEventDlg::OnOK()
{
    if (m_mode == ModeView)
    {
        EndDialog(gui::IDOK);
        return;
    }
    UpdateData(true);
    auto refuse = [this](const std::wstring& text, const std::wstring& caption, int focus) {
        platform::MessageBox(text, caption, platform::MB_OK | platform::MB_ICONERROR, static_cast<QWidget*>(this));
        if (QWidget* control = GetDlgItem(focus))
            control->setFocus();
    };
    if (Checked(kMessageActionId) && m_message.empty())
        return refuse(kNoMessageText, kNoMessageCaption, kMessageId);
    if (Checked(kPopupId) && m_name.empty())
        return refuse(kNoCommandNameText, kNoCommandNameCaption, kNameId);
    if (Checked(kPopupId) && m_name.size() > kMaximumCommandName)
        return refuse(kCommandNameTooLongText, kCommandNameTooLongCaption, kNameId);
    CMarketEventPtr event;
    try
    {
        event = BuildEvent();
    }
    catch (const nsMarketEvents::Exceptions::XValidationError& error)
    {
        platform::MessageBox(GetExceptionMessage(error), kInvalidEventCaption,
                             platform::MB_OK | platform::MB_ICONERROR, static_cast<QWidget*>(this));
        return;
    }
    m_built = event;
    if (m_owner.AddMarketEvent(event))
        EndDialog(gui::IDOK);
}

void CMarketEventDlg::OnDestroy()
{
    // The group nodes go with their items; the instrument nodes belong to
    // the type tree, which outlives the emptied control.
    if (m_trees)
        m_trees->DeleteAllNodes(m_groupTree);
    m_instrumentTree.DeleteAllItems();
    m_instrumentNodes.reset();
}
