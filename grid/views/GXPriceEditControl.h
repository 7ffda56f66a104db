#pragma once
// The price cells that take typed prices (31093 with the regional number
// format, large-volume shortcuts as set and a trailing '*'; 31094 with the
// currency format and neither). They draw and copy like the other price
// cells. A typed text must read as a price at every keystroke: an optional
// minus, digits, optionally the regional separator or a full stop and
// digits, and (where allowed) one trailing '*'. The value goes to the
// trading object under the cell when the user confirms it (Tab, Enter, and in
// typing mode an arrow key); it is never stored into the cell, and leaving
// the cell otherwise (Escape, a click elsewhere) commits nothing.

#include <memory>
#include <regex>
#include <string>

#include "platform/gui/GXGridView.h"

class CLocaleNumberBase;
class IDirectPriceEntryObject;

class CGXPriceEditControl : public gui::CGXControl
{
public:
    static constexpr uint32_t kNumberId = 31093;
    static constexpr uint32_t kCurrencyId = 31094;
    static constexpr int kCommitDecimals = 4;

    enum EditMode
    {
        typingMode = 0,
        inPlaceMode = 1,
    };

    // formatKind 0 the regional number format, 1 the currency format.
    CGXPriceEditControl(uint32_t id, int formatKind, bool largeVolumeShortcuts, bool starAllowed);
    ~CGXPriceEditControl() override;

    // The price syntax with the current formatter's separator.
    bool MatchesPriceSyntax(const std::wstring& text) const;
    // The number a confirmed text commits (cut to four decimals, '*' left
    // out); false when the text reads as no number (empty, a lone minus or
    // separator).
    bool ReadCommitValue(const std::wstring& text, double& value) const;
    bool IsModified() const { return m_modified; }
    EditMode GetEditMode() const { return m_editMode; }

    // Starts editing the current cell with its value (F2, double-click)
    // when the object under it takes typed prices and lets the trader edit
    // that cell; true when the cell is being edited.
    bool BeginInPlaceEdit(gui::CGXGridView& grid);

    // Kit hooks.
    void Draw(QPainter& painter, const QRect& rect, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
              const gridmodel::CGXStyle& style, const std::wstring& text, bool selected) override;
    bool Copy(gui::CGXGridView& grid) override;
    QWidget* CreateEditor(QWidget* parent, const gridmodel::CGXStyle& style) override;
    void SetValue(QWidget* editor, const std::wstring& value) override;
    // Never stores the edited text into the cell.
    bool Store(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
               const std::wstring& value) override;
    void OnEndEditing(gui::CGXGridView& grid) override;
    // F2, and the first character typed into the cell while it is not
    // being edited.
    bool OnKeyDown(gui::CGXGridView& grid, int key, Qt::KeyboardModifiers modifiers) override;
    // A double-click on a cell of the control: an object that takes no
    // typed prices handles it and the cell is not edited (true); else
    // editing begins in place and the answer is false, so the grid's own
    // handling may follow, or, for a cell that may not be edited, true.
    bool OnDoubleClick(gui::CGXGridView& grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col);

    // The edit window's keys, before the window's own handling: answers
    // true when the key was used up here.
    bool OnEditKey(gui::CGXGridView& grid, QWidget& edit, QKeyEvent& event);
    // The edit window closed, whether its value was stored or dropped.
    void OnEditClosed(QWidget* editor);

private:
    void RecreateFormatter();
    void Commit(gui::CGXGridView& grid, const std::wstring& text);
    static IDirectPriceEntryObject* FindObject(const gui::CGXGridView& grid, gridmodel::ROWCOL row,
                                               gridmodel::ROWCOL col);
    // The object under the cell when it takes typed prices and lets the
    // trader edit that cell now; else null.
    static IDirectPriceEntryObject* FindEditableObject(const gui::CGXGridView& grid, gridmodel::ROWCOL row,
                                                       gridmodel::ROWCOL col);

    int m_formatKind;
    std::unique_ptr<CLocaleNumberBase> m_formatter;
    std::wregex m_syntax;
    bool m_largeVolumeShortcuts;
    bool m_modified = false;
    bool m_starAllowed;
    EditMode m_editMode = typingMode;
    // The open edit window (a child of the grid), told when the control
    // goes first.
    QWidget* m_editor = nullptr;
};
