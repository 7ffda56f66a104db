#pragma once
// The palettes that drop down under tear-off buttons. A palette hangs under
// its button as a pop-up with an empty caption strip and closes as soon as
// the focus leaves it (a click elsewhere, Escape). Dragged by that strip it
// is torn off: it becomes a floating tool window with a title and a close
// box and stays open while the user picks from it. Its destruction is
// reported by Destroyed; the object stays with its button until the next
// drop-down.
//
// The colour palette offers the 40 standard colours and "More Colours..."
// (the colour dialog); the icon palette ("Borders") offers 12 line-art icons,
// each standing for a command.

#include <memory>
#include <string>
#include <vector>

#include <QPoint>
#include <QWidget>

#include "platform/windowing/Font.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/WinTypes.h"
#include "ui/hover/HoverButton.h"
#include "ui/hover/SigSlot.h"

class CHoverTearOffWnd : public QWidget
{
public:
    // The height of the caption strip an attached palette is dragged by.
    static constexpr int kCaptionHeight = 8;

    CHoverTearOffWnd();
    ~CHoverTearOffWnd() override;

    // A hidden, attached palette on the rectangle (screen coordinates)
    // owned by the button; false without an owner.
    bool CreatePopup(const gui::RECT& rect, QWidget* owner);
    // Made and not yet destroyed.
    bool IsWindow() const { return m_created && !m_destroyed; }
    bool IsAttached() const { return m_attached; }
    // Attached: a pop-up without title or close box. Floating: a tool
    // window with the title and a close box; fires TornOff.
    void SetAttached(bool attached);
    virtual std::wstring GetTitle() const { return L"Tear Off Window"; }
    // Closes the window for good and fires Destroyed (once).
    void DestroyWindow();
    // Where the palette's content goes: the window below the caption strip.
    QWidget* GetClient() const { return m_client; }
    // Sizes the window, keeping its top-left corner, so that its client
    // area has the size.
    void SetClientSize(int width, int height);

    sigslot::signal0<> TornOff;
    sigslot::signal0<> Destroyed;

    // The user moved the window: an attached one becomes floating.
    void OnMove();
    // The focus went to the window (null for one outside the program): an
    // attached palette closes unless it stays within it.
    void OnKillFocus(QWidget* newFocus);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyWindowFlags();

    bool m_created = false;
    bool m_destroyed = false;
    bool m_attached = true;
    QWidget* m_client;
    // The drag of the caption strip under way: where it began, on the screen.
    bool m_dragging = false;
    QPoint m_dragStart;
    QPoint m_windowStart;
};

class CHoverColourTearOffWnd : public CHoverTearOffWnd, public sigslot::has_slots<>
{
public:
    explicit CHoverColourTearOffWnd(gui::COLORREF colour);
    ~CHoverColourTearOffWnd() override;

    std::wstring GetTitle() const override { return m_title; }
    void SetTitle(const std::wstring& title) { m_title = title; }
    // The swatches and "More Colours...".
    void Populate();
    // Slot: the colour the colour dialog opens with.
    void SetColour(gui::COLORREF colour) { m_colour = colour; }
    gui::COLORREF GetColour() const { return m_colour; }
    // Slot of every button: swatch k (or "More Colours..." after the last).
    void OnSwatch(unsigned k);

    const std::vector<std::shared_ptr<CColourSelectHoverButton>>& GetSwatches() const { return m_swatches; }
    CTextHoverButton& GetMoreColoursButton() { return m_more; }

    sigslot::signal1<gui::COLORREF> ColourChosen;

private:
    std::vector<std::shared_ptr<CColourSelectHoverButton>> m_swatches;
    std::wstring m_title;
    CTextHoverButton m_more;
    platform::CFont m_font;
    gui::COLORREF m_colour;
};

class CHoverIconTearOffWnd : public CHoverTearOffWnd, public sigslot::has_slots<>
{
public:
    static constexpr int kIconCount = 12;
    // The icons' image indexes, in palette order, and the commands that
    // choosing them issues. (32958 is not used.)
    struct CIconCommand
    {
        int imageIndex;
        unsigned command;
    };
    static constexpr CIconCommand kIcons[kIconCount] = {{10, 32952}, {11, 32953}, {12, 32954}, {13, 32955},
                                                        {14, 32956}, {15, 32957}, {16, 32964}, {17, 32959},
                                                        {18, 32960}, {19, 32961}, {20, 32962}, {21, 32963}};
    // The command of an image index; false for one not in the palette.
    static bool FindCommand(int imageIndex, unsigned& command);

    ~CHoverIconTearOffWnd() override;

    std::wstring GetTitle() const override { return L"Borders"; }
    void SetImageList(gui::CImageList* list) { m_imageList = list; }
    // The 12 icons.
    void Populate();
    // Slot of every icon: an attached palette closes, then Icon fires.
    void OnIcon(unsigned imageIndex);
    CIconHoverButton* GetIcon(int i) const { return m_icons[i].get(); }

    sigslot::signal1<unsigned> Icon;

private:
    std::unique_ptr<CIconHoverButton> m_icons[kIconCount];
    gui::CImageList* m_imageList = nullptr;
};
