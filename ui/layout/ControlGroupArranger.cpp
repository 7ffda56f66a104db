#include "ui/layout/ControlGroupArranger.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <QWidget>

#include "platform/gui/Dialog.h"

namespace
{
gui::RECT Union(const gui::RECT& a, const gui::RECT& b)
{
    if (gui::IsRectEmpty(a))
        return b;
    if (gui::IsRectEmpty(b))
        return a;
    return gui::RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
}

bool Intersect(const gui::RECT& a, const gui::RECT& b)
{
    const gui::RECT i{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    return !gui::IsRectEmpty(i);
}

int EdgeOf(const gui::RECT& r, int edge)
{
    switch (edge)
    {
    case CControlGroupArranger::Bottom: return r.bottom;
    case CControlGroupArranger::Top: return r.top;
    case CControlGroupArranger::Left: return r.left;
    default: return r.right;
    }
}
}

void CControlGroupArranger::SetExtraSize(int horizontalGap, int verticalGap)
{
    m_gapX = horizontalGap;
    m_gapY = verticalGap;
}

bool CControlGroupArranger::ControlRect(int id, gui::RECT& rect) const
{
    const QWidget* control = gui::FindDlgItem(&m_dialog, id);
    if (!control)
        return false;
    const QRect g = control->geometry();
    rect = gui::RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return true;
}

void CControlGroupArranger::SetBordersFromControl(int id)
{
    gui::RECT r;
    if (!ControlRect(id, r))
        r = gui::RECT{};
    m_borderX = r.left;
    m_borderY = r.top;
}

void CControlGroupArranger::SetHorizontalGapFromControls(int firstId, int secondId)
{
    gui::RECT a, b;
    ControlRect(firstId, a);
    ControlRect(secondId, b);
    m_gapX = std::min({std::abs(b.left - a.left), std::abs(b.left - a.right), std::abs(b.right - a.left),
                       std::abs(b.right - a.right)});
}

void CControlGroupArranger::SetVerticalGapFromControls(int firstId, int secondId)
{
    gui::RECT a, b;
    ControlRect(firstId, a);
    ControlRect(secondId, b);
    m_gapY = std::min({std::abs(b.top - a.top), std::abs(b.top - a.bottom), std::abs(b.bottom - a.top),
                       std::abs(b.bottom - a.bottom)});
}

CControlGroupArranger::CControlGroup* CControlGroupArranger::Find(uint32_t key)
{
    for (auto& group : m_groups)
        if (group.key == key)
            return &group;
    return nullptr;
}

const CControlGroupArranger::CControlGroup* CControlGroupArranger::Find(uint32_t key) const
{
    return const_cast<CControlGroupArranger*>(this)->Find(key);
}

CControlGroupArranger::CControlGroup& CControlGroupArranger::FindOrCreate(uint32_t key)
{
    if (CControlGroup* group = Find(key))
        return *group;
    m_groups.push_back(CControlGroup{key, true, {}});
    return m_groups.back();
}

bool CControlGroupArranger::AddControl(uint32_t id, uint32_t key)
{
    CControlGroup& group = FindOrCreate(key);
    if (std::find(group.controls.begin(), group.controls.end(), id) != group.controls.end())
        return false;
    group.controls.push_back(id);
    return true;
}

bool CControlGroupArranger::RemoveControl(uint32_t id, uint32_t key)
{
    CControlGroup& group = FindOrCreate(key);
    auto it = std::find(group.controls.begin(), group.controls.end(), id);
    if (it == group.controls.end())
        return false;
    group.controls.erase(it);
    return true;
}

bool CControlGroupArranger::ShowGroup(uint32_t key, bool show)
{
    CControlGroup* group = Find(key);
    if (!group)
        return false;
    for (uint32_t id : group->controls)
        if (QWidget* control = gui::FindDlgItem(&m_dialog, static_cast<int>(id)))
            control->setVisible(show);
    group->visible = show;
    return true;
}

bool CControlGroupArranger::GetGroupRect(uint32_t key, gui::RECT& rect) const
{
    const CControlGroup* group = Find(key);
    if (!group)
        return false;
    gui::RECT total;
    bool any = false;
    for (uint32_t id : group->controls)
    {
        gui::RECT r;
        if (!ControlRect(static_cast<int>(id), r))
            continue;
        total = any ? Union(total, r) : r;
        any = true;
    }
    if (any)
        rect = total;
    return true;
}

void CControlGroupArranger::MoveGroup(const CControlGroup& group, int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (uint32_t id : group.controls)
        if (QWidget* control = gui::FindDlgItem(&m_dialog, static_cast<int>(id)))
            control->move(control->x() + dx, control->y() + dy);
}

bool CControlGroupArranger::PlaceGroupAtOrigin(uint32_t key)
{
    gui::RECT r;
    if (!GetGroupRect(key, r))
        return false;
    MoveGroup(*Find(key), m_borderX - r.left, m_borderY - r.top);
    return true;
}

bool CControlGroupArranger::PlaceGroupBelow(uint32_t key, uint32_t otherKey)
{
    gui::RECT r, other;
    if (!GetGroupRect(key, r) || !GetGroupRect(otherKey, other))
        return false;
    MoveGroup(*Find(key), other.left - r.left, other.bottom + m_gapY - r.top);
    return true;
}

bool CControlGroupArranger::PlaceGroupRightOf(uint32_t key, uint32_t otherKey)
{
    gui::RECT r, other;
    if (!GetGroupRect(key, r) || !GetGroupRect(otherKey, other))
        return false;
    MoveGroup(*Find(key), other.right + m_gapX - r.left, other.top - r.top);
    return true;
}

bool CControlGroupArranger::AlignGroup(int edge, uint32_t key, uint32_t otherKey)
{
    gui::RECT r, other;
    if (!GetGroupRect(key, r) || !GetGroupRect(otherKey, other))
        return false;
    const int delta = EdgeOf(other, edge) - EdgeOf(r, edge);
    if (edge == Bottom || edge == Top)
        MoveGroup(*Find(key), 0, delta);
    else
        MoveGroup(*Find(key), delta, 0);
    return true;
}

bool CControlGroupArranger::PlaceGroupAtEdge(int edge, uint32_t key)
{
    const CControlGroup* furthest = nullptr;
    int furthestEdge = INT_MIN;
    for (const auto& group : m_groups)
    {
        if (group.key == key || !group.visible)
            continue;
        gui::RECT r;
        GetGroupRect(group.key, r);
        if (!furthest || EdgeOf(r, edge) > furthestEdge)
        {
            furthest = &group;
            furthestEdge = EdgeOf(r, edge);
        }
    }
    if (furthest)
        AlignGroup(edge, key, furthest->key);
    return false;
}

bool CControlGroupArranger::AlignGroupByControl(int edge, uint32_t key, int controlInGroup, int referenceControl)
{
    CControlGroup* group = Find(key);
    gui::RECT inGroup, reference;
    if (!group || !ControlRect(controlInGroup, inGroup) || !ControlRect(referenceControl, reference) ||
        inGroup == gui::RECT{} || reference == gui::RECT{})
        return false;
    const int delta = EdgeOf(reference, edge) - EdgeOf(inGroup, edge);
    if (edge == Bottom || edge == Top)
        MoveGroup(*group, 0, delta);
    else
        MoveGroup(*group, delta, 0);
    return true;
}

void CControlGroupArranger::FitDialog()
{
    gui::RECT total;
    for (const auto& group : m_groups)
    {
        if (!group.visible)
            continue;
        gui::RECT r;
        GetGroupRect(group.key, r);
        total = Union(total, r);
    }
    // The groups, one gap and a border on each side make the client area;
    // the caption above it belongs to the window's frame.
    const int width = total.Width() + m_gapX + 2 * m_borderX;
    const int height = total.Height() + m_gapY + 2 * m_borderY;
    if (m_dialog.minimumSize() == m_dialog.maximumSize())
        m_dialog.setFixedSize(width, height);
    else
        m_dialog.resize(width, height);
}

void CControlGroupArranger::FitGroupFrame(int frameId, uint32_t key)
{
    const CControlGroup* group = Find(key);
    QWidget* frame = gui::FindDlgItem(&m_dialog, frameId);
    if (!group || !frame)
        return;
    gui::RECT total;
    bool any = false;
    for (uint32_t id : group->controls)
    {
        gui::RECT r;
        if (static_cast<int>(id) == frameId || !ControlRect(static_cast<int>(id), r))
            continue;
        total = any ? Union(total, r) : r;
        any = true;
    }
    if (!any)
        return;
    frame->resize(frame->width(), total.bottom + total.top - 2 * frame->y());
    frame->lower();
}

bool CControlGroupArranger::GroupOverlapsOthers(uint32_t key) const
{
    gui::RECT r;
    if (!GetGroupRect(key, r))
        return false;
    for (const auto& group : m_groups)
    {
        if (group.key == key || !group.visible)
            continue;
        gui::RECT other;
        GetGroupRect(group.key, other);
        if (Intersect(r, other))
            return true;
    }
    return false;
}
