#include "platform/gui/LineEdit.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/Dialog.h"
#include "platform/gui/QtText.h"

namespace gui
{
namespace
{
// Qt counts positions in UTF-16 units, the window code in characters.
int ToCharacters(const QString& text, int units)
{
    units = std::clamp(units, 0, static_cast<int>(text.size()));
    int characters = 0;
    for (int i = 0; i < units; ++i, ++characters)
        if (text.at(i).isHighSurrogate() && i + 1 < units && text.at(i + 1).isLowSurrogate())
            ++i;
    return characters;
}

int ToUnits(const QString& text, int characters)
{
    int i = 0;
    for (; i < text.size() && characters > 0; ++i, --characters)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return i;
}
}

CLineEdit::CLineEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_settingText)
            TextChanged();
    });
}

void CLineEdit::TextChanged()
{
    OnUpdate();
    OnChange();
    NotifyDialog(this, EN_CHANGE);
}

std::wstring CLineEdit::GetText() const { return FromQString(text()); }

void CLineEdit::SetText(const std::wstring& value)
{
    const bool outer = m_settingText;
    m_settingText = true;
    setText(ToQString(value));
    setCursorPosition(0);
    m_settingText = outer;
    TextChanged();
}

void CLineEdit::GetSel(int& start, int& end) const
{
    const QString current = text();
    if (hasSelectedText())
    {
        start = ToCharacters(current, selectionStart());
        end = ToCharacters(current, selectionEnd());
    }
    else
        start = end = ToCharacters(current, cursorPosition());
}

void CLineEdit::SetSel(int start, int end)
{
    const QString current = text();
    if (start < 0)
    {
        deselect();
        return;
    }
    const int from = ToUnits(current, start);
    const int to = end < 0 ? static_cast<int>(current.size()) : ToUnits(current, end);
    if (from == to)
        setCursorPosition(from);
    else
        setSelection(from, to - from);
}

void CLineEdit::ReplaceSel(const std::wstring& value) { insert(ToQString(value)); }

void CLineEdit::ScrollCaret()
{
    // The line edit keeps its caret in view whenever it is drawn.
    update();
}

bool CLineEdit::Undo()
{
    if (!isUndoAvailable())
        return false;
    undo();
    return true;
}

void CLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    {
        if (OnChar(8, 1))
        {
            event->accept();
            return;
        }
    }
    else if (!(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && !event->text().isEmpty())
    {
        const std::wstring typed = FromQString(event->text());
        const bool printable = std::all_of(typed.begin(), typed.end(), [](wchar_t c) { return c >= 0x20 && c != 0x7F; });
        if (printable && typed.size() == 1)
        {
            if (OnChar(typed[0], 1))
            {
                event->accept();
                return;
            }
        }
        else if (printable)
        {
            // Several characters at once (an input method): each in turn, as
            // the control would have them one by one.
            for (const wchar_t c : typed)
                if (!OnChar(c, 1) && !isReadOnly())
                    insert(ToQString(std::wstring(1, c)));
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CLineEdit::keyReleaseEvent(QKeyEvent* event)
{
    OnKeyUp();
    QLineEdit::keyReleaseEvent(event);
}

void CLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp();
    QLineEdit::mouseReleaseEvent(event);
}
}
