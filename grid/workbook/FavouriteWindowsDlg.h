#pragma once
// The dialog of the workbook frame's favourites command: the favourite
// windows listed with their name, type and whether they are linkable, to
// be renamed, deleted and moved up or down. All changes are made on a
// working copy of the favourites list, which OK puts in the list's place.

#include <cstdint>

#include <QObject>

#include "platform/gui/Dialog.h"
#include "platform/gui/ListCtrl.h"
#include "settings/FavouritesList.h"

class CFavouriteWindowsDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplate = 323;
    static constexpr int kListId = 1949;
    static constexpr int kRenameId = 1945;
    static constexpr int kUpId = 1946;
    static constexpr int kDownId = 1947;
    static constexpr int kDeleteId = 1948;
    static constexpr int kColumnWidth = 105;
    static constexpr const wchar_t* kDeleteQuestion =
        L"Are you sure you want to permanently delete this favourite window?";
    static constexpr const wchar_t* kDeleteCaption = L"Delete Favourite Window";

    // The working list is a copy of favourites (the process-wide list by
    // default), which OK replaces.
    explicit CFavouriteWindowsDlg(QWidget* parent = nullptr,
                                  CFavouritesList& favourites = CFavouritesList::Instance());

    const CFavouritesList& GetWorkingList() const noexcept { return m_working; }
    gui::CListCtrl& GetList() noexcept { return m_list; }
    // The selected row, or -1.
    int GetSelectedRow() const;
    void SelectRow(int row);

    // The buttons' actions on the selected favourite; nothing without one.
    void RenameSelected();
    void DeleteSelected();
    void MoveSelected(bool up);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fills the list again, keeps the last visible row in view, then selects,
    // focuses and shows the row (none for -1).
    void Refill(int row);
    void Fill();
    void UpdateButtons();

    CFavouritesList& m_favourites;
    CFavouritesList m_working;
    gui::CListCtrl m_list;
};
