#pragma once
// The grid objects that scroll their own contents (instrument groups and
// order-book blocks) register here; a grid view gives them its key and
// mouse-wheel messages before anything else, and they place their scroll
// bars again when the view's layout changes. One registry per process,
// window thread only.

#include <cstdint>
#include <vector>

#include "platform/gridmodel/GXRange.h"

namespace gridmodel
{
class CGXGridCore;
}

class IScrollInterest
{
public:
    virtual ~IScrollInterest() = default;
    // Whether the interest shows the cell of the grid.
    virtual bool HoldsCell(const gridmodel::CGXGridCore& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col) const = 0;
    // A key message (down, up or character); true when handled.
    virtual bool OnKey(gridmodel::CGXGridCore& grid, uint32_t message, uint32_t key, uint32_t repeat,
                       uint32_t flags) = 0;
    // A wheel turn (the platform's delta, 120 a notch); true when handled.
    virtual bool OnMouseWheel(gridmodel::CGXGridCore& grid, int delta) = 0;
    virtual void PlaceScrollBar() = 0;
};

class CScrollInterestRegistry
{
public:
    // Registered once; a pending interest places its scroll bar with the
    // next PlacePendingScrollBars.
    void Register(IScrollInterest& interest, bool pending = false);
    void Unregister(IScrollInterest& interest);

    // The first registered interest that holds the grid's current cell gets
    // the message; its answer, false when none does.
    bool RouteKey(gridmodel::CGXGridCore& grid, uint32_t message, uint32_t key, uint32_t repeat, uint32_t flags);
    bool RouteMouseWheel(gridmodel::CGXGridCore& grid, int delta);
    void PlaceScrollBars();
    void PlacePendingScrollBars();

private:
    IScrollInterest* FindAtCurrentCell(const gridmodel::CGXGridCore& grid) const;

    std::vector<IScrollInterest*> m_interests;
    std::vector<IScrollInterest*> m_pending;
};

CScrollInterestRegistry& GetScrollInterestRegistry();
