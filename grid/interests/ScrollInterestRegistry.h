#pragma once
// The process-wide list of scrolling objects whose scroll-bar strip is
// installed (they hear the grids' wheel and key messages and follow the
// grids' scrolling) and of those whose strip cells a grid just drew (their
// bar is refreshed when that grid finishes drawing). It also numbers the
// scroll-bar host windows, so that a strip cell finds its host by number
// and never through a pointer that may have outlived it. Window thread only.

#include <cstdint>
#include <map>
#include <vector>
#include <cstddef>

class CBaseScrollInterest;
class CScrollBarCtrlWnd;

class CScrollInterestRegistry
{
public:
    // Appends unless present; null is ignored.
    void Add(CBaseScrollInterest* interest);
    void AddPending(CBaseScrollInterest* interest);
    // Out of both lists; nothing when absent.
    void Remove(const CBaseScrollInterest* interest);

    // The first active object that holds the grid's current cell answers;
    // false when none does.
    bool RouteMouseWheel(uint32_t wParam, int32_t lParam);
    bool RouteKey(void* sender, uint32_t message, uint32_t key, uint32_t repeatCount, uint32_t flags);
    // Refreshes the bars of every active object, in order.
    void UpdateAll();
    // Refreshes the bars of every pending object, in order, then empties
    // the pending list.
    void ShowPending();

    bool IsActive(const CBaseScrollInterest* interest) const;
    bool IsPending(const CBaseScrollInterest* interest) const;
    size_t GetActiveCount() const noexcept { return m_active.size(); }

    // Host windows by number: a host takes a number when built and gives it
    // back when destroyed. Null for a number no live host holds (0 is never
    // given out).
    uint32_t RegisterHost(CScrollBarCtrlWnd* host);
    void UnregisterHost(uint32_t handle);
    CScrollBarCtrlWnd* FindHost(uint32_t handle) const;

private:
    std::vector<CBaseScrollInterest*> m_active;
    std::vector<CBaseScrollInterest*> m_pending;
    std::map<uint32_t, CScrollBarCtrlWnd*> m_hosts;
    uint32_t m_nextHandle = 1;
};

// Created on first use, kept until exit.
CScrollInterestRegistry& GetScrollInterestRegistry();
