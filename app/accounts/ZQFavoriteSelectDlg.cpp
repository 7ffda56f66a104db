#include "app/accounts/ZQFavoriteSelectDlg.h"

#include <algorithm>
#include <set>
#include <vector>

#include <QCheckBox>
#include <QListWidget>

#include "app/accounts/TradingDBUserCompanyLookup.h"
#include "platform/windowing/Prompter.h"
#include "packages/CompanyRecord.h"
#include "packages/UserRecord.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/lists/ComboListUtilities.h"
#include "ui/lists/QtChoiceList.h"

namespace
{
// The companies and traders lists keep the records' ids, never the records:
// a company or user update from the server frees them while the dialog is
// open, so they are looked up when the user adds them.
void AddTraderListRow(CListBoxChoiceList& list, QListWidget& widget, const std::wstring& text, int32_t id)
{
    const int row = list.AddString(text, nullptr);
    if (QListWidgetItem* item = row >= 0 ? widget.item(row) : nullptr)
        item->setData(Qt::UserRole, QVariant::fromValue<int32_t>(id));
}

int32_t TraderListRowId(const QListWidget& widget, int row)
{
    const QListWidgetItem* item = widget.item(row);
    return item ? item->data(Qt::UserRole).value<int32_t>() : 0;
}
}

CZQFavoriteSelectDlg::CZQFavoriteSelectDlg(CFavouriteCompanies& favourites, const CClientTradingDB& database,
                                           QWidget* parent)
    : gui::CDialog(kTemplate, parent), m_favourites(favourites), m_database(database), m_original(favourites)
{
}

QListWidget* CZQFavoriteSelectDlg::List(int id) const
{
    return qobject_cast<QListWidget*>(GetDlgItem(id));
}

bool CZQFavoriteSelectDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    for (const int id : {kFavouritesList, kCompaniesList, kTradersList})
        if (QListWidget* list = List(id))
        {
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this, id] {
                if (id == kCompaniesList)
                    FillTraders();
                UpdateButtons();
            });
        }
    FillCompanies();
    const CTradingDBUserCompanyLookup lookup(m_database);
    m_favourites.Resolve(lookup);
    FillFavourites();
    if (auto* sorted = qobject_cast<QCheckBox*>(GetDlgItem(kSortedCheck)))
        sorted->setChecked(m_favourites.IsSorted());
    UpdateButtons();
    return true;
}

void CZQFavoriteSelectDlg::FillCompanies()
{
    QListWidget* list = List(kCompaniesList);
    if (!list)
        return;
    CListBoxChoiceList companies(*list);
    companies.ResetContent();
    int widest = 0;
    for (const auto& [id, company] : m_database.GetCompanies())
        if (company && (company->GetFlags() & 0x1))
        {
            const std::wstring text = company->GetCode() + L"\t" + company->GetName();
            AddTraderListRow(companies, *list, text, id);
            widest = std::max(widest, companies.GetTextWidth(text));
        }
    companies.SetHorizontalExtent(widest);
}

void CZQFavoriteSelectDlg::FillFavourites()
{
    if (QListWidget* list = List(kFavouritesList))
    {
        CListBoxChoiceList favourites(*list);
        m_favourites.FillListBox(favourites, nullptr, false);
    }
}

void CZQFavoriteSelectDlg::FillTraders()
{
    QListWidget* companiesList = List(kCompaniesList);
    QListWidget* tradersList = List(kTradersList);
    if (!companiesList || !tradersList)
        return;
    const CListBoxChoiceList companies(*companiesList);
    std::set<int32_t> chosen;
    for (int row = 0; row < companies.GetCount(); ++row)
        if (companies.GetSel(row))
            chosen.insert(TraderListRowId(*companiesList, row));
    CListBoxChoiceList traders(*tradersList);
    traders.ResetContent();
    int widest = 0;
    for (const auto& [id, user] : m_database.GetUsers())
        if (user && (user->GetUserType() == 2 || user->GetUserType() == 6) && chosen.count(user->GetCompanyId()) &&
            !m_favourites.ContainsUser(*user))
        {
            AddTraderListRow(traders, *tradersList, user->GetUserName(), id);
            widest = std::max(widest, traders.GetTextWidth(user->GetUserName()));
        }
    traders.SetHorizontalExtent(widest);
    if (traders.GetCount() > 0 && GetListBoxSelectedCount(*tradersList) == 0)
        traders.SetSel(0, true);
}

void CZQFavoriteSelectDlg::UpdateButtons()
{
    QListWidget* favourites = List(kFavouritesList);
    QListWidget* traders = List(kTradersList);
    const auto enable = [this](int id, bool on) {
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(on);
    };
    if (!favourites || !traders)
        return;
    std::vector<int> selected;
    GetListBoxSelection(*favourites, selected);
    const auto* sorted = qobject_cast<QCheckBox*>(GetDlgItem(kSortedCheck));
    const bool movable = selected.size() == 1 && favourites->count() > 1 && !(sorted && sorted->isChecked());
    enable(kAddButton, GetListBoxSelectedCount(*traders) > 0);
    enable(kRemoveButton, !selected.empty());
    enable(kUpButton, movable && selected.front() > 0);
    enable(kDownButton, movable && selected.front() < favourites->count() - 1);
}

void CZQFavoriteSelectDlg::AddSelected()
{
    QListWidget* companiesList = List(kCompaniesList);
    QListWidget* tradersList = List(kTradersList);
    QListWidget* favouritesList = List(kFavouritesList);
    if (!companiesList || !tradersList || !favouritesList)
        return;
    const CListBoxChoiceList companies(*companiesList);
    std::vector<int32_t> chosen;
    for (int row = 0; row < companies.GetCount(); ++row)
        if (companies.GetSel(row))
            chosen.push_back(TraderListRowId(*companiesList, row));
    if (chosen.empty())
        return;
    // In front of the favourite selected alone, else at the end.
    std::vector<int> selected;
    GetListBoxSelection(*favouritesList, selected);
    const CListBoxChoiceList favourites(*favouritesList);
    std::vector<CFavouriteCompanyEntry> before;
    if (selected.size() == 1)
        if (const auto* entry = static_cast<const CFavouriteCompanyEntry*>(favourites.GetItemData(selected.front())))
            before.push_back(*entry);
    const CListBoxChoiceList traders(*tradersList);
    bool gone = false;
    for (int row = 0; row < traders.GetCount(); ++row)
    {
        if (!traders.GetSel(row))
            continue;
        const CUserRecord* user = m_database.GetUsers().Find(TraderListRowId(*tradersList, row));
        bool added = false;
        for (const int32_t companyId : chosen)
            if (const CCompanyRecord* company = m_database.GetCompanies().Find(companyId);
                company && user && companyId == user->GetCompanyId())
            {
                m_favourites.AddTrader(*company, *user, before.empty() ? nullptr : &before.front());
                added = true;
            }
        gone = gone || !added;
    }
    if (gone)
    {
        // The server removed a company or trader the user chose while the
        // lists showed it: the lists show what is there now.
        FillCompanies();
        platform::MessageBox(kGoneText, L"", platform::MB_OK | platform::MB_ICONWARNING, this);
    }
    FillFavourites();
    FillTraders();
    UpdateButtons();
}

void CZQFavoriteSelectDlg::RemoveSelected()
{
    QListWidget* favouritesList = List(kFavouritesList);
    if (!favouritesList)
        return;
    const CListBoxChoiceList favourites(*favouritesList);
    std::vector<CFavouriteCompanyEntry> removed;
    for (int row = 0; row < favourites.GetCount(); ++row)
        if (favourites.GetSel(row))
            if (const auto* entry = static_cast<const CFavouriteCompanyEntry*>(favourites.GetItemData(row)))
                removed.push_back(*entry);
    for (const CFavouriteCompanyEntry& entry : removed)
        m_favourites.Remove(entry);
    FillFavourites();
    FillTraders();
    UpdateButtons();
}

void CZQFavoriteSelectDlg::MoveSelected(bool up)
{
    QListWidget* favouritesList = List(kFavouritesList);
    std::vector<int> selected;
    if (!favouritesList || !GetListBoxSelection(*favouritesList, selected) || selected.size() != 1)
        return;
    const CListBoxChoiceList favourites(*favouritesList);
    const auto* held = static_cast<const CFavouriteCompanyEntry*>(favourites.GetItemData(selected.front()));
    if (!held)
        return;
    const CFavouriteCompanyEntry entry = *held;
    if (!(up ? m_favourites.MoveUp(entry) : m_favourites.MoveDown(entry)))
        return;
    if (QListWidget* list = List(kFavouritesList))
    {
        CListBoxChoiceList refilled(*list);
        m_favourites.FillListBox(refilled, &entry, false);
    }
    UpdateButtons();
}

void CZQFavoriteSelectDlg::SetSorted(bool sorted)
{
    m_favourites.SetSorted(sorted);
    if (sorted)
        m_favourites.Sort();
    FillFavourites();
    UpdateButtons();
}

void CZQFavoriteSelectDlg::OnCancel()
{
    m_favourites = m_original;
    gui::CDialog::OnCancel();
}

bool CZQFavoriteSelectDlg::OnCommand(int id, int code)
{
    if (code != gui::BN_CLICKED && (id == kAddButton || id == kRemoveButton || id == kUpButton ||
                                    id == kDownButton || id == kRestoreButton || id == kCloseButton ||
                                    id == kSortedCheck))
        return false;
    switch (id)
    {
    case kAddButton:
        AddSelected();
        return true;
    case kRemoveButton:
        RemoveSelected();
        return true;
    case kUpButton:
    case kDownButton:
        MoveSelected(id == kUpButton);
        return true;
    case kSortedCheck:
        if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(kSortedCheck)))
            SetSorted(box->isChecked());
        return true;
    case kRestoreButton:
        m_favourites = m_original;
        EndDialog(gui::IDOK);
        return true;
    case kCloseButton:
        EndDialog(gui::IDOK);
        return true;
    case kTradersList:
        if (code == gui::LBN_DBLCLK)
        {
            AddSelected();
            return true;
        }
        return code == gui::LBN_SELCHANGE;
    case kFavouritesList:
        if (code == gui::LBN_DBLCLK)
        {
            RemoveSelected();
            return true;
        }
        return code == gui::LBN_SELCHANGE;
    default:
        return gui::CDialog::OnCommand(id, code);
    }
}
