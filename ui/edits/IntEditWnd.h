#pragma once
// The integer edit's window: digits and editing keys are the control's,
// letters and punctuation are dropped, '+' and '-' change the sign, and the
// change handler reads every new text back.

#include "ui/edits/EditColour.h"
#include "ui/edits/IntEdit.h"

namespace gui
{
class CSpinButtonCtrl;
}

class CIntEditWnd : public CEditColour
{
public:
    explicit CIntEditWnd(QWidget* parent = nullptr);
    // The initial value is also the value that Reset returns to.
    CIntEditWnd(int32_t initial, int32_t minimum, int32_t maximum, QWidget* parent = nullptr);

    CIntEdit& GetEdit() { return m_edit; }
    const CIntEdit& GetEdit() const { return m_edit; }

    // Makes this edit the up-down control's buddy, with the edit's bounds as
    // its range and the value as its position.
    void AttachSpin(gui::CSpinButtonCtrl& spin);

protected:
    bool OnChar(wchar_t key, unsigned) override { return m_edit.OnChar(key); }
    void OnChange() override { m_edit.OnChange(); }

private:
    CIntEdit m_edit;
};

// The value typed so far: the text's leading digits when they lie within the
// bounds, else the value held before.
inline int32_t ReadIntEdit(CIntEditWnd& edit)
{
    edit.GetEdit().CommitText();
    return edit.GetEdit().GetValue();
}
// Shows the value when it lies within the bounds.
inline void ShowIntEdit(CIntEditWnd& edit, int32_t value)
{
    edit.GetEdit().SetValue(value);
    edit.GetEdit().UpdateText();
}
