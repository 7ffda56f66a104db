#include "session/RetiredSessions.h"

#include "platform/threads/WindowThreadLoop.h"
#include "session/ServerSession.h"

#include <algorithm>

namespace Zentry::ServerConnection
{
CRetiredSessions::CRetiredSessions() : m_alive(std::make_shared<CRetiredSessions*>(this))
{
    platform::AddNestedLoopListener(*this);
}

CRetiredSessions::~CRetiredSessions()
{
    platform::RemoveNestedLoopListener(*this);
    m_alive.reset();
    FreeAll();
}

void CRetiredSessions::SetLoop(platform::IWindowThreadLoop* loop)
{
    m_loop = loop;
    m_freeScheduled = false;
    if (!m_held.empty())
        ScheduleFree();
}

void CRetiredSessions::Retire(std::unique_ptr<CServerSession> session)
{
    if (!session)
        return;
    const int32_t account = session->GetAccount().GetId();
    // Held first: a notice the retirement sends may run a box whose loop
    // ends before the retirement does.
    CServerSession& retiring = *session;
    Add(account, std::shared_ptr<void>(std::move(session)));
    retiring.Retire();
}

void CRetiredSessions::Add(int32_t account, std::shared_ptr<void> object)
{
    m_held.push_back(CHeld{account, std::move(object)});
    ScheduleFree();
}

bool CRetiredSessions::Holds(int32_t account) const
{
    return std::any_of(m_held.begin(), m_held.end(), [account](const CHeld& held) { return held.account == account; });
}

bool CRetiredSessions::FreeIfIdle()
{
    if (platform::NestedLoopDepth() != 0)
        return m_held.empty();
    FreeAll();
    return true;
}

void CRetiredSessions::FreeAll()
{
    // What a destructor holds anew goes too, after what was there.
    while (!m_held.empty())
    {
        std::vector<CHeld> freeing;
        freeing.swap(m_held);
        for (CHeld& held : freeing)
            held.object.reset();
    }
}

void CRetiredSessions::OnNestedLoopsEnded()
{
    if (!m_held.empty())
        ScheduleFree();
}

void CRetiredSessions::ScheduleFree()
{
    if (!m_loop || m_freeScheduled)
        return;
    std::weak_ptr<CRetiredSessions*> alive = m_alive;
    m_freeScheduled = m_loop->Post([alive] {
        const std::shared_ptr<CRetiredSessions*> list = alive.lock();
        if (!list)
            return;
        (*list)->m_freeScheduled = false;
        // Inside a nested loop the free waits: the last loop to return
        // queues it again.
        (*list)->FreeIfIdle();
    });
}
}
