#pragma once
// The hover bar: a flat, single-row toolbar living as a child window inside
// another window. It holds items (hover buttons, tear-off buttons, combos,
// separators) placed left to right in the order they were added, paints its
// background in the button-face colour, shows the tool tips of its hover
// buttons and relays the clicks of its icon buttons (on the way down) as
// Command. The add operations append without laying out: callers run
// RecalcLayout after the last.

#include <cstdint>
#include <list>
#include <string>

#include <QWidget>

#include "platform/gui/ImageList.h"
#include "platform/gui/WinTypes.h"
#include "ui/hover/HoverBarItem.h"
#include "ui/hover/SigSlot.h"

class CHoverCombo;
class CHoverFontCombo;
class CHoverColourTearOffButton;
class CIconHoverButton;
class CHoverIconTearOffButton;

class CHoverBar : public QWidget, public sigslot::has_slots<>
{
public:
    CHoverBar();
    ~CHoverBar() override;

    // A shown child of the parent on the rectangle; false without a parent.
    virtual bool Create(const gui::RECT& rect, QWidget* parent, unsigned id);
    bool IsCreated() const { return m_created; }

    // Each makes its item a child of the bar and appends it; a failed
    // creation adds nothing and answers false or null.
    bool AddSeparator();
    CHoverCombo* AddCombo(const std::wstring& toolTip, int width, int listWidth, int listHeight, unsigned id);
    CHoverFontCombo* AddFontCombo(const std::wstring& toolTip, int width, int listWidth, int listHeight,
                                  unsigned id);
    CHoverColourTearOffButton* AddColourTearOffButton(const std::wstring& toolTip, const std::wstring& title,
                                                      gui::COLORREF colour, gui::CImageList* imageList,
                                                      int imageIndex, unsigned id, uint32_t flags);
    CIconHoverButton* AddIconButton(const std::wstring& toolTip, gui::CImageList* imageList, int imageIndex,
                                    unsigned id, uint32_t flags);
    CHoverIconTearOffButton* AddIconTearOffButton(const std::wstring& toolTip, gui::CImageList* imageList,
                                                  int imageIndex, unsigned id, uint32_t flags);

    // Places the items edge to edge over the bar's height and makes the bar
    // as wide as they are, at the top left of its parent.
    void RecalcLayout();
    // The width the last layout gave the bar and its present height, so that
    // a layout it is put in (a rebar's band) keeps it as wide as its items.
    QSize sizeHint() const override;
    // Slot: fires Command with the id.
    void RelayCommand(unsigned id);
    // The text a tool tip shows for a window of the bar: a hover button's
    // text cut to 79 characters; empty for any other window.
    std::wstring GetToolTipText(const QWidget* tool) const;

    const std::list<CHoverBarItem*>& GetItems() const { return m_items; }

    sigslot::signal1<unsigned> Command;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool m_created = false;
    std::list<CHoverBarItem*> m_items;
    int m_laidOutWidth = 0;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    int m_gap = 0;
    int m_topMargin = 0;
    int m_bottomMargin = 0;
};
