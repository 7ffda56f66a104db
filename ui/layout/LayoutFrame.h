#pragma once
// Layout items that hold space or surround other items: empty padding, a
// frame with a border on every side, and a group box around its content with
// an optional caption item.

#include "ui/layout/LayoutObject.h"

namespace Layout
{
// Empty space with constraints of its own.
class CPadding : public CObject
{
public:
    CPadding(const CConstraint& horizontal, const CConstraint& vertical);

    void Measure(const CLayoutContext& context) override;
    CConstraint GetHorizontal(const CLayoutContext& context) const override;
    CConstraint GetVertical(const CLayoutContext& context) const override;
    void Place(const CLayoutContext&, int, int, uint32_t, uint32_t) override {}
    void Redraw(unsigned) override {}
    bool ForEachWindow(CWindowVisitor&) override { return true; }

private:
    CConstraint m_horizontal;
    CConstraint m_vertical;
    CConstraint m_resolvedHorizontal;
    CConstraint m_resolvedVertical;
};

// A child with a border on all four sides.
class CFrame : public CObject
{
public:
    // border in dialog units; 0 or -2 stand for the context's spacing.
    CFrame(int border, const CObjectPtr& child);

    void Measure(const CLayoutContext& context) override;
    CConstraint GetHorizontal(const CLayoutContext& context) const override;
    CConstraint GetVertical(const CLayoutContext& context) const override;
    uint32_t GetMinimumWidth(const CLayoutContext& context, uint32_t height) const override;
    uint32_t GetMinimumHeight(const CLayoutContext& context, uint32_t width) const override;
    bool IsSpecial() const override;
    void Place(const CLayoutContext& context, int x, int y, uint32_t width, uint32_t height) override;
    void Redraw(unsigned flags) override;
    bool ForEachWindow(CWindowVisitor& visitor) override;

    // The border in pixels.
    uint32_t GetBorderPixels(const CLayoutContext& context) const;

private:
    CObjectPtr m_child;
    int m_border;
};

// A group box window around its content, with its caption laid out as an
// item of its own when one is given.
class CGroupBox : public CObject
{
public:
    // The group box goes behind its siblings, so the controls inside it paint
    // over it.
    CGroupBox(platform::IWindow* box, const CObjectPtr& caption, const CObjectPtr& content);

    // The borders from the dialog units of the box's parent window.
    void Measure(const CLayoutContext& context) override;
    CConstraint GetHorizontal(const CLayoutContext& context) const override;
    CConstraint GetVertical(const CLayoutContext& context) const override;
    uint32_t GetMinimumWidth(const CLayoutContext& context, uint32_t height) const override;
    uint32_t GetMinimumHeight(const CLayoutContext& context, uint32_t width) const override;
    bool IsSpecial() const override;
    void Place(const CLayoutContext& context, int x, int y, uint32_t width, uint32_t height) override;
    void Redraw(unsigned flags) override;
    bool ForEachWindow(CWindowVisitor& visitor) override;

private:
    platform::IWindow* m_box;
    CObjectPtr m_caption;
    CObjectPtr m_content;
    uint32_t m_horizontalExtra = 0;
    uint32_t m_verticalExtra = 0;
    uint32_t m_sideBorder = 0;
    uint32_t m_topBand = 0;
    uint32_t m_bottomBorder = 0;
    uint32_t m_captionGap = 0;
};
}
