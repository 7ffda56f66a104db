#pragma once
// A dialog whose template controls are sorted into numbered groups
// (sections). A group can be shown or hidden as a whole, collapsed to a
// one-line header behind a small bitmap button, and moved to line up with
// the other groups. The derived dialog decides the arrangement in
// ArrangeGroups, which runs after every change of a group. Moves do not
// repaint at once: the rectangles that moved are gathered in one pending
// region and repainted in one step after the arrangement. The collapsed state
// of every group goes into the window's persisted details.
// Window thread only.

#include "platform/gui/Dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QRegion>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CPersistableDetails;
class CCollapsibleLayoutDlg;
class QLabel;
class QFrame;

namespace CCollapsibleLayoutDlgImp
{
class CLayoutGroup;

// One control of a group with its display mode: 0 shown while the group is
// visible and expanded, 1 never shown (it only takes part in the group's
// measurements), any other value left to the derived dialog while the group
// is visible. A hidden group hides every control.
class CGroupControl
{
public:
    CGroupControl(QWidget* window, CLayoutGroup& group, int mode) : m_window(window), m_group(group), m_mode(mode) {}
    QWidget* GetWindow() const { return m_window; }
    int GetMode() const noexcept { return m_mode; }
    void Show(bool collapsed, bool visible);
    void Offset(int dx, int dy);
    // The window's rectangle in the dialog's client coordinates.
    QRect GetRect() const;

private:
    QPointer<QWidget> m_window;
    CLayoutGroup& m_group;
    int m_mode;
};

class CCollapseButton;

class CLayoutGroup
{
public:
    CLayoutGroup(CCollapsibleLayoutDlg& dialog, int id);
    ~CLayoutGroup();

    bool IsVisible() const noexcept { return m_visible; }
    bool IsCollapsed() const noexcept { return m_collapsed; }
    int GetId() const noexcept { return m_id; }
    bool IsCollapsible() const noexcept { return m_button != nullptr; }
    std::wstring GetTitle() const { return m_title; }
    int GetDpi() const noexcept { return m_dpi; }
    CCollapseButton* GetButton() const { return m_button.get(); }
    CCollapsibleLayoutDlg& GetDialog() const { return m_dialog; }
    const std::vector<std::shared_ptr<CGroupControl>>& GetControls() const { return m_controls; }

    // The union of the controls' rectangles (hidden ones too); a collapsed
    // group measures the header's height from its top.
    QRect GetRect() const;
    void MoveTo(const QPoint& target);
    void Refresh();
    bool AddControl(QWidget* window, int mode);
    bool RemoveControl(QWidget* window);
    void PlaceBelow(const CLayoutGroup& reference, int gap);
    void PlaceRightOf(const CLayoutGroup& reference, int gap);
    void AlignTo(int side, const CLayoutGroup& reference);
    bool AlignByControls(int side, int controlId, int referenceControlId);
    void SetVisible(bool visible);
    bool SetCollapsible(bool enable, const std::wstring& title, QWidget* anchor, QWidget* insertAfter);
    void SetCollapsed(bool collapsed);
    void FitFrame(int frameControlId);
    // Flips the collapsed flag from the header button.
    void ToggleCollapsed();

private:
    QRect UnionOf(const QWidget* except) const;

    std::vector<std::shared_ptr<CGroupControl>> m_controls;
    CCollapsibleLayoutDlg& m_dialog;
    int m_id;
    bool m_collapsed = false;
    bool m_visible = true;
    std::wstring m_title;
    int m_dpi;
    std::shared_ptr<CCollapseButton> m_button;
};

// The header of a collapsible group: the bitmap button on the group frame's
// top-left corner, the group's title and a thin line to the frame's right
// edge (the title and line only while collapsed).
class CCollapseButton : public QPushButton
{
public:
    static constexpr int kButtonId = 1934;
    static constexpr int kLabelId = 1935;
    static constexpr int kLineId = 1936;
    // Bitmaps (normal, pressed, focused) of a collapsed and an expanded
    // group.
    static constexpr uint32_t kCollapsedBitmaps[3] = {310, 311, 312};
    static constexpr uint32_t kExpandedBitmaps[3] = {313, 314, 315};

    CCollapseButton(CLayoutGroup& group, QWidget* anchor, QWidget* insertAfter);
    ~CCollapseButton() override;

    void Refresh();
    QRect GetButtonRect() const;
    QRect GetLabelRect() const;
    QRect GetLineRect() const;
    void MoveChild(QWidget* window, const QRect& rect, bool repaint);
    void OnClicked();
    QLabel* GetLabel() const { return m_label; }
    QFrame* GetLine() const { return m_line; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CLayoutGroup& m_group;
    QPointer<QLabel> m_label;
    QPointer<QFrame> m_line;
    QPointer<QWidget> m_anchor;
    bool m_collapsedFaces = false;
};
}

class CCollapsibleLayoutDlg : public gui::CDialog
{
public:
    using CLayoutGroup = CCollapsibleLayoutDlgImp::CLayoutGroup;
    using CGroupPtr = std::shared_ptr<CLayoutGroup>;
    // Sides of the alignments.
    enum ESide : int
    {
        SideBottom = 0,
        SideTop = 1,
        SideLeft = 2,
        SideRight = 3,
    };
    // The colour of the headers' titles.
    static constexpr uint32_t kHeaderColour = 0xD54600; // RGB(0, 70, 213)

    explicit CCollapsibleLayoutDlg(uint32_t templateId, QWidget* parent = nullptr);
    ~CCollapsibleLayoutDlg() override;

    bool AddControl(QWidget* window, int groupId, int mode);
    bool AddControl(int controlId, int groupId, int mode);
    bool RemoveControl(QWidget* window, int groupId);
    bool RemoveControl(int controlId, int groupId);
    bool SetGroupCollapsible(int groupId, bool enable, const std::wstring& title, QWidget* anchor,
                             QWidget* insertAfter);
    bool ShowGroup(int groupId, bool show);
    bool SetGroupCollapsed(int groupId, bool collapsed);
    bool IsGroupVisible(int groupId) const;
    bool IsGroupCollapsed(int groupId) const;
    bool GroupOverlapsOthers(int groupId) const;
    void FitFrameToGroup(int frameControlId, int groupId);
    void SetOriginFromControl(int controlId);
    bool PlaceGroupAtOrigin(int groupId);
    bool PlaceGroupBelow(int groupId, int referenceGroupId);
    bool PlaceGroupRightOf(int groupId, int referenceGroupId);
    bool AlignGroup(int side, int groupId, int referenceGroupId);
    bool AlignGroupByControls(int side, int groupId, int controlId, int referenceControlId);
    bool AlignToOutermostGroup(int side, int groupId);
    void MeasureHorizontalGap(int controlA, int controlB);
    void MeasureVerticalGap(int controlA, int controlB);
    void SetGaps(int horizontal, int vertical)
    {
        m_horizontalGap = horizontal;
        m_verticalGap = vertical;
    }
    void SetOriginX(int x) { m_originX = x; }
    void SetOriginY(int y) { m_originY = y; }
    void SetSuppressInvalidation(bool suppress) { m_suppress = suppress; }
    bool IsInvalidationSuppressed() const { return m_suppress; }
    void AddInvalidRect(const QRect& rect);
    void RepaintPending();
    void ArrangeAndRepaint();
    void LoadCollapseState(const CPersistableDetails& details);
    void SaveCollapseState(CPersistableDetails& details) const;
    CGroupPtr FindGroup(int groupId) const;
    CGroupPtr GetOrCreateGroup(int groupId);

    // The layout's decisions: called after every change of a group.
    virtual void ArrangeGroups() = 0;

    // Vertical logical pixels per inch used to scale the header's height
    // and the vertical gaps; the screen's unless set (tests set it).
    int GetLogicalDpi() const;
    void SetLogicalDpi(int dpi) { m_dpi = dpi; }

    // The region waiting to be repainted (tests look at it).
    const std::optional<QRegion>& GetPendingRegion() const { return m_pending; }
    // How many times a pending region was repainted.
    int GetRepaintCount() const { return m_repaints; }
    const std::vector<CGroupPtr>& GetGroups() const { return m_groups; }
    static std::wstring CollapseKey(int groupId);

protected:
    std::vector<CGroupPtr> m_groups;
    int m_horizontalGap = 5;
    int m_verticalGap = 5;
    int m_originX = 5;
    int m_originY = 5;

private:
    std::optional<QRegion> m_pending;
    bool m_suppress = true;
    int m_dpi = 0;
    int m_repaints = 0;
};
