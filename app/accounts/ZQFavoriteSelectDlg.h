#pragma once
// The favourite selection dialog: the broker picks trader companies, then
// traders of them, and keeps them as favourites in an order of his own (or
// sorted). The list is edited in place; "Restore" puts back the list the
// dialog opened with, and so does Cancel.

#include <cstdint>

#include "platform/gui/Dialog.h"
#include "settings/FavouriteCompanies.h"

class QListWidget;
class CClientTradingDB;

class CZQFavoriteSelectDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplate = 115;
    static constexpr int kFavouritesList = 1206;
    static constexpr int kCompaniesList = 1207;
    static constexpr int kTradersList = 1208;
    static constexpr int kSortedCheck = 1437;
    static constexpr int kRemoveButton = 32771;
    static constexpr int kAddButton = 32772;
    static constexpr int kUpButton = 32773;
    static constexpr int kDownButton = 32774;
    static constexpr int kRestoreButton = 32775;
    static constexpr int kCloseButton = 32776;
    // A chosen company or trader the server removed meanwhile.
    static constexpr const wchar_t* kGoneText =
        L"A chosen trader or company is no longer known to the server and was not added.";

    CZQFavoriteSelectDlg(CFavouriteCompanies& favourites, const CClientTradingDB& database, QWidget* parent);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // The edits are undone: the list is put back as it was at opening.
    void OnCancel() override;

private:
    void FillCompanies();
    void FillFavourites();
    void FillTraders();
    void UpdateButtons();
    void AddSelected();
    void RemoveSelected();
    void MoveSelected(bool up);
    void SetSorted(bool sorted);
    QListWidget* List(int id) const;

    CFavouriteCompanies& m_favourites;
    const CClientTradingDB& m_database;
    const CFavouriteCompanies m_original;
};
