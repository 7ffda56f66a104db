#pragma once
// The simpler resizable dialog: a table of anchored controls that move and
// stretch with the dialog, each by its horizontal and vertical anchor, in one
// batch per resize; a size grip in the bottom-right corner; and the template
// size as the smallest size. The table lives in CResizingDialogImpl so that a
// dialog with another base can mix it in.

#include <vector>

#include "platform/gui/Dialog.h"

class QSizeGrip;

class CResizingDialogImpl
{
public:
    // Anchors, the same six values for both directions.
    enum EAnchor : unsigned
    {
        Fixed = 0,     // stays where it is
        Stretch = 1,   // the end follows the growth since initialisation
        Follow = 2,    // moves with the far edge
        Share = 3,     // the end grows by one share of the growth
        Centre = 4,    // moves by half the growth, carrying odd pixels
        ShareRow = 5,  // one of several controls sharing the growth equally
    };

    virtual ~CResizingDialogImpl();

    // Registers a control of dialog by id with its anchors and its index in
    // a row (ShareRow, Share) of each direction.
    void AddControl(QWidget& dialog, int id, unsigned horizontalAnchor, unsigned verticalAnchor,
                    int horizontalIndex = 0, int verticalIndex = 0);
    void SetResizable(bool horizontal, bool vertical);
    void HideSizeGrip();
    // True when the grip is visible and its rectangle holds the screen point.
    bool IsOnSizeGrip(const QPoint& screenPoint) const;

    static constexpr int kGripId = 17733;

protected:
    void InitResizing(QWidget& dialog);
    void ResizeControls(QWidget& dialog);
    // The smallest and largest size of the dialog after initialisation.
    void ApplySizeLimits(QWidget& dialog);

private:
    struct Entry
    {
        unsigned horizontal = 0;
        unsigned vertical = 0;
        int id = 0;
        gui::RECT current;
        gui::RECT registered;
        int horizontalIndex = 0;
        int verticalIndex = 0;
        int horizontalCarry = 0;
        int verticalCarry = 0;
    };

    std::vector<Entry> m_entries;
    QSize m_lastWindowSize;
    int m_initialWidth = 0;
    int m_initialHeight = 0;
    bool m_horizontallyResizable = true;
    bool m_verticallyResizable = true;
    QSizeGrip* m_grip = nullptr;
    bool m_initialised = false;
    int m_horizontalCount = 0;
    int m_verticalCount = 0;
};

class CResizingDialog : public gui::CDialog, public CResizingDialogImpl
{
public:
    explicit CResizingDialog(uint32_t templateId, QWidget* parent = nullptr) : gui::CDialog(templateId, parent) {}

    void AddResizableControl(int id, unsigned horizontalAnchor, unsigned verticalAnchor)
    {
        AddControl(*this, id, horizontalAnchor, verticalAnchor, 0, 0);
    }
    void AddResizableControl(int id, unsigned horizontalAnchor, unsigned verticalAnchor, int horizontalIndex,
                             int verticalIndex)
    {
        AddControl(*this, id, horizontalAnchor, verticalAnchor, horizontalIndex, verticalIndex);
    }
    void SetResizable(bool horizontal, bool vertical)
    {
        CResizingDialogImpl::SetResizable(horizontal, vertical);
        ApplySizeLimits(*this);
    }

protected:
    // Derived dialogs register their controls after calling this.
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
};
