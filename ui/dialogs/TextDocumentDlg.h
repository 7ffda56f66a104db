#pragma once
// A text document shown in a window of the program: read-only, in a fixed
// pitch, with a Close button. The about box shows its licence document here
// when the desktop has no program to open it with.

#include <cstdint>
#include <string>

#include "platform/gui/Dialog.h"

class QPlainTextEdit;

class CTextDocumentDlg : public gui::CDialog
{
public:
    // Documents larger than this are not shown.
    static constexpr uint64_t kMaxBytes = 64ull << 20;

    CTextDocumentDlg(const std::wstring& title, QWidget* parent = nullptr);
    // Reads the document (UTF-8); false, with nothing shown, when it cannot
    // be read or is too large.
    bool Load(const std::wstring& path);
    std::wstring GetText() const;

private:
    QPlainTextEdit* m_text;
};

// Shows the document modally; false when it could not be read.
bool ShowTextDocument(const std::wstring& path, const std::wstring& title, QWidget* parent);
