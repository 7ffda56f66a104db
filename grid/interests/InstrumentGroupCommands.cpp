// The instrument group object's cell menu, its cell commands, the settings
// dialog loop and the properties edit.

#include "grid/interests/InstrumentGroupInterest.h"

#include "app/shell/ZentryInstLocSubscriptions.h"
#include "grid/interests/InterestContext.h"
#include "grid/objects/EditInstGroupInterest.h"
#include "grid/objects/GroupFilter.h"
#include "grid/objects/GroupInterestSettingsDlg.h"
#include "grid/objects/GroupSettingsTreePane.h"
#include "grid/objects/ManualDealAnswers.h"
#include "grid/objects/PriceMenuHandler.h"
#include "grid/views/ScrollBarCtrlWnd.h"
#include "session/SessionHandle.h"
#include "platform/gui/WinApp.h"
#include "platform/gui/WindowThreadLoop.h"
#include "prices/registry/ClientInstLocSubscriptions.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/controls/MenuMgr.h"

using Zentry::ServerConnection::COrdoSession;

namespace
{
platform::IWindowThreadLoop* g_groupDialogLoop = nullptr;

platform::IWindowThreadLoop* GroupDialogLoop()
{
    if (g_groupDialogLoop)
        return g_groupDialogLoop;
    return gui::CWinApp::Get() ? &gui::CWinApp::Get()->GetLoop() : nullptr;
}

// The order field's alias of the instrument ("Order" unless the server's
// aliases rename it).
std::wstring GroupOrderAlias(const COrdoSession& session, const CInstLocator& locator)
{
    std::wstring alias = session.GetTradingDB().GetAliasForInstrument(locator.GetInstrumentId(), 28);
    return alias.empty() ? std::wstring(L"Order") : alias;
}

// The deal commands stand among the cell menu's price commands, where the
// price cell's own offer of them shows too: the object gives them a state and
// a text there rather than adding them again at the top.
void RecordDealItem(CMenuMgr& manager, uint32_t command, int32_t answer, const wchar_t* text)
{
    manager.SetItemState(command, answer == IManualDealAnswers::Available ? MenuItemEnabled : MenuItemGrayed);
    manager.SetItemText(command, text);
}

uint32_t CurrentOversubscription()
{
    const CClientInstLocSubscriptions* subscriptions = GetClientInstLocSubscriptions();
    return subscriptions ? subscriptions->GetOversubscription() : 0;
}
}

void CInstrumentGroupInterest::SetDialogLoop(platform::IWindowThreadLoop* loop) noexcept { g_groupDialogLoop = loop; }

bool CInstrumentGroupInterest::GetCellField(ROWCOL row, ROWCOL col, int32_t& fieldId, int32_t& itemKind) const
{
    uint32_t item = 0;
    uint32_t position = 0;
    int32_t side = 0;
    if (!CellToItem(row, col, item, position) || !m_Fields.GetAt(position, fieldId, side))
        return false;
    itemKind = GetFieldSide(static_cast<int32_t>(position), false);
    return true;
}

int32_t CInstrumentGroupInterest::GetDealAction(COrdoSession& session, uint32_t command) const
{
    const IManualDealAnswers* answers = GetManualDealAnswers();
    if (!answers)
        return IManualDealAnswers::NotOffered;
    std::vector<CInstLocator> instruments;
    CollectGroupInstruments(session, instruments, true);
    return command == kAddDealCommand ? answers->GetDealAction(session, instruments)
                                      : answers->GetSpreadDealAction(session, instruments);
}

void CInstrumentGroupInterest::AddContextMenuItems(CMenuMgr& manager, bool design, ROWCOL row, ROWCOL col)
{
    std::unique_ptr<IPriceMenuHandler> handler =
        MakePriceMenuHandler(GetContext(), m_AccountId, false, IsDynamicallyLinked());
    bool added = false;
    CInstLocator locator;
    int32_t fieldId = 0;
    int32_t itemKind = 0;
    if (handler && GetCellField(row, col, fieldId, itemKind))
    {
        const CZQRecord* price = nullptr;
        if (ResolveCell(row, col, itemKind, fieldId, locator, price))
            added = handler->OnPriceActivated(manager, design, locator, itemKind, price);
        else
            added = handler->AppendMenuItems(manager, design);
    }
    COrdoSession* session = GetSession();
    if (added && session && session->GetTradingDB().GetOwnUserRecord().GetUserType() != kReadOnlyTrader)
    {
        manager.AddSubmenuItem(kOtherInstrumentPlace, kOtherInstrumentCommand, MenuItemEnabled);
        manager.FormatItemText(kOtherInstrumentCommand, kOtherInstrumentText, GroupOrderAlias(*session, locator));
    }
    if (!session)
        return;
    const int32_t dealAction = GetDealAction(*session, kAddDealCommand);
    if (locator.IsValid() && session->CanTradeInstrument(locator) && dealAction != IManualDealAnswers::NotOffered)
        RecordDealItem(manager, kAddDealCommand, dealAction, L"Add Deal");
    const int32_t spreadAction = GetDealAction(*session, kAddSpreadDealCommand);
    if (spreadAction != IManualDealAnswers::NotOffered)
        RecordDealItem(manager, kAddSpreadDealCommand, spreadAction, L"Add Spread Deal");
    AddObjectMenuSeparator(manager);
    // The settings dialog needs instrument selection's tree.
    AddObjectMenuItem(manager, kSettingsCommand, HasGroupSettingsTreePaneMaker() ? MenuItemEnabled : MenuItemGrayed,
                      kSettingsText);
}

bool CInstrumentGroupInterest::HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                                                 gridmodel::CGXGridCore* view)
{
    if (message.design)
        return false;
    const uint32_t command = message.commandId;
    if (command == kSettingsCommand)
    {
        // The dialog's parent is the grid's window.
        RunSettingsLoop(dynamic_cast<QWidget*>(view));
        return false;
    }
    COrdoSession* session = GetSession();
    if ((command == kAddDealCommand || command == kAddSpreadDealCommand) && session &&
        GetDealAction(*session, command) != IManualDealAnswers::Available)
        return false;

    int32_t fieldId = 0;
    int32_t itemKind = 0;
    if (!GetCellField(row, col, fieldId, itemKind))
        return false;
    CInstLocator locator;
    const CZQRecord* price = nullptr;
    if (!ResolveCell(row, col, itemKind, fieldId, locator, price))
        return HandleInstrumentCommand(message, row, col, view, CInstLocator());

    if (command == kPickInstrumentCommand || command == kOtherInstrumentCommand)
    {
        if (!session)
            return false;
        std::vector<CInstLocator> instruments;
        CollectGroupInstruments(*session, instruments, m_IncludeFlag);
        // Another instrument: the user starts from none.
        if (command == kOtherInstrumentCommand)
            locator = CInstLocator();
        return RunWithInstrumentChoice(message, row, col, view, itemKind, locator, instruments);
    }
    CCellMessage forwarded = message;
    if (command == kCellDealCommand)
    {
        if (fieldId != kDealField && fieldId != kDealVolumeField)
            return false;
        forwarded.commandId = fieldId == kDealField ? kDealCommand : kDealVolumeCommand;
    }
    std::unique_ptr<IPriceMenuHandler> handler =
        MakePriceMenuHandler(GetContext(), m_AccountId, false, IsDynamicallyLinked());
    return handler &&
           handler->ExecuteCommand(forwarded, row, col, locator, itemKind, price, *this, view, m_TypeAhead.IsActive());
}

bool CInstrumentGroupInterest::HandleInstrumentCommand(const CCellMessage& message, ROWCOL row, ROWCOL col,
                                                       gridmodel::CGXGridCore* view, const CInstLocator& fallback)
{
    if (message.design)
        return false;
    const uint32_t command = message.commandId;
    int32_t fieldId = -1;
    int32_t itemKind = 0;
    CInstLocator locator;
    const CZQRecord* price = nullptr;
    const bool resolved =
        GetCellField(row, col, fieldId, itemKind) && ResolveCell(row, col, itemKind, fieldId, locator, price);
    if (resolved && command >= kFirstTypedCommand && command <= kLastTypedCommand)
    {
        std::unique_ptr<IPriceMenuHandler> handler =
            MakePriceMenuHandler(GetContext(), m_AccountId, false, IsDynamicallyLinked());
        return handler &&
               handler->ExecuteCommand(message, row, col, locator, itemKind, price, *this, view, m_TypeAhead.IsActive());
    }
    COrdoSession* session = GetSession();
    if (!session)
        return false;
    std::vector<CInstLocator> instruments;
    CollectGroupInstruments(*session, instruments, m_IncludeFlag);
    if (command == kAddDealCommand || command == kAddSpreadDealCommand)
    {
        const IManualDealAnswers* answers = GetManualDealAnswers();
        if (!answers)
            instruments.clear();
        else if (command == kAddDealCommand)
            answers->KeepDealable(*session, instruments);
        else
            answers->KeepSpreadDealable(*session, instruments);
    }
    return RunWithInstrumentChoice(message, row, col, view, itemKind, resolved ? locator : fallback, instruments);
}

bool CInstrumentGroupInterest::RunWithInstrumentChoice(const CCellMessage& message, ROWCOL row, ROWCOL col,
                                                       gridmodel::CGXGridCore* view, int32_t itemKind,
                                                       const CInstLocator& locator,
                                                       const std::vector<CInstLocator>& instruments)
{
    CInterestContext* context = GetContext();
    QWidget* parent = dynamic_cast<QWidget*>(view);
    std::unique_ptr<IInstLocatorSelector> selector = MakeGroupInstLocator(
        context ? context->Sessions : nullptr, m_GroupId, parent, m_AccountId, locator, instruments);
    std::unique_ptr<IPriceMenuHandler> handler =
        MakePriceMenuHandler(context, m_AccountId, false, IsDynamicallyLinked());
    if (!selector || !handler)
        return false;
    CPriceCellCommand command;
    command.window = view;
    command.commandId = message.commandId;
    command.commandData = message.commandData;
    command.row = row;
    command.col = col;
    command.side = itemKind;
    command.object = this;
    command.parent = parent;
    command.selector = selector.get();
    return handler->OnCommand(command);
}

void CInstrumentGroupInterest::RunSettingsLoop(QWidget* parent)
{
    COrdoSession* session = GetSession();
    CInterestContext* context = GetContext();
    platform::IWindowThreadLoop* loop = GroupDialogLoop();
    if (!session || !context || !context->Sessions || !loop || !HasGroupSettingsTreePaneMaker())
        return;
    std::vector<CInstLocator> chosen;
    CollectGroupInstruments(*session, chosen, m_IncludeFlag);
    std::vector<CInstLocator> defaults;
    m_DefaultFilter->Update(session->GetTradingDB(), static_cast<uint32_t>(m_GroupId), defaults, true);
    const uint32_t oversubscription = CurrentOversubscription();
    // What Cancel goes back to, even after a refused attempt.
    const int32_t startDepth = m_MarketDepth;
    const int32_t startState = m_DisplayState;
    // The dialog and the oversubscription warning run loops in which the
    // account may disconnect: the loop ends with its session.
    const Zentry::ServerConnection::COrdoSessionHandle held(*session);
    for (;;)
    {
        CGroupInterestSettingsDlg dialog(*context->Sessions, session->GetInstCollection(), *this, chosen, defaults,
                                         m_DisplayState, m_DefaultDisplayState, m_GroupId, m_MarketDepth,
                                         m_DefaultMarketDepth, m_AllowAllInstruments, *loop,
                                         parent);
        if (dialog.DoModal() != gui::IDOK || !held)
        {
            m_MarketDepth = startDepth;
            m_DisplayState = startState;
            return;
        }
        m_DisplayState = dialog.GetDisplayState();
        m_MarketDepth = dialog.GetMarketDepth();
        GetScrollHost().SetPos(0);
        const std::shared_ptr<CGroupFilter> remembered = m_Filter;
        if (dialog.IsReverted())
        {
            m_Filter = m_DefaultFilter;
            UpdateSubscriptions();
        }
        else
        {
            auto filter = std::make_unique<CGroupFilter>();
            filter->Build(session->GetTradingDB(), static_cast<uint32_t>(m_GroupId), dialog.GetChosenList());
            SetGroupFilter(std::move(filter));
        }
        if (CheckInstrumentDisplayLimit(oversubscription))
        {
            if (dialog.IsReverted())
                DiscardStoredSettings();
            else
                StoreSettings();
            RedrawAll();
            return;
        }
        m_Filter = remembered;
        UpdateSubscriptions();
        if (!held)
        {
            m_MarketDepth = startDepth;
            m_DisplayState = startState;
            return;
        }
    }
}

CGridDispObj* CInstrumentGroupInterest::EditProperties(void* parent)
{
    // Without instrument selection's pane no account or group can be chosen.
    if (!HasInstSelectionPaneMaker())
        return CBaseScrollInterest::EditProperties(parent);
    CInterestContext* context = GetContext();
    CInterestFieldList captions;
    AddFieldCaptions(captions);
    CBidAskFieldsList fields(m_Fields);
    fields.RemoveAllOf(kScrollBarField);
    CEditInstGroupInterest dialog(context ? context->Sessions : nullptr, fields, captions, *this,
                                  static_cast<QWidget*>(parent), GetGrid());
    if (dialog.DoModal() != gui::IDOK)
        return nullptr;
    fields = dialog.GetFields();
    if (!dialog.GetShowTotalsRow() || dialog.GetVisibleLines() != 0)
        InsertScrollBarField(fields);
    const std::optional<IInstSelectionPane::CGroupChoice> group = dialog.GetSelectedGroup();
    const GUID groupGuid = group ? group->guid : m_GroupGuid;
    const int32_t groupId = group ? group->groupId : m_GroupId;
    const int32_t accountId = dialog.GetSelectedAccount();
    const bool sameGroup = accountId == m_AccountId && groupId == m_GroupId;
    auto edited = std::make_unique<CInstrumentGroupInterest>(
        context, GetGrid(), GetTop(), GetLeft(), accountId, fields, dialog.GetFilterRef(), groupGuid, groupId,
        dialog.GetVisibleLines(), dialog.GetMarketDepth(), dialog.GetDisplayState(), dialog.GetAllowAllInstruments(),
        dialog.GetIncludeFlag(), dialog.GetShowTotalsRow(), true, sameGroup ? m_PriceFormatId : -1,
        AreFieldsAlongRows());
    if (sameGroup)
    {
        edited->m_DefaultFilter = m_DefaultFilter;
        edited->m_Filter = m_Filter;
    }
    else
    {
        edited->m_DefaultFilter = std::make_shared<CGroupFilter>();
        edited->m_Filter = edited->m_DefaultFilter;
    }
    edited->UpdateSubscriptions();
    return edited.release();
}
