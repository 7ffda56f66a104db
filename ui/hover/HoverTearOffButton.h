#pragma once
// A hover bar item of two hover buttons side by side: a square main button
// that carries the current choice and a narrow arrow that drops a palette
// down under the pair (see CHoverTearOffWnd). A click on the main button
// fires PlainClick and then Click with the command id (the control id, or
// for the icon variant the command of the icon chosen last). Hovering either
// button lights both.

#include <memory>
#include <string>

#include <QWidget>

#include "platform/gui/ImageList.h"
#include "platform/gui/WinTypes.h"
#include "ui/hover/HoverBarItem.h"
#include "ui/hover/HoverButton.h"
#include "ui/hover/HoverTearOffWnd.h"
#include "ui/hover/SigSlot.h"

class CHoverTearOffButton : public QWidget, public CHoverBarItem, public sigslot::has_slots<>
{
public:
    // Takes the main button.
    explicit CHoverTearOffButton(std::unique_ptr<CHoverButton> main);
    ~CHoverTearOffButton() override;

    // A shown child of the parent, with its two buttons and their wiring;
    // false without a parent (nothing made or wired then).
    bool Create(const gui::RECT& rect, QWidget* parent, unsigned id);
    bool IsCreated() const { return m_created; }
    QWidget* GetItemWnd() override { return this; }

    // The arrow (at the right, as wide as the client area less its height)
    // and the square main button.
    virtual void CreateChildren();
    // Makes the palette; the base makes an empty one of 180 × 120.
    virtual void CreateTearOffWindow();

    // Drops the palette down (or closes an attached one that shows).
    void DropDown();
    void FireCommand();

    void SetImageList(gui::CImageList* list);
    void SetImageIndex(int index);
    void SetColour(gui::COLORREF colour);
    void AddFlags(uint32_t flags);
    // On both buttons.
    void SetToolTipText(const std::wstring& text);
    unsigned GetCommandId() const { return m_command; }
    void SetCommandId(unsigned command) { m_command = command; }
    void EnableToolTips(bool enable) { m_toolTips = enable; }
    bool ToolTipsEnabled() const { return m_toolTips; }

    CHoverButton* GetMainButton() const { return m_main.get(); }
    CDropDownHoverButton* GetArrowButton() const { return m_arrow.get(); }
    CHoverTearOffWnd* GetTearOffWindow() const { return m_tearOff; }
    // An attached palette shows under the button.
    bool IsOpen() const { return m_open; }

    sigslot::signal0<> PlainClick;
    sigslot::signal1<unsigned> Click;

protected:
    void changeEvent(QEvent* event) override;
    // Keeps the palette as the button's (replacing none).
    void SetTearOffWindow(CHoverTearOffWnd* window) { m_tearOff = window; }

    std::unique_ptr<CHoverButton> m_main;
    std::unique_ptr<CDropDownHoverButton> m_arrow;

private:
    void OnArrowEnter();
    void OnArrowLeave();
    void OnMainEnter();
    void OnMainLeave();
    // The palette was torn off or destroyed: the arrow is no longer pressed.
    void OnTearOffGone();
    // Clears open unless an attached palette shows.
    void CheckOpen();
    // Lets go of the palette: destroyed, and deleted once the events under
    // way (which may come from it) are done.
    void DropTearOffWindow();

    bool m_created = false;
    bool m_open = false;
    bool m_toolTips = false;
    unsigned m_command = 0;
    CHoverTearOffWnd* m_tearOff = nullptr;
};

// The icon variant: its palette is the icon palette; choosing an icon shows
// it on the main button and issues its command.
class CHoverIconTearOffButton : public CHoverTearOffButton
{
public:
    CHoverIconTearOffButton();

    void CreateTearOffWindow() override;
    // Slot of the palette's icon signal.
    void OnIconChosen(unsigned imageIndex);
};
