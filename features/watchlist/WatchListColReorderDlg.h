#pragma once
// The watch list's column chooser: every column of the sheet's catalogue
// in the catalogue's order (by caption) with a check box for whether the
// view shows it. OK writes the check boxes back to the columns; Cancel
// leaves them. The catalogue keeps its columns sorted by caption, so the
// chooser offers no order of its own.

#include <QDialog>

class CWatchListSheet;
class QListWidget;

class CWatchListColReorderDlg : public QDialog
{
public:
    static constexpr const wchar_t* kTitle = L"Watch List Columns";

    explicit CWatchListColReorderDlg(CWatchListSheet& sheet, QWidget* parent = nullptr);

    // Checks or clears the column at the index.
    void SetShown(int index, bool shown);
    void accept() override;
    QListWidget& GetList() noexcept { return *m_list; }

private:
    CWatchListSheet& m_sheet;
    QListWidget* m_list = nullptr;
};
