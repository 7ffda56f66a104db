#include "grid/interests/ScrollInterestRegistry.h"

#include <algorithm>

#include "platform/gridmodel/GXGridCore.h"

void CScrollInterestRegistry::Register(IScrollInterest& interest, bool pending)
{
    if (std::find(m_interests.begin(), m_interests.end(), &interest) == m_interests.end())
        m_interests.push_back(&interest);
    if (pending && std::find(m_pending.begin(), m_pending.end(), &interest) == m_pending.end())
        m_pending.push_back(&interest);
}

void CScrollInterestRegistry::Unregister(IScrollInterest& interest)
{
    m_interests.erase(std::remove(m_interests.begin(), m_interests.end(), &interest), m_interests.end());
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), &interest), m_pending.end());
}

IScrollInterest* CScrollInterestRegistry::FindAtCurrentCell(const gridmodel::CGXGridCore& grid) const
{
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    if (!grid.GetCurrentCell(row, col))
        return nullptr;
    for (IScrollInterest* interest : m_interests)
        if (interest->HoldsCell(grid, row, col))
            return interest;
    return nullptr;
}

bool CScrollInterestRegistry::RouteKey(gridmodel::CGXGridCore& grid, uint32_t message, uint32_t key, uint32_t repeat,
                                       uint32_t flags)
{
    IScrollInterest* interest = FindAtCurrentCell(grid);
    return interest && interest->OnKey(grid, message, key, repeat, flags);
}

bool CScrollInterestRegistry::RouteMouseWheel(gridmodel::CGXGridCore& grid, int delta)
{
    IScrollInterest* interest = FindAtCurrentCell(grid);
    return interest && interest->OnMouseWheel(grid, delta);
}

void CScrollInterestRegistry::PlaceScrollBars()
{
    // An interest may unregister while it places its bar.
    const std::vector<IScrollInterest*> interests = m_interests;
    for (IScrollInterest* interest : interests)
        if (std::find(m_interests.begin(), m_interests.end(), interest) != m_interests.end())
            interest->PlaceScrollBar();
}

void CScrollInterestRegistry::PlacePendingScrollBars()
{
    std::vector<IScrollInterest*> pending;
    pending.swap(m_pending);
    for (IScrollInterest* interest : pending)
        if (std::find(m_interests.begin(), m_interests.end(), interest) != m_interests.end())
            interest->PlaceScrollBar();
}

CScrollInterestRegistry& GetScrollInterestRegistry()
{
    static CScrollInterestRegistry registry;
    return registry;
}
