#include "grid/interests/ScrollInterestRegistry.h"

#include <algorithm>

#include "grid/interests/BaseScrollInterest.h"

namespace
{
bool ContainsScrollObject(const std::vector<CBaseScrollInterest*>& list, const CBaseScrollInterest* interest)
{
    return std::find(list.begin(), list.end(), interest) != list.end();
}

void AppendScrollObject(std::vector<CBaseScrollInterest*>& list, CBaseScrollInterest* interest)
{
    if (interest && !ContainsScrollObject(list, interest))
        list.push_back(interest);
}
}

CScrollInterestRegistry& GetScrollInterestRegistry()
{
    static CScrollInterestRegistry* registry = new CScrollInterestRegistry();
    return *registry;
}

void CScrollInterestRegistry::Add(CBaseScrollInterest* interest) { AppendScrollObject(m_active, interest); }

void CScrollInterestRegistry::AddPending(CBaseScrollInterest* interest) { AppendScrollObject(m_pending, interest); }

void CScrollInterestRegistry::Remove(const CBaseScrollInterest* interest)
{
    std::erase(m_active, interest);
    std::erase(m_pending, interest);
}

bool CScrollInterestRegistry::IsActive(const CBaseScrollInterest* interest) const
{
    return ContainsScrollObject(m_active, interest);
}

bool CScrollInterestRegistry::IsPending(const CBaseScrollInterest* interest) const
{
    return ContainsScrollObject(m_pending, interest);
}

bool CScrollInterestRegistry::RouteMouseWheel(uint32_t wParam, int32_t lParam)
{
    for (CBaseScrollInterest* interest : m_active)
        if (interest->HasCurrentCell())
            return interest->OnMouseWheel(wParam, lParam);
    return false;
}

bool CScrollInterestRegistry::RouteKey(void* sender, uint32_t message, uint32_t key, uint32_t repeatCount,
                                       uint32_t flags)
{
    for (CBaseScrollInterest* interest : m_active)
        if (interest->HasCurrentCell())
            return interest->OnKeyDown(sender, message, key, repeatCount, flags);
    return false;
}

void CScrollInterestRegistry::UpdateAll()
{
    // By index: a refresh may take an object off the list.
    for (size_t i = 0; i < m_active.size(); ++i)
        m_active[i]->RefreshScrollBar();
}

void CScrollInterestRegistry::ShowPending()
{
    for (size_t i = 0; i < m_pending.size(); ++i)
        m_pending[i]->RefreshScrollBar();
    m_pending.clear();
}

uint32_t CScrollInterestRegistry::RegisterHost(CScrollBarCtrlWnd* host)
{
    uint32_t handle = m_nextHandle++;
    if (handle == 0)
        handle = m_nextHandle++;
    m_hosts[handle] = host;
    return handle;
}

void CScrollInterestRegistry::UnregisterHost(uint32_t handle) { m_hosts.erase(handle); }

CScrollBarCtrlWnd* CScrollInterestRegistry::FindHost(uint32_t handle) const
{
    const auto found = m_hosts.find(handle);
    return found == m_hosts.end() ? nullptr : found->second;
}
