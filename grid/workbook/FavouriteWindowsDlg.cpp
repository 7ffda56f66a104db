#include "grid/workbook/FavouriteWindowsDlg.h"

#include "settings/SettingsCommit.h"

#include <utility>

#include <QKeyEvent>

#include "platform/windowing/Prompter.h"

CFavouriteWindowsDlg::CFavouriteWindowsDlg(QWidget* parent, CFavouritesList& favourites)
    : gui::CDialog(kTemplate, parent), m_favourites(favourites), m_working(favourites)
{
}

bool CFavouriteWindowsDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SubclassDlgItem(kListId, m_list);
    for (const wchar_t* heading : {L"Name", L"Type", L"Linkable"})
    {
        gui::LVCOLUMN column;
        column.mask = gui::LVCF_TEXT | gui::LVCF_WIDTH;
        column.cx = kColumnWidth;
        column.text = heading;
        m_list.InsertColumn(m_list.GetHeaderItemCount(), column);
    }
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT);
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(&m_list, &gui::CListCtrl::Notify, &m_list, [this](const gui::NMHDR*) { UpdateButtons(); });
    m_list.installEventFilter(this);
    Fill();
    UpdateButtons();
    return true;
}

void CFavouriteWindowsDlg::Fill()
{
    m_list.DeleteAllItems();
    int row = 0;
    for (const CFavouritesList::Entry& favourite : m_working.GetEntries())
    {
        m_list.InsertItem(row, favourite->GetName());
        m_list.SetItemText(row, 1, favourite->GetTypeName());
        m_list.SetItemText(row, 2, favourite->IsLinkable() ? L"Yes" : L"No");
        ++row;
    }
}

void CFavouriteWindowsDlg::Refill(int row)
{
    const QModelIndex lastVisible = m_list.indexAt(QPoint(1, m_list.viewport()->height() - 2));
    const int lastRow = lastVisible.isValid() ? lastVisible.row() : -1;
    Fill();
    if (lastRow >= 0 && lastRow < m_list.GetItemCount())
        m_list.scrollTo(m_list.model()->index(lastRow, 0));
    SelectRow(row);
    UpdateButtons();
}

int CFavouriteWindowsDlg::GetSelectedRow() const { return m_list.GetNextItem(-1, gui::LVNI_SELECTED); }

void CFavouriteWindowsDlg::SelectRow(int row)
{
    m_list.clearSelection();
    if (row < 0 || row >= m_list.GetItemCount())
        return;
    m_list.SetItemState(row, gui::LVIS_SELECTED | gui::LVIS_FOCUSED, gui::LVIS_SELECTED | gui::LVIS_FOCUSED);
    m_list.scrollTo(m_list.model()->index(row, 0));
}

void CFavouriteWindowsDlg::UpdateButtons()
{
    const int row = GetSelectedRow();
    const bool any = row >= 0;
    const auto enable = [this](int id, bool on) {
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(on);
    };
    enable(kRenameId, any);
    enable(kDeleteId, any);
    enable(kUpId, any && row > 0);
    enable(kDownId, any && row < m_list.GetItemCount() - 1);
}

void CFavouriteWindowsDlg::RenameSelected()
{
    const int row = GetSelectedRow();
    if (row < 0 || static_cast<size_t>(row) >= m_working.GetCount())
        return;
    CFavouritesList::Entry favourite = m_working.GetEntries()[static_cast<size_t>(row)];
    if (m_working.RenameFavourite(favourite, this))
        Refill(row);
}

void CFavouriteWindowsDlg::DeleteSelected()
{
    const int row = GetSelectedRow();
    if (row < 0 || static_cast<size_t>(row) >= m_working.GetCount())
        return;
    if (platform::MessageBox(kDeleteQuestion, kDeleteCaption, platform::MB_YESNO | platform::MB_ICONQUESTION, this) !=
        platform::IDYES)
        return;
    CFavouritesList::Entries& entries = m_working.GetEntries();
    entries.erase(entries.begin() + row);
    Refill(row < static_cast<int>(entries.size()) ? row : static_cast<int>(entries.size()) - 1);
}

void CFavouriteWindowsDlg::MoveSelected(bool up)
{
    const int row = GetSelectedRow();
    const int other = up ? row - 1 : row + 1;
    CFavouritesList::Entries& entries = m_working.GetEntries();
    if (row < 0 || other < 0 || other >= static_cast<int>(entries.size()))
        return;
    std::swap(entries[static_cast<size_t>(row)], entries[static_cast<size_t>(other)]);
    Refill(other);
}

bool CFavouriteWindowsDlg::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED)
        switch (id)
        {
        case kRenameId: RenameSelected(); return true;
        case kDeleteId: DeleteSelected(); return true;
        case kUpId: MoveSelected(true); return true;
        case kDownId: MoveSelected(false); return true;
        default: break;
        }
    return gui::CDialog::OnCommand(id, code);
}

bool CFavouriteWindowsDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_list && event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F2)
        {
            RenameSelected();
            return true;
        }
        if (key == Qt::Key_Delete)
        {
            DeleteSelected();
            return true;
        }
    }
    return gui::CDialog::eventFilter(watched, event);
}

void CFavouriteWindowsDlg::OnOK()
{
    m_favourites.Assign(m_working);
    CommitSettings(ESettingsFile::FavouriteWindows);
    gui::CDialog::OnOK();
}
