#pragma once
// The single-line edit control of the window code over Qt's line edit, with
// the edit control's calls (text, selection, replacing the selection, undo)
// that the kit's edits work through. Every change of the text, by the
// program or by the user, reaches OnUpdate at once and then tells the dialog
// with EN_CHANGE.

#include <QLineEdit>

#include "platform/windowing/EditControl.h"

namespace gui
{
class CEdit : public QLineEdit, public platform::IEditControl
{
public:
    explicit CEdit(QWidget* parent = nullptr);

    std::wstring GetText() const override;
    void SetText(const std::wstring& text) override;
    void GetSel(int& start, int& end) const override;
    void SetSel(int start, int end) override;
    void ReplaceSel(const std::wstring& text) override;
    void ScrollCaret() override {}
    bool IsReadOnly() const override { return isReadOnly(); }
    bool Undo() override;

protected:
    // The text changed (EN_UPDATE).
    virtual void OnUpdate() {}
};
}
