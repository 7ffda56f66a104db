#pragma once
// The treasury price edit's window: the user types freely and every change
// of the text is judged by the edit, which puts back the last valid text and
// caret when it refuses one.

#include "ui/edits/NumEditWnd.h"
#include "ui/edits/TreasuryEdit.h"

class CTreasuryEditWnd : public CNumEditWnd
{
public:
    CTreasuryEditWnd(double minimum, double maximum, QWidget* parent = nullptr);

    CTreasuryEdit& GetEdit() { return m_edit; }
    const CTreasuryEdit& GetEdit() const { return m_edit; }
    CNumEdit& GetNumEdit() override { return m_edit; }

protected:
    void OnUpdate() override { m_edit.OnUpdate(); }
    void OnKeyUp() override { m_edit.OnKeyUp(); }
    void OnLButtonUp() override { m_edit.OnLButtonUp(); }

private:
    CTreasuryEdit m_edit;
};
