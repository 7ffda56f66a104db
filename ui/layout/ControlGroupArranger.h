#pragma once
// Rearranges the controls of a fixed-layout dialog at run time: controls are
// sorted into numbered groups, whole groups are shown or hidden, moved next
// to or below each other with set gaps, aligned by an edge, and the dialog is
// then sized to fit the visible groups. It works on the controls' current
// rectangles and keeps no positions of its own.

#include <cstdint>
#include <vector>

#include "platform/gui/WinTypes.h"

class QWidget;

class CControlGroupArranger
{
public:
    // Edges of the alignment operations.
    enum EEdge
    {
        Bottom = 0,
        Top = 1,
        Left = 2,
        Right = 3,
    };

    explicit CControlGroupArranger(QWidget& dialog) : m_dialog(dialog) {}

    void SetExtraSize(int horizontalGap, int verticalGap);
    void SetBorderX(int pixels) { m_borderX = pixels; }
    void SetBorderY(int pixels) { m_borderY = pixels; }
    // The borders become the control's left and top (0 and 0 without it).
    void SetBordersFromControl(int id);
    // The smallest distance between the two controls' edges in that direction.
    void SetHorizontalGapFromControls(int firstId, int secondId);
    void SetVerticalGapFromControls(int firstId, int secondId);

    // False when the control was in the group already.
    bool AddControl(uint32_t id, uint32_t key);
    // Whether the control was in the group.
    bool RemoveControl(uint32_t id, uint32_t key);
    bool ShowGroup(uint32_t key, bool show);

    bool PlaceGroupAtOrigin(uint32_t key);
    bool PlaceGroupBelow(uint32_t key, uint32_t otherKey);
    bool PlaceGroupRightOf(uint32_t key, uint32_t otherKey);
    bool AlignGroup(int edge, uint32_t key, uint32_t otherKey);
    // Aligns with the visible group (other than key) that reaches furthest
    // at that edge; always false.
    bool PlaceGroupAtEdge(int edge, uint32_t key);
    bool AlignGroupByControl(int edge, uint32_t key, int controlInGroup, int referenceControl);

    // Sizes the dialog's client area to the visible groups, one gap each way
    // and the borders on both sides (the caption is the frame's, outside it).
    void FitDialog();
    // The group's frame (a group box in it) ends as far below the group's
    // other controls as it starts above them, and goes behind them.
    void FitGroupFrame(int frameId, uint32_t key);
    bool GroupOverlapsOthers(uint32_t key) const;

    // The union of the group's control rectangles; rect is left as given
    // for a group without controls. False when no group has the key.
    bool GetGroupRect(uint32_t key, gui::RECT& rect) const;

private:
    struct CControlGroup
    {
        uint32_t key = 0;
        bool visible = true;
        std::vector<uint32_t> controls;
    };

    CControlGroup* Find(uint32_t key);
    const CControlGroup* Find(uint32_t key) const;
    CControlGroup& FindOrCreate(uint32_t key);
    bool ControlRect(int id, gui::RECT& rect) const;
    void MoveGroup(const CControlGroup& group, int dx, int dy);

    QWidget& m_dialog;
    std::vector<CControlGroup> m_groups;
    int m_gapX = 5;
    int m_gapY = 5;
    int m_borderX = 5;
    int m_borderY = 5;
};
