#pragma once
// The items of a layout tree. Every item is measured against a context before
// it is placed; measuring records the pixel constraints that the queries and
// Place read. Items are shared through std::shared_ptr: groups, frames and
// group boxes own their children, and a tree lives while its root is owned.

#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutContext.h"

#include <cstdint>
#include <memory>

namespace Layout
{
// Walks the windows of a subtree; Visit answers false to stop the walk.
class CWindowVisitor
{
public:
    virtual ~CWindowVisitor() = default;
    virtual bool Visit(platform::IWindow* window) = 0;
};

// Shows or hides every window of a subtree.
class CShowWindow : public CWindowVisitor
{
public:
    explicit CShowWindow(bool show) : m_show(show) {}
    bool Visit(platform::IWindow* window) override;

private:
    bool m_show;
};

// Enables or disables every window of a subtree.
class CEnableWindow : public CWindowVisitor
{
public:
    explicit CEnableWindow(bool enable) : m_enable(enable) {}
    bool Visit(platform::IWindow* window) override;

private:
    bool m_enable;
};

class CObject
{
public:
    virtual ~CObject() = default;

    virtual void Measure(const CLayoutContext& context) = 0;
    // The item's constraints in pixels, as the last Measure found them.
    virtual CConstraint GetHorizontal(const CLayoutContext& context) const = 0;
    virtual CConstraint GetVertical(const CLayoutContext& context) const = 0;
    // The least width the item needs at the given height, and the least
    // height at the given width; by default the constraint's minimum.
    virtual uint32_t GetMinimumWidth(const CLayoutContext& context, uint32_t height) const;
    virtual uint32_t GetMinimumHeight(const CLayoutContext& context, uint32_t width) const;
    // True when one of the item's dimensions depends on the other.
    virtual bool IsSpecial() const { return false; }
    virtual void Place(const CLayoutContext& context, int x, int y, uint32_t width, uint32_t height) = 0;
    virtual void Redraw(unsigned flags) = 0;
    // False as soon as the visitor answers false.
    virtual bool ForEachWindow(CWindowVisitor& visitor) = 0;
};

using CObjectPtr = std::shared_ptr<CObject>;

// An item with children.
class CObjectBag : public CObject
{
public:
    // Appends the child and answers the bag itself, so that additions chain.
    virtual std::shared_ptr<CObjectBag> Add(const CObjectPtr& child) = 0;
};
}
