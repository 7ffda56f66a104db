#pragma once
// A modeless child dialog made inside another window from its template:
// either as a pane of a splitter (which knows its panes by control id) or
// over a placeholder control, at the placeholder's place and, when asked,
// with its size.

#include "platform/gui/Dialog.h"

class CNestedDlg : public gui::CDialog
{
public:
    explicit CNestedDlg(uint32_t templateId);

    // Makes the dialog a child of the parent; a splitter parent takes it as
    // its pane with the control id. False when it could not be made.
    bool Create(QWidget* parent, int id);
    virtual bool CreateInPlaceOf(QWidget* parent, QWidget* placeholder, bool resize);
    // The placeholder's rectangle in the parent's client coordinates.
    const gui::RECT& GetPlaceholderRect() const { return m_placeholder; }

private:
    gui::RECT m_placeholder{};
};
