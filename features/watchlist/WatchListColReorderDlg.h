#pragma once
// The watch list's column chooser: every column of the sheet's catalogue
// in the catalogue's order with a check box for whether the view shows it.
// "Move Up" and "Move Down" (or dragging) put the chosen column elsewhere.
// OK writes the check boxes and the order back to the catalogue, which
// keeps that order from then on; Cancel leaves it as it was.

#include <QDialog>

#include <vector>

#include "grid/watchlist/WatchListColumns.h"

class CWatchListSheet;
class QListWidget;
class QPushButton;

class CWatchListColReorderDlg : public QDialog
{
public:
    static constexpr const wchar_t* kTitle = L"Watch List Columns";

    explicit CWatchListColReorderDlg(CWatchListSheet& sheet, QWidget* parent = nullptr);

    // Checks or clears the column at the index.
    void SetShown(int index, bool shown);
    // Moves the column at the index one place up (-1) or down (+1); false
    // at the edge.
    bool Move(int index, int step);
    void accept() override;
    QListWidget& GetList() noexcept { return *m_list; }

private:
    void UpdateButtons();

    CWatchListSheet& m_sheet;
    // The columns as the dialog started; each item keeps its index here.
    CWatchListColumnList m_columns;
    QListWidget* m_list = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
};
