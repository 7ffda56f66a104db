#include "ui/edits/RichEditText.h"

#include <algorithm>

#include <QTextCursor>
#include <QTextEdit>

#include "platform/gui/QtText.h"

std::wstring GetRichEditSelectedText(const QTextEdit& control)
{
    const QTextCursor cursor = control.textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Room for the selection's characters: no more is taken.
    const auto room = static_cast<size_t>(std::max(end - start, 0));
    std::wstring text = gui::FromQString(cursor.selectedText());
    if (text.size() > room)
        text.resize(room);
    std::replace(text.begin(), text.end(), wchar_t(0x2029), L'\r');
    const size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos)
        text.resize(nul);
    return text;
}
