#pragma once
// The decimal edit's window: every typed character is composed by the edit
// (never by the control), and every other change of the text (paste, cut,
// Delete, undo) is read back by its change handler.

#include "ui/edits/DoubleEdit.h"
#include "ui/edits/NumEditWnd.h"

class CDoubleEditWnd : public CNumEditWnd
{
public:
    // Bounds ±9.22e14, 0 to 4 decimals, value 0.
    explicit CDoubleEditWnd(QWidget* parent = nullptr);
    CDoubleEditWnd(double initial, int minimumDecimals, int maximumDecimals, double minimum, double maximum,
                   QWidget* parent = nullptr);

    CDoubleEdit& GetEdit() { return m_edit; }
    const CDoubleEdit& GetEdit() const { return m_edit; }
    CNumEdit& GetNumEdit() override { return m_edit; }

protected:
    bool OnChar(wchar_t key, unsigned repeat) override;
    void OnChange() override { m_edit.OnChange(); }

private:
    CDoubleEdit m_edit;
};
