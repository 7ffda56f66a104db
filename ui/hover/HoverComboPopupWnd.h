#pragma once
// The pop-up window that carries the hover combo's list: the list always
// fills it. It hangs over other windows without a frame; a click outside it,
// or Escape, closes it, and its list then reports Closed.

#include <QWidget>

#include "platform/gui/WinTypes.h"

class CHoverComboListBox;

class CHoverComboPopupWnd : public QWidget
{
public:
    CHoverComboPopupWnd();

    // A hidden pop-up on the rectangle (screen coordinates) owned by the
    // owner window; false without an owner.
    bool CreatePopup(const gui::RECT& rect, QWidget* owner);
    bool IsCreated() const { return m_created; }
    void SetContent(CHoverComboListBox* content) { m_content = content; }
    CHoverComboListBox* GetContent() const { return m_content; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_created = false;
    CHoverComboListBox* m_content = nullptr;
};
