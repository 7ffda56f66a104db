#include "grid/views/GXPriceEditControl.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "foundation/LocaleNumberBase.h"
#include "grid/views/ColouredControl.h"
#include "grid/views/DesignModeGridWindow.h"
#include "grid/views/DirectPriceEntryObject.h"
#include "grid/views/TradingGridWindow.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gui/QtText.h"
#include "ui/edits/DoubleEdit.h"

namespace
{
// The edit window of a price cell. Its keys reach the control before the
// grid's own editing sees them (the filter goes in once the window shows,
// after the grid's own), and it tells the control when it closes.
class CPriceEditWindow : public QLineEdit
{
public:
    CPriceEditWindow(CGXPriceEditControl& control, gui::CGXGridView* grid, QWidget* parent)
        : QLineEdit(parent), m_control(&control), m_grid(grid)
    {
    }
    ~CPriceEditWindow() override
    {
        if (m_control)
            m_control->OnEditClosed(this);
    }
    void Detach() { m_control = nullptr; }

protected:
    // A closed edit window is hidden before it goes (later): what it held is
    // no longer to be committed.
    void hideEvent(QHideEvent* event) override
    {
        QLineEdit::hideEvent(event);
        if (m_control)
            m_control->OnEditClosed(nullptr);
    }
    void showEvent(QShowEvent* event) override
    {
        QLineEdit::showEvent(event);
        if (!m_filtering)
        {
            m_filtering = true;
            installEventFilter(&m_filter);
        }
    }

private:
    class CKeyFilter : public QObject
    {
    public:
        explicit CKeyFilter(CPriceEditWindow& edit) : m_edit(edit) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress || !m_edit.m_control || !m_edit.m_grid)
                return false;
            return m_edit.m_control->OnEditKey(*m_edit.m_grid, m_edit, static_cast<QKeyEvent&>(*event));
        }

    private:
        CPriceEditWindow& m_edit;
    };

    CGXPriceEditControl* m_control;
    gui::CGXGridView* m_grid;
    CKeyFilter m_filter{*this};
    bool m_filtering = false;
};

gui::CGXGridView* GridOfEditor(QWidget* parent)
{
    for (QWidget* widget = parent; widget; widget = widget->parentWidget())
        if (auto* grid = dynamic_cast<gui::CGXGridView*>(widget))
            return grid;
    return nullptr;
}

std::wstring WithoutLeadingApostrophe(const std::wstring& value)
{
    return !value.empty() && value[0] == L'\'' ? value.substr(1) : value;
}

bool IsDigitKey(int key) { return key >= Qt::Key_0 && key <= Qt::Key_9; }

// The character a key types into an idle cell (Qt's key codes of the
// printable keys are their characters), or 0.
wchar_t TypedCharacter(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    return key >= 0x20 && key <= 0x7E ? static_cast<wchar_t>(key) : 0;
}
}

CGXPriceEditControl::CGXPriceEditControl(uint32_t id, int formatKind, bool largeVolumeShortcuts, bool starAllowed)
    : gui::CGXControl(id), m_formatKind(formatKind), m_largeVolumeShortcuts(largeVolumeShortcuts),
      m_starAllowed(starAllowed)
{
    RecreateFormatter();
}

CGXPriceEditControl::~CGXPriceEditControl()
{
    if (m_editor)
        static_cast<CPriceEditWindow*>(m_editor)->Detach();
}

void CGXPriceEditControl::OnEditClosed(QWidget* editor)
{
    if (editor == m_editor)
        m_editor = nullptr;
    m_modified = false;
}

void CGXPriceEditControl::RecreateFormatter()
{
    m_formatter = CreateLocaleNumberFormat(m_formatKind);
    std::wstring separator(1, m_formatter ? m_formatter->GetDecimalSeparator() : L'.');
    if (std::wstring(L".[{()\\*+?|^$").find(separator[0]) != std::wstring::npos)
        separator.insert(0, 1, L'\\');
    std::wstring pattern = L"(-?)([[:digit:]]*)((" + separator + L"|\\.)([[:digit:]]*))?";
    if (m_starAllowed)
        pattern += L"(\\*?)";
    m_syntax = std::wregex(pattern);
}

bool CGXPriceEditControl::MatchesPriceSyntax(const std::wstring& text) const
{
    return std::regex_match(text, m_syntax);
}

bool CGXPriceEditControl::ReadCommitValue(const std::wstring& text, double& value) const
{
    if (!m_formatter)
        return false;
    std::wstring number = text;
    SanitiseAndTruncateNumberText(number, *m_formatter, kCommitDecimals);
    return m_formatter->ParseDouble(number, value);
}

IDirectPriceEntryObject* CGXPriceEditControl::FindObject(const gui::CGXGridView& grid, gridmodel::ROWCOL row,
                                                         gridmodel::ROWCOL col)
{
    const auto* window = dynamic_cast<const ITradingGridWindow*>(&grid);
    CGridSheet* sheet = window ? window->GetSheet() : nullptr;
    return sheet ? dynamic_cast<IDirectPriceEntryObject*>(sheet->GetDispObjAt(row, col)) : nullptr;
}

IDirectPriceEntryObject* CGXPriceEditControl::FindEditableObject(const gui::CGXGridView& grid, gridmodel::ROWCOL row,
                                                                 gridmodel::ROWCOL col)
{
    IDirectPriceEntryObject* object = FindObject(grid, row, col);
    return object && object->AllowsDirectPriceEntry() && object->CanEditCell(row, col) ? object : nullptr;
}

void CGXPriceEditControl::Commit(gui::CGXGridView& grid, const std::wstring& text)
{
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    // Only a cell the object lets the trader edit now commits: direct entry
    // may have been switched off, or the best price a quantity cell needs
    // gone, since the edit began.
    if (m_modified && grid.GetCurrentCell(row, col))
        if (IDirectPriceEntryObject* object = FindEditableObject(grid, row, col))
        {
            // A text that reads as no number (empty, a lone minus or
            // separator) commits nothing.
            double value = 0;
            if (ReadCommitValue(text, value))
                object->CommitCellValue(row, col, value, m_starAllowed, !text.empty() && text.back() == L'*',
                                        *this);
        }
    m_modified = false;
}

bool CGXPriceEditControl::BeginInPlaceEdit(gui::CGXGridView& grid)
{
    if (grid.IsCurrentCellEditing())
        return true;
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    if (!grid.GetCurrentCell(row, col))
        return false;
    // Only a cell of an object that takes typed prices, and that this cell
    // may take now, is edited.
    IDirectPriceEntryObject* object = FindEditableObject(grid, row, col);
    if (!object)
        return false;
    RecreateFormatter();
    m_editMode = inPlaceMode;
    object->BeginCellEdit(row, col);
    const bool modified = m_modified;
    grid.edit(grid.GetTableModel().index(static_cast<int>(row - 1), static_cast<int>(col - 1)));
    m_modified = modified;
    return grid.IsCurrentCellEditing();
}

void CGXPriceEditControl::Draw(QPainter& painter, const QRect& rect, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                               const gridmodel::CGXStyle& style, const std::wstring& text, bool selected)
{
    CColouredControl::DrawColoured(*this, painter, rect, row, col, style, text, selected);
}

bool CGXPriceEditControl::Copy(gui::CGXGridView& grid)
{
    return CColouredControl::CopyCurrentPriceCell(grid);
}

QWidget* CGXPriceEditControl::CreateEditor(QWidget* parent, const gridmodel::CGXStyle&)
{
    if (m_editor)
        static_cast<CPriceEditWindow*>(m_editor)->Detach();
    auto* editor = new CPriceEditWindow(*this, GridOfEditor(parent), parent);
    m_editor = editor;
    return editor;
}

void CGXPriceEditControl::SetValue(QWidget* editor, const std::wstring& value)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    // Typing starts on an empty text with the typed character; in place
    // the cell's value is edited.
    edit->setText(m_editMode == typingMode ? QString() : gui::ToQString(WithoutLeadingApostrophe(value)));
}

bool CGXPriceEditControl::Store(gui::CGXGridView&, gridmodel::ROWCOL, gridmodel::ROWCOL, const std::wstring&)
{
    return true;
}

void CGXPriceEditControl::OnEndEditing(gui::CGXGridView&)
{
    m_modified = false;
    m_editMode = typingMode;
}

bool CGXPriceEditControl::OnKeyDown(gui::CGXGridView& grid, int key, Qt::KeyboardModifiers modifiers)
{
    if (grid.IsCurrentCellEditing())
        return false;
    if (key == Qt::Key_F2)
    {
        BeginInPlaceEdit(grid);
        return true;
    }
    const wchar_t typed = TypedCharacter(key, modifiers);
    if (!typed)
        return false;
    RecreateFormatter();
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    IDirectPriceEntryObject* object = grid.GetCurrentCell(row, col) ? FindEditableObject(grid, row, col) : nullptr;
    if (!MatchesPriceSyntax(std::wstring(1, typed)) || !object)
        return true;
    m_editMode = typingMode;
    m_modified = true;
    object->BeginCellEdit(row, col);
    return false;
}

bool CGXPriceEditControl::OnDoubleClick(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col)
{
    IDirectPriceEntryObject* object = FindObject(grid, row, col);
    const auto* design = dynamic_cast<const IDesignModeGridWindow*>(&grid);
    if (object && !object->AllowsDirectPriceEntry() && design)
    {
        object->OnPriceCellDoubleClick(row, col, design->IsDesignMode(), *this);
        // Whatever the object made of it, the cell itself is not edited.
        return true;
    }
    // Editing starts in place, and the grid decides whether its own
    // handling follows; a cell that may not be edited now takes nothing.
    return !BeginInPlaceEdit(grid);
}

bool CGXPriceEditControl::OnEditKey(gui::CGXGridView& grid, QWidget& window, QKeyEvent& event)
{
    auto* edit = qobject_cast<QLineEdit*>(&window);
    if (!edit)
        return false;
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();

    // Large-volume shortcuts: every key but a digit works on the text around
    // the selection, and leaves no selection.
    if (m_largeVolumeShortcuts && !IsDigitKey(key))
    {
        const std::wstring text = gui::FromQString(edit->text());
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
        const std::wstring before = text.substr(0, static_cast<size_t>(start));
        const std::wstring after = text.substr(static_cast<size_t>(end));
        std::wstring expanded = text;
        int caret = start;
        const wchar_t letter = key >= Qt::Key_A && key <= Qt::Key_Z ? static_cast<wchar_t>(key) : 0;
        if (letter && ExpandLargeVolumeShortcut(letter, expanded, before, after, caret))
        {
            edit->setText(gui::ToQString(WithoutLeadingApostrophe(expanded)));
            m_modified = true;
        }
        edit->setCursorPosition(caret);
    }

    bool commit = false;
    bool arrowLeavesCell = false;
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
    {
        // The grid moves on to the next cell without editing it.
        commit = true;
        arrowLeavesCell = true;
    }
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier))
        commit = true;
    else if (arrow && m_editMode == typingMode)
    {
        if (key == Qt::Key_Left)
            edit->setCursorPosition(0);
        else if (key == Qt::Key_Right)
            edit->setCursorPosition(static_cast<int>(edit->text().size()));
        commit = true;
        arrowLeavesCell = true;
    }
    else if (arrow)
    {
        const bool none = !edit->hasSelectedText();
        const int caret = edit->cursorPosition();
        const int length = static_cast<int>(edit->text().size());
        if (key == Qt::Key_Up)
            edit->setCursorPosition(0);
        else if (key == Qt::Key_Down)
            edit->setCursorPosition(length);
        // These keys stay in the cell (as a Shift press would).
        if (key == Qt::Key_Up || key == Qt::Key_Down || (key == Qt::Key_Left && none && caret == 0) ||
            (key == Qt::Key_Right && none && caret == length))
            return true;
    }

    if (commit)
        Commit(grid, gui::FromQString(edit->text()));
    if (arrowLeavesCell)
    {
        // The grid moves to the neighbouring cell, which ends this edit.
        QKeyEvent move(QEvent::KeyPress, key, modifiers);
        grid.setFocus();
        QCoreApplication::sendEvent(&grid, &move);
        return true;
    }
    if (commit)
        return false;

    // Character validation: the text with the character in place of the
    // selection must still read as a price.
    const QString typed = event.text();
    if (key == Qt::Key_Backspace)
    {
        m_modified = true;
        return false;
    }
    // Keys that type no printable character (Escape, Delete...) are the
    // grid's and the edit's.
    if (typed.size() != 1 || !typed[0].isPrint())
        return false;
    const wchar_t ch = typed[0].unicode();
    std::wstring text = gui::FromQString(edit->text());
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int length = edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
    text.replace(static_cast<size_t>(start), static_cast<size_t>(length), 1, ch);
    if (!MatchesPriceSyntax(text))
        return true;
    m_modified = true;
    return false;
}
