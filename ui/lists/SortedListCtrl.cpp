#include "ui/lists/SortedListCtrl.h"

#include <algorithm>
#include <cwchar>
#include <wchar.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>

#include "platform/gui/Dialog.h"
#include "platform/gui/SysColors.h"
#include "ui/lists/SelectColumns.h"

namespace
{
// Shows the wait cursor while it lives.
class CWaitCursor
{
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The in-place editor of a cell: Enter or losing the focus ends it with the
// text, Escape without; it ends once and then goes.
class CCellEditor : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    std::function<void(bool keep, const std::wstring& text)> finished;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            return Finish(false);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return Finish(true);
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        Finish(true);
    }

private:
    void Finish(bool keep)
    {
        if (m_finished)
            return;
        m_finished = true;
        hide();
        if (finished)
            finished(keep, text().toStdWString());
        deleteLater();
    }
    bool m_finished = false;
};
}

CSortedListCtrl::CItem::~CItem() = default;

long CSortedListCtrl::CItem::OnCustomDraw(CKXListCtrl&, gui::NMLVCUSTOMDRAW& draw)
{
    if (draw.dwDrawStage == gui::CDDS_ITEMPREPAINT)
    {
        gui::COLORREF evenText, evenBack, oddText, oddBack;
        m_owner.GetColours(evenText, evenBack, oddText, oddBack);
        const bool even = (draw.row % 2) == 0;
        draw.clrText = even ? evenText : oddText;
        draw.clrTextBk = even ? evenBack : oddBack;
        draw.textSet = true;
        draw.backgroundSet = true;
    }
    return gui::CDRF_DODEFAULT;
}

bool CSortedListCtrl::CItem::FillCell(const CFieldName&) { return false; }

bool CSortedListCtrl::CItem::Prepare() { return false; }

bool CSortedListCtrl::CItem::IsSameItem(const CItem&) const { return false; }

bool CSortedListCtrl::CItem::CanEditCell(const CFieldName&) const { return false; }

bool CSortedListCtrl::CItem::EditCell(const CFieldName&, const std::wstring&) { return false; }

void CSortedListCtrl::CItem::SetCell(const CFieldName& column, const std::wstring& text, int32_t image,
                                     const std::wstring& imageText, const std::wstring& imageHeading,
                                     const std::wstring* sortText)
{
    CCell cell;
    cell.text = text;
    cell.sortText = sortText ? *sortText : text;
    cell.image = image;
    cell.imageText = imageText;
    cell.imageHeading = imageHeading;
    cell.shown = m_owner.VisibilityFlag(column);
    m_cells.insert_or_assign(column, std::move(cell));
}

const CSortedListCtrl::CCell* CSortedListCtrl::CItem::FindCell(const CFieldName& column) const
{
    auto found = m_cells.find(column);
    return found == m_cells.end() ? nullptr : &found->second;
}

CSortedListCtrl::CSortedListCtrl(const std::wstring& defaultColumn, const std::wstring& defaultImageHeading,
                                 uint32_t extraExtendedStyles, QWidget* parent)
    : CKXListCtrl(parent),
      m_defaultColumn(defaultColumn),
      m_defaultImageHeading(defaultImageHeading),
      m_sortColumn(defaultColumn),
      m_evenText(gui::GetSysColor(gui::COLOR_BTNTEXT)),
      m_evenBack(gui::GetSysColor(gui::COLOR_WINDOW)),
      m_oddText(gui::GetSysColor(gui::COLOR_BTNTEXT)),
      m_oddBack(gui::GetSysColor(gui::COLOR_BTNFACE)),
      m_extraStyles(extraExtendedStyles)
{
    m_comparers[defaultColumn] = &CSortedListCtrl::CompareItemText;
    m_comparer = MakeComparer(defaultColumn, true);
}

CSortedListCtrl::~CSortedListCtrl()
{
    if (m_hasWindow)
        CKXListCtrl::DeleteAllItems();
    m_items.clear();
}

void CSortedListCtrl::PreSubclassWindow()
{
    SetCustomDraw(true);
    // Always a report list with headings that sort when clicked; never a
    // list that asks its owner for its rows.
    SetExtendedStyle(GetExtendedStyle() | gui::LVS_EX_FULLROWSELECT | gui::LVS_EX_SUBITEMIMAGES | m_extraStyles);
    header()->setSectionsClickable(true);
    header()->setHighlightSections(true);
    setHeaderHidden(false);
    if (!m_hasWindow)
    {
        QObject::connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
        QObject::connect(this, &QAbstractItemView::doubleClicked, this,
                         [this](const QModelIndex& index) { BeginCellEdit(index.row(), index.column()); });
    }
    m_hasWindow = true;
}

void CSortedListCtrl::SetColours(gui::COLORREF evenText, gui::COLORREF evenBack, gui::COLORREF oddText,
                                 gui::COLORREF oddBack)
{
    m_evenText = evenText;
    m_evenBack = evenBack;
    m_oddText = oddText;
    m_oddBack = oddBack;
    if (m_hasWindow)
    {
        viewport()->update();
        viewport()->repaint();
    }
}

void CSortedListCtrl::GetColours(gui::COLORREF& evenText, gui::COLORREF& evenBack, gui::COLORREF& oddText,
                                 gui::COLORREF& oddBack) const
{
    evenText = m_evenText;
    evenBack = m_evenBack;
    oddText = m_oddText;
    oddBack = m_oddBack;
}

void CSortedListCtrl::RegisterSortKey(const std::wstring& column, Comparer comparer)
{
    m_comparers[column] = std::move(comparer);
}

bool CSortedListCtrl::LessNoCase(const std::wstring& first, const std::wstring& second)
{
    // The C library's case-insensitive comparison under the current locale.
    return wcscasecmp(first.c_str(), second.c_str()) < 0;
}

bool CSortedListCtrl::CompareItemText(const CItem* first, const CItem* second)
{
    return LessNoCase(first->GetDefaultText(), second->GetDefaultText());
}

bool CSortedListCtrl::CompareCells(const std::wstring& column, const TextLess& less, const CItem* first,
                                   const CItem* second)
{
    return CompareCells(CFieldName(column), less, first, second);
}

bool CSortedListCtrl::CompareCells(const CFieldName& column, const TextLess& less, const CItem* first,
                                   const CItem* second)
{
    const CCell* a = first->FindCell(column);
    const CCell* b = second->FindCell(column);
    // Items without the cell sort before items with it.
    if (!a)
        return b != nullptr;
    if (!b)
        return false;
    return less(a->sortText, b->sortText);
}

CSortedListCtrl::Comparer CSortedListCtrl::MakeComparer(const std::wstring& column, bool ascending)
{
    auto found = m_comparers.find(column);
    if (found == m_comparers.end() || !found->second)
    {
        // The column's name is interned once, not at every comparison.
        Comparer cells = [name = CFieldName(column)](const CItem* a, const CItem* b) {
            return CompareCells(name, &CSortedListCtrl::LessNoCase, a, b);
        };
        found = m_comparers.insert_or_assign(column, std::move(cells)).first;
    }
    Comparer comparer = found->second;
    if (ascending)
        return comparer;
    // The arguments swapped, not the answer negated: equal items stay equal.
    return [comparer](const CItem* a, const CItem* b) { return comparer(b, a); };
}

const std::shared_ptr<bool>& CSortedListCtrl::VisibilityFlag(const CFieldName& column)
{
    auto found = m_visibility.find(column);
    if (found == m_visibility.end())
        found = m_visibility.emplace(column, std::make_shared<bool>(true)).first;
    return found->second;
}

void CSortedListCtrl::SetSortColumn(const CFieldName& column, bool ascending)
{
    m_sortColumn = column;
    m_ascending = ascending;
    m_comparer = MakeComparer(column.GetName(), ascending);
    int row = 0;
    for (const ItemPtr& item : m_items)
    {
        if (item->FillCell(column) && m_hasWindow)
            ApplyCells(*item, row);
        ++row;
    }
    Resort(false);
    if (m_hasWindow)
        if (const int selected = GetNextItem(-1, gui::LVNI_SELECTED); selected >= 0)
            scrollTo(Model()->index(selected, 0), QAbstractItemView::EnsureVisible);
}

void CSortedListCtrl::GetSortColumn(std::wstring& column, bool& ascending) const
{
    column = m_sortColumn.GetName();
    ascending = m_ascending;
}

bool CSortedListCtrl::BeginCellEdit(int row, int column)
{
    const std::wstring* key = Columns().GetColumnKey(column);
    const ItemPtr item = GetItem(row);
    if (!m_hasWindow || !key || !item || !item->CanEditCell(CFieldName(*key)))
        return false;
    if (m_cellEditor)
        m_cellEditor->clearFocus();
    auto* editor = new CCellEditor(viewport());
    editor->setText(QString::fromStdWString(GetItemText(row, column)));
    editor->setGeometry(visualRect(Model()->index(row, column)));
    const std::wstring name = *key;
    editor->finished = [this, editor, item, name](bool keep, const std::wstring& text) {
        if (m_cellEditor == editor)
            m_cellEditor = nullptr;
        if (keep)
            EndCellEdit(item, CFieldName(name), text);
    };
    m_cellEditor = editor;
    editor->show();
    editor->setFocus();
    editor->selectAll();
    return true;
}

bool CSortedListCtrl::EndCellEdit(const ItemPtr& item, const CFieldName& column, const std::wstring& text)
{
    if (!item || !item->EditCell(column, text))
        return false;
    const CCell* cell = item->FindCell(column);
    const CCell kept = cell ? *cell : CCell{};
    item->SetCell(column, text, cell ? kept.image : -1, kept.imageText, kept.imageHeading);
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    const int row = found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin());
    if (m_hasWindow && row >= 0)
        ApplyCells(*item, row);
    return true;
}

void CSortedListCtrl::OnColumnClick(int column)
{
    const std::wstring* key = Columns().GetColumnKey(column);
    if (!key)
        return;
    const std::wstring name = *key;
    const int scroll = horizontalScrollBar()->value();
    CWaitCursor wait;
    // The list is not painted while it is sorted.
    setUpdatesEnabled(false);
    const bool ascending = name == m_sortColumn.GetName() ? !m_ascending : true;
    SetSortColumn(CFieldName(name), ascending);
    if (horizontalScrollBar()->value() != scroll)
        horizontalScrollBar()->setValue(scroll);
    setUpdatesEnabled(true);
    viewport()->update();
}

void CSortedListCtrl::Resort(bool force)
{
    if (m_items.empty())
        return;
    if (!m_hasWindow || force)
    {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [this](const ItemPtr& a, const ItemPtr& b) { return m_comparer(a.get(), b.get()); });
        return;
    }
    // The rows are sorted in place and the list is read back from them.
    SortItems([this](intptr_t first, intptr_t second) {
        const auto* a = reinterpret_cast<const CItem*>(first);
        const auto* b = reinterpret_cast<const CItem*>(second);
        if (m_comparer(a, b))
            return -1;
        return m_comparer(b, a) ? 1 : 0;
    });
    ItemList rows;
    rows.reserve(static_cast<size_t>(GetItemCount()));
    for (int row = 0; row < GetItemCount(); ++row)
        rows.push_back(reinterpret_cast<CItem*>(GetItemData(row))->shared_from_this());
    m_items.swap(rows);
}

void CSortedListCtrl::WidenColumnsToItem(int position)
{
    const ItemPtr item = GetItem(position);
    if (!item)
        return;
    if (item->Prepare())
        ApplyCells(*item, position);
    WidenColumnsToTexts(position);
}

void CSortedListCtrl::FitColumnsToItems()
{
    for (int position = 0; position < static_cast<int>(m_items.size()); ++position)
        if (m_items[static_cast<size_t>(position)]->Prepare())
            ApplyCells(*m_items[static_cast<size_t>(position)], position);
    AutoSizeColumnsToHeader();
}

int CSortedListCtrl::InsertItemRow(CItem& item, int row)
{
    const bool firstColumn = GetHeaderItemCount() == 0;
    const int inserted = CKXListCtrl::InsertItem(gui::LVIF_TEXT | gui::LVIF_IMAGE | gui::LVIF_PARAM, row,
                                                 item.GetDefaultText(), 0, 0, item.GetDefaultImage(),
                                                 reinterpret_cast<intptr_t>(&item), m_defaultColumn, 0,
                                                 gui::LVSCW_AUTOSIZE, -1);
    if (inserted < 0)
        return -1;
    // The default column made for the first row is sized to that row's text.
    if (firstColumn)
        SetColumnWidth(0, gui::LVSCW_AUTOSIZE);
    ApplyCells(item, inserted);
    return inserted;
}

void CSortedListCtrl::ApplyCells(CItem& item, int row)
{
    for (const auto& [column, cell] : item.GetCells())
        if (cell.shown && *cell.shown)
        {
            const bool made = FindColumn(column.GetName()) < 0;
            SetItemInColumn(row, gui::LVIF_TEXT | (cell.image != -1 ? gui::LVIF_IMAGE : 0u), cell.text, cell.image, 0,
                            0, 0, column.GetName(), 0, gui::LVSCW_AUTOSIZE_USEHEADER, -1);
            // A column made for this cell is sized to it and its heading.
            if (made)
                SetColumnWidth(FindColumn(column.GetName()), gui::LVSCW_AUTOSIZE_USEHEADER);
        }
}

void CSortedListCtrl::AddItem(const ItemPtr& item, bool ensureVisible)
{
    if (!item)
        return;
    item->FillCell(m_sortColumn);
    // Before the first element that does not sort before the item: the
    // newest of equal items comes first.
    auto place = std::lower_bound(m_items.begin(), m_items.end(), item,
                                  [this](const ItemPtr& element, const ItemPtr& added) {
                                      return m_comparer(element.get(), added.get());
                                  });
    const int row = static_cast<int>(place - m_items.begin());
    m_items.insert(place, item);
    if (m_hasWindow)
    {
        InsertItemRow(*item, row);
        if (ensureVisible)
            scrollTo(Model()->index(row, 0), QAbstractItemView::EnsureVisible);
    }
}

void CSortedListCtrl::AddItems(ItemList& batch)
{
    for (const ItemPtr& item : batch)
        if (item)
            item->FillCell(m_sortColumn);
    batch.erase(std::remove(batch.begin(), batch.end(), nullptr), batch.end());
    if (m_items.empty())
    {
        m_items.swap(batch);
        Resort(true);
        if (m_hasWindow)
        {
            SetRedraw(false);
            int row = 0;
            for (const ItemPtr& item : m_items)
                InsertItemRow(*item, row++);
            SetRedraw(true);
        }
        return;
    }
    if (m_hasWindow)
    {
        SetRedraw(false);
        for (const ItemPtr& item : batch)
            InsertItemRow(*item, 0);
        SetRedraw(true);
    }
    m_items.insert(m_items.end(), batch.begin(), batch.end());
    batch.clear();
    if (!m_hasWindow)
    {
        Resort(false);
        return;
    }
    // The rows (the batch's at the top) are sorted stably and the list is
    // read back from them.
    Resort(false);
}

std::vector<int> CSortedListCtrl::ReplaceItems(const std::function<bool(const CItem&)>& leaves,
                                               const ItemList& arrivals)
{
    const size_t held = m_items.size();
    // The place in the merged list of each item that stays, or none.
    constexpr size_t kLeaves = static_cast<size_t>(-1);
    std::vector<size_t> stayingPlace(held, kLeaves);
    std::vector<size_t> staying;
    staying.reserve(held);
    for (size_t position = 0; position < held; ++position)
        if (!leaves(*m_items[position]))
            staying.push_back(position);
    // Equal arrivals, the later first: adding each before the items equal to
    // it leaves them so.
    std::vector<size_t> order;
    for (size_t index = arrivals.size(); index-- > 0;)
        if (arrivals[index])
        {
            arrivals[index]->FillCell(m_sortColumn);
            order.push_back(index);
        }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return m_comparer(arrivals[a].get(), arrivals[b].get()); });
    // An arrival goes before the first staying item that does not sort
    // before it.
    ItemList merged;
    merged.reserve(staying.size() + order.size());
    std::vector<int> arrivalRows(arrivals.size(), -1);
    size_t next = 0;
    auto keep = [&] {
        stayingPlace[staying[next]] = merged.size();
        merged.push_back(m_items[staying[next++]]);
    };
    for (size_t index : order)
    {
        while (next < staying.size() && m_comparer(m_items[staying[next]].get(), arrivals[index].get()))
            keep();
        arrivalRows[index] = static_cast<int>(merged.size());
        merged.push_back(arrivals[index]);
    }
    while (next < staying.size())
        keep();
    if (m_hasWindow)
    {
        // The arrivals' rows are added at the end; then every row is put in
        // its place at once, the rows that leave after the others, and those
        // are deleted together.
        for (size_t index : order)
            InsertItemRow(*arrivals[index], GetItemCount());
        std::vector<int> places(static_cast<size_t>(GetItemCount()));
        int leaving = static_cast<int>(merged.size());
        for (size_t position = 0; position < held; ++position)
            places[position] = stayingPlace[position] == kLeaves ? leaving++ : static_cast<int>(stayingPlace[position]);
        for (size_t added = 0; added < order.size(); ++added)
            places[held + added] = arrivalRows[order[added]];
        PlaceRows(places);
        DeleteItems(static_cast<int>(merged.size()), leaving - static_cast<int>(merged.size()));
    }
    m_items.swap(merged);
    return arrivalRows;
}

int CSortedListCtrl::FindItem(const CItem& item) const
{
    int position = 0;
    for (const ItemPtr& element : m_items)
    {
        if (element->IsSameItem(item))
            return position;
        ++position;
    }
    return -1;
}

void CSortedListCtrl::RedisplayItem(const CItem& item)
{
    if (!m_hasWindow)
        return;
    std::weak_ptr<const CItem> shown = item.weak_from_this();
    QTimer::singleShot(0, this, [this, shown] {
        const std::shared_ptr<const CItem> alive = shown.lock();
        if (!alive)
            return;
        const auto found = std::find(m_items.begin(), m_items.end(), alive);
        if (found != m_items.end())
            ApplyCells(**found, static_cast<int>(found - m_items.begin()));
    });
}

bool CSortedListCtrl::RemoveAt(int position)
{
    m_items.erase(m_items.begin() + position);
    return m_hasWindow ? DeleteItem(position) : true;
}

void CSortedListCtrl::SetItems(ItemList& batch)
{
    const ItemPtr selected = GetItem(GetSelectedIndex());
    DeleteAllItems();
    AddItems(batch);
    if (!selected || !m_hasWindow)
        return;
    const int position = FindItem(*selected);
    if (position >= 0)
        SetItemState(position, gui::LVIS_SELECTED | gui::LVIS_FOCUSED, gui::LVIS_SELECTED | gui::LVIS_FOCUSED);
}

bool CSortedListCtrl::UpdateItem(const ItemPtr& item)
{
    const int position = item ? FindItem(*item) : -1;
    if (position < 0)
        return false;
    RemoveAt(position);
    AddItem(item, false);
    return true;
}

bool CSortedListCtrl::RemoveItem(const ItemPtr& item)
{
    const int position = item ? FindItem(*item) : -1;
    return position >= 0 && RemoveAt(position);
}

bool CSortedListCtrl::DeleteAllItems()
{
    CKXListCtrl::DeleteAllItems();
    m_items.clear();
    return true;
}

CSortedListCtrl::ItemPtr CSortedListCtrl::GetItem(int position) const
{
    if (position < 0 || position >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<size_t>(position)];
}

int CSortedListCtrl::GetSelectedIndex() const
{
    const int selected = GetNextItem(-1, gui::LVNI_SELECTED);
    return selected >= GetItemCount() ? -1 : selected;
}

bool CSortedListCtrl::SetColumnFormat(const std::wstring& column, int format)
{
    const int index = FindColumn(column);
    if (index <= 0)
        return false;
    gui::LVCOLUMN col;
    col.mask = gui::LVCF_FMT;
    col.fmt = format;
    return SetColumn(index, col);
}

bool CSortedListCtrl::GetColumnLayout(ColumnLayout& out) const
{
    if (!CKXListCtrl::GetColumnLayout(out))
    {
        out.clear();
        return false;
    }
    for (const auto& [column, shown] : m_visibility)
        if (!*shown)
            out.emplace_back(column.GetName(), 0);
    return true;
}

bool CSortedListCtrl::GetListText(std::wstring& out, bool selectedOnly)
{
    if (GetSelectedCount() <= 0 || GetHeaderItemCount() <= 0)
        return false;
    ColumnLayout layout;
    if (!GetColumnLayout(layout))
        return false;
    std::vector<int> columns;
    std::vector<std::wstring> keys;
    for (const auto& [name, width] : layout)
        if (const int index = FindColumn(name); index >= 0)
        {
            columns.push_back(index);
            keys.push_back(name);
        }
    const ItemPtr first = GetItem(0);
    std::wstring text;
    for (size_t c = 0; c < columns.size(); ++c)
    {
        const std::wstring heading = GetCopiedHeading(*this, columns[c]);
        std::wstring prefix;
        if (heading == m_defaultColumn)
            prefix = m_defaultImageHeading;
        else if (first)
            if (const CCell* cell = first->FindCell(CFieldName(keys[c])); cell && cell->image != -1)
                prefix = cell->imageHeading;
        if (c > 0)
            text += L'\t';
        if (!prefix.empty())
            text += prefix + L'\t';
        text += heading;
    }
    text += L"\r\n";
    bool firstRow = true;
    const int count = GetItemCount();
    for (int row = selectedOnly ? GetNextItem(-1, gui::LVNI_SELECTED) : (count > 0 ? 0 : -1); row >= 0;
         row = selectedOnly ? GetNextItem(row, gui::LVNI_SELECTED) : (row + 1 < count ? row + 1 : -1))
    {
        const ItemPtr item = GetItem(row);
        if (!item)
            continue;
        if (item->Prepare())
            ApplyCells(*item, row);
        if (!firstRow)
            text += L"\r\n";
        firstRow = false;
        for (size_t c = 0; c < columns.size(); ++c)
        {
            std::wstring prefix;
            if (keys[c] == m_defaultColumn)
                prefix = item->GetDefaultImageText();
            else if (const CCell* cell = item->FindCell(CFieldName(keys[c])); cell && cell->image != -1)
                prefix = cell->imageText;
            if (c > 0)
                text += L'\t';
            if (!prefix.empty())
                text += prefix + L'\t';
            text += GetItemText(row, columns[c]);
        }
    }
    out = std::move(text);
    return true;
}

bool CSortedListCtrl::CopyToClipboard(bool selectedOnly)
{
    CWaitCursor wait;
    std::wstring text;
    // Nothing to copy leaves the clipboard as it was.
    if (!GetListText(text, selectedOnly))
        return false;
    return CopyTextToClipboard(text);
}

void CSortedListCtrl::SetColumnVisible(const CFieldName& column, bool shown, int width)
{
    auto found = m_visibility.find(column);
    if (found == m_visibility.end())
    {
        m_visibility.emplace(column, std::make_shared<bool>(shown));
        return;
    }
    if (*found->second == shown)
        return;
    *found->second = shown;
    if (!m_hasWindow)
        return;
    const std::wstring& name = column.GetName();
    if (shown)
    {
        SetRedraw(false);
        bool any = false;
        int row = 0;
        for (const ItemPtr& item : m_items)
        {
            if (const CCell* cell = item->FindCell(column))
            {
                SetItemInColumn(row, gui::LVIF_TEXT | (cell->image != -1 ? gui::LVIF_IMAGE : 0u), cell->text,
                                cell->image, 0, 0, 0, name, 0, width, -1);
                any = true;
            }
            ++row;
        }
        if (!any)
            SetItemInColumn(0, gui::LVIF_TEXT, std::wstring(), -1, 0, 0, 0, name, 0, width, -1);
        SetRedraw(true);
        viewport()->update();
        return;
    }
    if (const int index = FindColumn(name); index >= 0)
        DeleteColumn(index);
}

void CSortedListCtrl::GetColumnVisibility(VisibilityTable& out) const
{
    for (const auto& [column, shown] : m_visibility)
        out.emplace(column, std::make_shared<bool>(*shown));
}

void CSortedListCtrl::SetColumnVisibility(const VisibilityTable& table)
{
    for (const auto& [column, shown] : table)
        SetColumnVisible(column, shown && *shown, 50);
}

void CSortedListCtrl::ChooseColumns(QWidget* parent)
{
    VisibilityTable copy;
    GetColumnVisibility(copy);
    CSelectColumns chooser(parent, &copy);
    if (chooser.DoModal() == gui::IDOK)
        SetColumnVisibility(copy);
}

bool CSortedListCtrl::IsColumnRestorable(const std::pair<std::wstring, int>& saved) const { return saved.second > 0; }

void CSortedListCtrl::RestoreColumnLayout(const ColumnLayout& layout)
{
    if (layout.empty())
        return;
    if (FindColumn(m_defaultColumn) < 0)
        AddColumn(m_defaultColumn, 0, -1, -1);
    std::vector<std::wstring> ordered;
    for (const auto& saved : layout)
    {
        const std::wstring& name = saved.first;
        int index = FindColumn(name);
        if (IsColumnRestorable(saved))
        {
            if (index < 0)
                index = AddColumn(name, 0, -1, -1);
            ordered.push_back(name);
            if (index >= 0)
                SetColumnWidth(index, saved.second > 0 ? saved.second : gui::LVSCW_AUTOSIZE_USEHEADER);
        }
        else if (index >= 0)
            DeleteColumn(index);
        if (name != m_defaultColumn)
            SetColumnVisible(CFieldName(name), saved.second != 0, 50);
    }
    if (ordered.empty())
        return;
    std::vector<int> order;
    for (const std::wstring& name : ordered)
        order.push_back(FindColumn(name));
    // The order is set only when it names every column, as the header asks.
    SetColumnOrderArray(order);
}
