#include "features/chat/ChatRoomDlgMgr.h"

#include "features/chat/ChatEnvironment.h"
#include "features/chat/ChatMessage.h"
#include "features/chat/ChatRoomWindow.h"
#include "features/chat/ChatSession.h"
#include "features/chat/ChatSettings.h"
#include "app/shell/SessionWindows.h"
#include "session/ServerSessionAccount.h"

#include <algorithm>
#include <cmath>

namespace nsChat
{
void CChatCallbackAction::Execute()
{
    m_manager.OnChatCallback(*this);
}

CChatRoomDlgMgr::CChatRoomDlgMgr(CChatSession& session, CChatSettings& settings, CToolsOptionsManager* options)
    : m_session(session), m_settings(settings), m_options(options)
{
    m_session.GetEnvironment().EnsureNewMessageSound();
    if (m_options)
        m_options->AddListener(CToolsOptionsManager::Chat, *this);
}

CChatRoomDlgMgr::~CChatRoomDlgMgr()
{
    if (m_options)
        m_options->RemoveListener(CToolsOptionsManager::Chat, *this);
    // Each object leaves its list before it goes: a room window's own
    // destruction looks for itself in the lists.
    for (std::list<IChatRoomWindow*>* windows : {&m_windows, &m_leftWindows})
        while (!windows->empty())
        {
            IChatRoomWindow* window = windows->front();
            windows->pop_front();
            delete window;
        }
}

void CChatRoomDlgMgr::Close()
{
    m_closing = true;
    m_session.GetEnvironment().GetDelayedActions().CancelOwner(this);
    DestroyAll(m_windows);
    // The windows that left the list still show their rooms, and go too.
    DestroyAll(m_leftWindows);
}

void CChatRoomDlgMgr::DestroyAll(std::list<IChatRoomWindow*>& windows)
{
    while (!windows.empty())
    {
        IChatRoomWindow* window = windows.front();
        if (window->HasWindow())
            window->DestroyRoomWindow();
        // A window that did not leave the list by itself, and an entry
        // without a window, is taken out.
        if (!windows.empty() && windows.front() == window)
        {
            windows.pop_front();
            delete window;
        }
    }
}

void CChatRoomDlgMgr::OnOptionsChanged(int32_t)
{
    const std::list<IChatRoomWindow*> windows = m_windows;
    for (IChatRoomWindow* window : windows)
        window->ApplyLook(true);
}

bool CChatRoomDlgMgr::IsConnected() const
{
    return m_session.IsConnected();
}

bool CChatRoomDlgMgr::OpenRoomWindow(int32_t roomId, const CChat2RecordSearch& search, const CChatRoomRecord& room)
{
    if (IChatRoomWindow* hidden = FindHiddenWindow(roomId); hidden && hidden->HasWindow())
    {
        hidden->ShowWindow();
        return true;
    }
    for (IChatRoomWindow* window : m_windows)
    {
        if (window->GetRoomId() != roomId)
            continue;
        if (window->HasWindow())
        {
            window->RestoreAndActivate();
            return true;
        }
        Discard(*window);
        break;
    }
    IChatRoomWindow* made = m_session.GetEnvironment().MakeRoomWindow(*this, m_settings, search, room);
    if (!made)
        return false;
    m_windows.push_back(made);
    return JoinAndLoad(*made);
}

bool CChatRoomDlgMgr::JoinAndLoad(IChatRoomWindow& window)
{
    const int32_t roomId = window.GetRoomId();
    bool loaded = false;
    if (m_session.JoinChatRoom(roomId))
    {
        window.GetUserReg().Clear();
        std::list<CChat2Record> messages;
        if (m_session.GetChatRoomUsers(roomId, window.GetUserReg()) &&
            PrepareHistorySearch(window.GetSearch(), messages))
        {
            if (window.HasWindow() || window.CreateRoomWindow())
                loaded = window.LoadHistory(messages);
        }
    }
    if (!loaded)
        Discard(window);
    return loaded;
}

void CChatRoomDlgMgr::Discard(IChatRoomWindow& window)
{
    RemoveWindow(window);
    if (window.HasWindow())
        m_leftWindows.push_back(&window);
    else
        delete &window;
}

void CChatRoomDlgMgr::RefreshRooms()
{
    std::list<CChatRoomRecord> rooms;
    if (!m_session.GetAllChatRooms(rooms))
        return;
    UpdateRoomRecords(rooms);
    OpenAlwaysOpenRooms(rooms);
    RejoinAll();
}

void CChatRoomDlgMgr::UpdateRoomRecords(const std::list<CChatRoomRecord>& rooms)
{
    for (auto it = m_windows.begin(); it != m_windows.end();)
    {
        IChatRoomWindow* window = *it++;
        const CChatRoomRecord* fresh = nullptr;
        for (const CChatRoomRecord& room : rooms)
            if (room.GetRoomId() == window->GetRoomId())
            {
                fresh = &room;
                break;
            }
        if (fresh)
        {
            CChatRoomRecord& record = window->GetRoomRecord();
            record.SetName(fresh->GetName());
            record.SetDescription(fresh->GetDescription());
            record.SetRoomFlags(fresh->GetRoomFlags());
            record.SetUserCount(fresh->GetUserCount());
            record.SetOwnRights(fresh->GetOwnRights());
            record.SetRoomValue(fresh->GetRoomValue());
        }
        else if (window->HasWindow())
        {
            window->DestroyRoomWindow();
            if (std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end())
            {
                RemoveWindow(*window);
                delete window;
            }
        }
        else
            Discard(*window);
    }
}

void CChatRoomDlgMgr::OpenAlwaysOpenRooms(const std::list<CChatRoomRecord>& rooms)
{
    for (const CChatRoomRecord& room : rooms)
    {
        if (!room.OpensOnLogin())
            continue;
        bool listed = false;
        for (const IChatRoomWindow* window : m_windows)
            listed = listed || window->GetRoomId() == room.GetRoomId();
        if (listed)
            continue;
        CChat2RecordSearch search;
        search.SetFilterFlags(search.GetFilterFlags() | ChatSearchFlags::Room);
        search.SetRoomId(room.GetRoomId());
        if (IChatRoomWindow* made = m_session.GetEnvironment().MakeRoomWindow(*this, m_settings, search, room))
            m_windows.push_back(made);
    }
}

bool CChatRoomDlgMgr::RejoinAll()
{
    bool all = true;
    for (auto it = m_windows.begin(); it != m_windows.end();)
    {
        IChatRoomWindow* window = *it++;
        all = JoinAndLoad(*window) && all;
    }
    return all;
}

bool CChatRoomDlgMgr::PrepareHistorySearch(CChat2RecordSearch& search, std::list<CChat2Record>& messages)
{
    search.SetFilterFlags(search.GetFilterFlags() | ChatSearchFlags::FirstTime);
    search.SetFirstTimeBound(m_settings.GetHistoryStart());
    return m_session.SearchMessages(search, messages);
}

bool CChatRoomDlgMgr::SendMessage(CChat2Record& message)
{
    return m_session.SendChatMessage(std::make_unique<CChat2Record>(message));
}

bool CChatRoomDlgMgr::LeaveRoom(int32_t roomId)
{
    return m_session.LeaveChatRoom(roomId);
}

int CChatRoomDlgMgr::CountVisibleWindows(int32_t roomId) const
{
    int count = 0;
    for (const IChatRoomWindow* window : m_windows)
        if (window->GetRoomId() == roomId && window->IsWindowVisible())
            ++count;
    return count;
}

IChatRoomWindow* CChatRoomDlgMgr::FindHiddenWindow(int32_t roomId) const
{
    for (IChatRoomWindow* window : m_windows)
        if (window->GetRoomId() == roomId && !window->IsWindowVisible())
            return window;
    return nullptr;
}

bool CChatRoomDlgMgr::RemoveWindow(IChatRoomWindow& window)
{
    m_leftWindows.remove(&window);
    const auto found = std::find(m_windows.begin(), m_windows.end(), &window);
    if (found == m_windows.end())
        return false;
    m_windows.erase(found);
    return true;
}

std::wstring CChatRoomDlgMgr::GetConnectionCaption() const
{
    return std::wstring(IsConnected() ? L"[Connected - " : L"[Disconnected - ") + m_session.GetAccount().GetName() +
           L"]";
}

void CChatRoomDlgMgr::SetHeaderPicture(QWidget* window, int controlId, gui::CBitmap& picture)
{
    if (const Zentry::ServerConnection::COrdoSession* trading = m_session.GetEnvironment().GetFirstTradingSession())
        DrawServerLogo(*trading, window, controlId, picture);
}

void CChatRoomDlgMgr::Schedule(int32_t messageId, CChatCallbackKind kind, uint32_t delayMs)
{
    std::unique_ptr<CBaseCallbackAction> callback = std::make_unique<CChatCallbackAction>(messageId, kind, *this);
    // A refused callback stays with us and goes here.
    m_session.GetEnvironment().GetDelayedActions().ScheduleAction(delayMs, callback, this);
}

void CChatRoomDlgMgr::OnChatCallback(const CChatCallbackAction& callback)
{
    if (callback.GetKind() == CallbackNewToRecent)
        Schedule(callback.GetMessageId(), CallbackRecentToNormal, kRecentMs);
    if (!IsConnected())
        return;
    const std::list<IChatRoomWindow*> windows = m_windows;
    for (IChatRoomWindow* window : windows)
        window->AdvanceHighlight(callback.GetMessageId());
}

void CChatRoomDlgMgr::HighlightByAge(CChatMessage& message)
{
    const CSystemTime now = CSystemTime::Now();
    const CSystemTimeSpan age = now.Difference(message.GetRecord().GetTime());
    const double seconds = std::round(static_cast<double>(age.TotalMilliseconds()) / 1000.0);
    if (seconds * 1000 >= kRecentMs)
        return;
    message.SetHighlight(HighlightRecent);
    message.SetHighlightColours(m_settings.GetTextColour(), m_settings.GetBackgroundColour());
    const double remaining = kRecentMs - std::max(seconds, 0.0) * 1000;
    Schedule(message.GetMessageId(), CallbackRecentToNormal, static_cast<uint32_t>(remaining));
}
}
