#include "grid/interests/CountdownInterest.h"

#include <atomic>

#include "actions/CountdownCallBack.h"
#include "grid/interests/GridWriteGuard.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestReg.h"
#include "grid/views/DesignModeGridWindow.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "platform/gui/GXGridView.h"
#include "settings/CountdownMenuState.h"
#include "settings/CountdownSettings.h"
#include "settings/PriceColourSettings.h"
#include "ui/controls/MenuMgr.h"

using gridmodel::CGXStyle;

namespace
{
// Every countdown object made in the process, copies included, takes the
// next number; the service addresses the objects by it.
std::atomic<uint32_t> g_nextCountdownNumber{1};

uint32_t TakeCountdownNumber() noexcept
{
    return g_nextCountdownNumber.fetch_add(1);
}
}

CCountdownInterest::CCountdownInterest(CInterestContext* context, gridmodel::CGXGridCore* grid,
                                       ICountdownTimeControl* control, ROWCOL top, ROWCOL left)
    : CBaseInterest(kCountdownInterestId, context, grid, top, left), m_control(control),
      m_objectNumber(TakeCountdownNumber())
{
    AddOptionsListeners();
}

CCountdownInterest::CCountdownInterest(CInterestContext* context)
    : CBaseInterest(kCountdownInterestId, context), m_objectNumber(TakeCountdownNumber())
{
    AddOptionsListeners();
}

CCountdownInterest::CCountdownInterest(const CCountdownInterest& other)
    : CBaseInterest(other), COptionsListener(other), ICountdownObject(other), m_objectNumber(TakeCountdownNumber())
{
    AddOptionsListeners();
}

CCountdownInterest::~CCountdownInterest()
{
    RemoveOptionsListeners();
    Unregister();
}

// The service.

CCountdownWithdraw* CCountdownInterest::GetService() const
{
    return GetContext() && GetContext()->InterestReg ? GetContext()->InterestReg->GetCountdownService() : nullptr;
}

int32_t CCountdownInterest::GetServiceState() const
{
    const CCountdownWithdraw* service = GetService();
    return service ? service->GetState() : CountdownOff;
}

void CCountdownInterest::Post(int32_t kind, uint32_t value, uint32_t objectId, int32_t command) const
{
    if (GetContext() && GetContext()->DelayedActions)
        ScheduleCountdownCallBack(*GetContext()->DelayedActions, kind, value, objectId, command);
}

void CCountdownInterest::Register()
{
    if (m_registered || !GetContext() || !GetContext()->InterestReg)
        return;
    m_registered = GetContext()->InterestReg->AddCountdownInterest(m_objectNumber, *this);
}

void CCountdownInterest::Unregister()
{
    if (!m_registered)
        return;
    if (GetContext() && GetContext()->InterestReg)
        GetContext()->InterestReg->RemoveCountdownInterest(m_objectNumber);
    m_registered = false;
}

void CCountdownInterest::SuspendCountdown()
{
    Post(CCountdownCallBack::Command, 0, 0, CCountdownCallBack::PauseByUser);
}

void CCountdownInterest::SetCountdownDuration(uint32_t ms)
{
    Post(CCountdownCallBack::SetTime, ms, 0, CCountdownCallBack::NoCommand);
}

// Settings.

void CCountdownInterest::AddOptionsListeners()
{
    CToolsOptionsManager& options = CToolsOptionsManager::Instance(nullptr, nullptr);
    options.AddListener(CToolsOptionsManager::Countdown, *this);
    options.AddListener(CToolsOptionsManager::PriceColours, *this);
    OnOptionsChanged(CToolsOptionsManager::Countdown);
    OnOptionsChanged(CToolsOptionsManager::PriceColours);
}

void CCountdownInterest::RemoveOptionsListeners()
{
    CToolsOptionsManager& options = CToolsOptionsManager::Instance(nullptr, nullptr);
    options.RemoveListener(CToolsOptionsManager::Countdown, *this);
    options.RemoveListener(CToolsOptionsManager::PriceColours, *this);
}

void CCountdownInterest::OnOptionsChanged(int32_t kind)
{
    CToolsOptionsManager& options = CToolsOptionsManager::Instance(nullptr, nullptr);
    if (kind == CToolsOptionsManager::Countdown)
    {
        const CCountdownSettings& settings = options.GetCountdownSettings();
        m_flashThreshold = settings.GetWarningFlashValue();
        m_flashOn = settings.GetFlashOn();
    }
    else if (kind == CToolsOptionsManager::PriceColours)
    {
        const CPriceColourEntry& entry = options.GetPriceColourSettings().GetPriceColourEntry(kColourKey);
        entry.GetColours(m_normalText, m_normalBackground);
        if (entry.GetHighlightCount() > 0)
            entry.GetHighlights().front().GetColours(m_flashA, m_flashB);
        else
        {
            m_flashA = m_normalText;
            m_flashB = m_normalBackground;
        }
    }
}

// Showing the time.

ICountdownTimeControl* CCountdownInterest::FindTimeControl()
{
    if (!m_control)
        if (auto* view = dynamic_cast<gui::CGXGridView*>(GetGrid()))
            m_control = dynamic_cast<ICountdownTimeControl*>(view->GetRegisteredControl(kTimeControlId));
    return m_control;
}

void CCountdownInterest::SetCountdownColours(uint32_t ms, CGXStyle& style)
{
    COLORREF text = m_normalText;
    COLORREF background = m_normalBackground;
    if (ms <= m_flashThreshold && m_flashOn && GetServiceState() == CountdownRunning)
    {
        const bool shownAOnB = m_currentText == m_flashA && m_currentBackground == m_flashB;
        text = shownAOnB ? m_flashB : m_flashA;
        background = shownAOnB ? m_flashA : m_flashB;
    }
    m_currentText = text;
    m_currentBackground = background;
    CGXPriceColourAttribute::PutChosen(style, text, background, false);
}

void CCountdownInterest::ShowRemaining(uint32_t ms)
{
    // Only a trading grid in trading mode shows the countdown.
    const auto* window = dynamic_cast<const IDesignModeGridWindow*>(GetGrid());
    if (!window || window->IsDesignMode())
        return;
    const std::wstring text = CCountdownWithdraw::FormatTime(ms);
    CGXStyle style;
    SetCountdownColours(ms, style);
    style.SetControl(kTimeControlId)
        .SetValue(text)
        .SetUserAttribute(kTimeFormatAttribute, CCountdownWithdraw::kTimeFormat)
        .SetReadOnly(false);
    CGridWriteGuard guard(GetGrid(), false);
    if (ICountdownTimeControl* control = FindTimeControl())
        control->SetCountdownText(text);
    ApplyFieldStyle(0, 0, style, gridmodel::modifyOverride);
}

void CCountdownInterest::WriteValues(const CInterestRefresh*)
{
    Post(CCountdownCallBack::Refresh, 0, m_objectNumber, CCountdownCallBack::NoCommand);
}

// Looks and modes.

void CCountdownInterest::ApplyBaseStyle(bool live)
{
    if (live || !GetGrid())
        return;
    CGXStyle design;
    design.SetControl(kInterestEditControl).SetValue(std::wstring()).SetReadOnly(false);
    SetStyle(design, gridmodel::modifyOverride);
}

void CCountdownInterest::OnPlaced()
{
    CBaseInterest::OnPlaced();
    Post(CCountdownCallBack::Resume, 0, 0, CCountdownCallBack::NoCommand);
    Register();
}

void CCountdownInterest::OnRemoved()
{
    if (m_control)
        m_control->OnCountdownObjectRemoved();
    SuspendCountdown();
    CBaseInterest::OnRemoved();
    Unregister();
}

// Tips, descriptions, menus and commands.

bool CCountdownInterest::GetCellTipText(ROWCOL, ROWCOL, std::wstring& text) const
{
    switch (GetServiceState())
    {
    case CountdownOff: text = L"The countdown is unavailable."; break;
    case CountdownDisabled:
    case CountdownPaused: text = L"Right click to activate the countdown."; break;
    case CountdownRunning: text = L"Your prices will be withdrawn when the countdown completes."; break;
    case CountdownWaitingForLivePrice:
        text = L"The countdown will start the next time you enter/modify a live price.";
        break;
    default: break;
    }
    return true;
}

bool CCountdownInterest::GetCellDescription(ROWCOL, ROWCOL, std::wstring& text) const
{
    text = kDescription;
    return true;
}

void CCountdownInterest::AddContextMenuItems(CMenuMgr& manager, bool, ROWCOL, ROWCOL)
{
    const CCountdownWithdraw* service = GetService();
    if (!service)
        return;
    for (const CCountdownWithdraw::CMenuItem& item : service->BuildMenu(service->GetState(), service->GetResetValue()))
        AddObjectMenuItem(manager, item.command,
                          item.stateFlags & CCountdownWithdraw::kMenuGrayed ? MenuItemGrayed : MenuItemEnabled,
                          item.text);
    AddObjectMenuSeparator(manager);
}

bool CCountdownInterest::HandleCellMessage(const CCellMessage& message, ROWCOL, ROWCOL, gridmodel::CGXGridCore*)
{
    if (message.design || !GetContext() || !GetContext()->DelayedActions)
        return false;
    const CCountdownWithdraw* service = GetService();
    CountdownMenuState state;
    state.state = service ? service->GetState() : CountdownOff;
    state.countdownTime = service ? service->GetResetValue() : 0;
    return state.HandleCommand(message.commandId, *GetContext()->DelayedActions);
}
