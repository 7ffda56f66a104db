#pragma once
// The flat push buttons of the hover toolbar kit. A hover button shows only
// its content until the pointer passes over it, then a raised frame, and a
// sunken one while pressed. It reports through signals:
//   PointerEntered, PointerLeft - the pointer moved onto or off it;
//   Pressed  - it was clicked (or, pressing on down, the left button went
//              down on it);
//   Released - the left button went up;
//   Click    - the left button went down inside it, with its control id.
// A plain click thus fires Click on the way down and Pressed, then Released
// on the way up. Its looks that take pixel work (the disabled and line-art
// icons, the keypad faces) are rendered once into hover images and kept in
// the process-wide cache under keys naming every input of the rendering.
// The members of the family differ only in what they draw inside the frame.

#include <cstdint>
#include <string>

#include <QWidget>

#include "platform/gui/ImageList.h"
#include "platform/gui/WinTypes.h"
#include "ui/hover/HoverBarItem.h"
#include "ui/hover/SigSlot.h"

class QPainter;

class CHoverButton : public QWidget, public CHoverBarItem
{
public:
    // Flags callers add.
    // Enabled icons are drawn in the line-art look.
    static constexpr uint32_t kLineArtIcon = 0x80000000u;
    // Pressed fires when the left button goes down; the button shows pushed
    // only while the pointer stays on it.
    static constexpr uint32_t kPressOnDown = 0x40000000u;
    // The raised frame shows even without the pointer over the button.
    static constexpr uint32_t kAlwaysRaised = 0x20000000u;
    // Icons are 16 × 16.
    static constexpr int kIconSize = 16;

    CHoverButton();
    ~CHoverButton() override;

    // Makes the button a shown child of the parent on the rectangle with the
    // control id; the second form gives it a text. False without a parent.
    bool Create(const gui::RECT& rect, QWidget* parent, unsigned id);
    bool Create(const std::wstring& text, const gui::RECT& rect, QWidget* parent, unsigned id);
    bool IsCreated() const { return m_created; }
    unsigned GetControlId() const;

    QWidget* GetItemWnd() override { return this; }

    // Setting a value does not repaint; callers invalidate (update()).
    void SetImageList(gui::CImageList* list) { m_imageList = list; }
    gui::CImageList* GetImageList() const { return m_imageList; }
    void SetImageIndex(int index) { m_imageIndex = index; }
    int GetImageIndex() const { return m_imageIndex; }
    void SetToolTipText(const std::wstring& text) { m_toolTip = text; }
    const std::wstring& GetToolTipText() const { return m_toolTip; }
    void SetColour(gui::COLORREF colour) { m_colour = colour; }
    gui::COLORREF GetColour() const { return m_colour; }
    // While set, the button is drawn pressed whatever the pointer does; with
    // repaint the button is invalidated too.
    void SetPressedLook(bool look, bool repaint = false);
    bool GetPressedLook() const { return m_pressedLook; }
    void SetHot(bool hot) { m_hot = hot; }
    bool IsHot() const { return m_hot; }
    uint32_t GetFlags() const { return m_flags; }
    void AddFlags(uint32_t flags) { m_flags |= flags; }
    void RemoveFlags(uint32_t flags) { m_flags &= ~flags; }
    void SetWindowText(const std::wstring& text);
    const std::wstring& GetWindowText() const { return m_text; }
    // Whether the button answers tool-tip requests itself (else they go on
    // to its parent).
    void EnableToolTips(bool enable) { m_toolTips = enable; }
    bool ToolTipsEnabled() const { return m_toolTips; }
    // The tool-tip text as a tool tip shows it: at most 79 characters.
    std::wstring GetToolTipShown() const;

    // The pushed state of a button held down.
    bool IsPushed() const { return m_pushed; }
    void SetPushed(bool pushed);
    int GetPressOffset() const { return m_pressOffset; }

    // Where a 16 × 16 icon is centred in the rectangle.
    static gui::POINT GetIconOrigin(const gui::RECT& rect);

    sigslot::signal0<> PointerEntered;
    sigslot::signal0<> PointerLeft;
    sigslot::signal0<> Pressed;
    sigslot::signal0<> Released;
    sigslot::signal1<unsigned> Click;

    // The whole button as it stands (frame, face and content).
    void DrawItem(QPainter& painter);
    // Frame and face; answers the rectangle the content may use.
    virtual gui::RECT DrawBackground(QPainter& painter, const gui::RECT& client, bool pressed);
    virtual void DrawContent(QPainter& painter, const gui::RECT& content, bool pressed) = 0;
    // Whether a keypad face may be kept in the cache.
    virtual bool CanCacheImage() const { return true; }

    // The cached looks.
    void DrawDisabledIcon(QPainter& painter, gui::POINT origin, gui::CImageList* list, int index, bool flipped);
    void DrawLineArtIcon(QPainter& painter, gui::POINT origin, gui::CImageList* list, int index, bool pressed,
                         bool flipped);
    void DrawKeypadFace(QPainter& painter, gui::CImageList* list, int index, const std::wstring& text,
                        bool highlighted, bool enabled);

    // The messages of the button, as the window's events deliver them.
    void OnMouseMove(uint32_t keys, gui::POINT point);
    void OnLButtonDown(gui::POINT point);
    void OnLButtonDblClk(gui::POINT point);
    void OnLButtonUp(gui::POINT point);
    // The click the button reports to its parent, reflected back to it.
    void OnClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool IsInside(gui::POINT point) const;

    bool m_created = false;
    bool m_hot = false;
    bool m_pushed = false;
    // The left button went down on the button and is still held.
    bool m_tracking = false;
    int m_pressOffset = 1;
    gui::CImageList* m_imageList = nullptr;
    int m_imageIndex = 0;
    uint32_t m_flags = 0;
    bool m_pressedLook = false;
    bool m_toolTips = false;
    std::wstring m_toolTip;
    std::wstring m_text;
    gui::COLORREF m_colour = gui::RGB(255, 0, 0);
};

// An icon of the image list.
class CIconHoverButton : public CHoverButton
{
public:
    void DrawContent(QPainter& painter, const gui::RECT& content, bool pressed) override;
};

// An icon over a bar of the button's colour.
class CColourBarHoverButton : public CHoverButton
{
public:
    void DrawContent(QPainter& painter, const gui::RECT& content, bool pressed) override;
};

// An arrow, from the resource library's arrow bitmap and its mask.
class CListHoverButton : public CHoverButton
{
public:
    void DrawContent(QPainter& painter, const gui::RECT& content, bool pressed) override;
    virtual bool IsArrowFlipped() const = 0;

    static constexpr uint32_t kArrowBitmap = 10002;
    static constexpr uint32_t kArrowMask = 10001;

private:
    gui::CImageList m_arrow;
    bool m_arrowFilled = false;
};

// The downward arrow of combos and tear-off buttons.
class CDropDownHoverButton : public CListHoverButton
{
public:
    bool IsArrowFlipped() const override { return false; }
};

// A colour swatch.
class CColourSelectHoverButton : public CHoverButton
{
public:
    void DrawContent(QPainter& painter, const gui::RECT& content, bool pressed) override;
};

// The window text, centred on one line.
class CTextHoverButton : public CHoverButton
{
public:
    void DrawContent(QPainter& painter, const gui::RECT& content, bool pressed) override;
};
