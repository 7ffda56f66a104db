#include "platform/gui/Edit.h"

#include <algorithm>

#include "platform/gui/Dialog.h"
#include "platform/gui/QtText.h"

namespace gui
{
CEdit::CEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        OnUpdate();
        NotifyDialog(this, EN_CHANGE);
    });
}

std::wstring CEdit::GetText() const { return FromQString(text()); }

void CEdit::SetText(const std::wstring& value)
{
    setText(ToQString(value));
    setCursorPosition(0);
}

void CEdit::GetSel(int& start, int& end) const
{
    if (hasSelectedText())
    {
        start = selectionStart();
        end = start + static_cast<int>(selectedText().size());
    }
    else
        start = end = cursorPosition();
}

void CEdit::SetSel(int start, int end)
{
    const int length = static_cast<int>(text().size());
    if (end < 0)
        end = length;
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    if (start == end)
    {
        deselect();
        setCursorPosition(start);
    }
    else
        setSelection(start, end - start);
}

void CEdit::ReplaceSel(const std::wstring& value) { insert(ToQString(value)); }

bool CEdit::Undo()
{
    if (!isUndoAvailable())
        return false;
    undo();
    return true;
}
}
