#pragma once
// The watch list's instrument chooser: the instrument selection pane of the
// connected sessions (instruments under their groups) beside the list of
// instruments chosen so far. "Add" takes the selected instrument, or every
// instrument of the selected group; "Remove" drops the chosen entry. All
// instruments belong to one account: adding one of another account starts
// the list anew. OK (possible with at least one instrument) hands the
// account and the instruments to the sheet's set.

#include <QDialog>

#include <memory>
#include <vector>

#include "grid/objects/InstSelectionPane.h"
#include "records/InstLocator.h"

class CInstSelectDlg;
class CWatchListSheet;
class QListWidget;
class QPushButton;
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CWatchListInstSelectionDialog : public QDialog, public IInstSelectionPane::IListener
{
public:
    static constexpr const wchar_t* kTitle = L"Watch List Instruments";

    CWatchListInstSelectionDialog(Zentry::ServerConnection::COrdoCollection* sessions, CWatchListSheet& sheet,
                                  QWidget* parent = nullptr);
    ~CWatchListInstSelectionDialog() override;

    void OnSelectionChanged(bool valid) override;
    // Adds the pane's selection; false when it names nothing to add.
    bool AddSelection();
    void RemoveChosen(int index);
    // Hands the choice to the sheet's set.
    void accept() override;

    int32_t GetAccount() const noexcept { return m_account; }
    const std::vector<CInstLocator>& GetChosen() const noexcept { return m_chosen; }
    CInstSelectDlg* GetPane() const noexcept { return m_pane.get(); }

private:
    void Add(int32_t account, const CInstLocator& locator, const std::wstring& name);
    void UpdateButtons();

    CWatchListSheet& m_sheet;
    std::unique_ptr<CInstSelectDlg> m_pane;
    QListWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_ok = nullptr;
    int32_t m_account = 0;
    std::vector<CInstLocator> m_chosen;
};
