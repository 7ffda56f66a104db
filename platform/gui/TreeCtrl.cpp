#include "platform/gui/TreeCtrl.h"

#include <algorithm>
#include <vector>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "platform/windowing/Keyboard.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/KeyTable.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtText.h"

namespace gui
{
namespace
{
constexpr int kItemType = QTreeWidgetItem::UserType + 47;

bool IsPseudo(HTREEITEM item) { return item == TVI_ROOT || item == TVI_FIRST || item == TVI_LAST; }

// Exposes the option set-up that painting uses, so hit tests measure what
// is painted.
class COptionHelper : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::initStyleOption;
};

COptionHelper& OptionHelper()
{
    static auto* helper = new COptionHelper;
    return *helper;
}
}

// An item with the fields of a tree item beside Qt's: item data, images, the
// state image and the children flag.
class CTreeCtrl::CItem : public QTreeWidgetItem
{
public:
    CItem() : QTreeWidgetItem(kItemType) {}

    QVariant data(int column, int role) const override
    {
        auto* tree = static_cast<const CTreeCtrl*>(treeWidget());
        if (column == 0 && tree)
        {
            if (role == Qt::DecorationRole && tree->m_normalImages)
            {
                const int index = (tree->IsSelectedState(const_cast<CItem*>(this)) && selectedImage >= 0)
                                      ? selectedImage
                                      : image;
                const QIcon icon = tree->m_normalImages->GetIcon(index);
                return icon.isNull() ? QVariant() : QVariant(icon);
            }
            if (role == Qt::CheckStateRole)
            {
                if (stateImage == 0)
                    return QVariant();
                return stateImage == 1 ? Qt::Unchecked : stateImage == 2 ? Qt::Checked : Qt::PartiallyChecked;
            }
            if (role == Qt::FontRole && bold)
            {
                QFont font = tree->font();
                font.setBold(true);
                return font;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        if (other.type() == kItemType)
            return sortKey < static_cast<const CItem&>(other).sortKey;
        return QTreeWidgetItem::operator<(other);
    }

    void Changed() { emitDataChanged(); }

    intptr_t itemData = 0;
    int image = -1;
    int selectedImage = -1;
    uint32_t stateImage = 0;
    bool bold = false;
    bool childrenFlag = false;
    int sortKey = 0;
    // Where the item stood among its parent's children when last asked:
    // checked before it is used, so a walk over siblings takes one step per
    // sibling instead of a search of the whole list.
    mutable int positionHint = -1;
};

namespace
{
CTreeCtrl::CItem* AsItem(HTREEITEM item)
{
    return item && !IsPseudo(item) && item->type() == kItemType ? static_cast<CTreeCtrl::CItem*>(item) : nullptr;
}

// The item's position among the owner's children, by the item's hint when
// it still holds, else by a search (which renews the hint).
int PositionIn(const QTreeWidgetItem* owner, HTREEITEM item)
{
    CTreeCtrl::CItem* own = AsItem(item);
    if (own && own->positionHint >= 0 && own->positionHint < owner->childCount() &&
        owner->child(own->positionHint) == item)
        return own->positionHint;
    const int index = owner->indexOfChild(item);
    if (own)
        own->positionHint = index;
    return index;
}

// The owner's child at the index, told where it stands.
HTREEITEM ChildAt(const QTreeWidgetItem* owner, int index)
{
    if (index < 0 || index >= owner->childCount())
        return nullptr;
    HTREEITEM child = owner->child(index);
    if (CTreeCtrl::CItem* own = AsItem(child))
        own->positionHint = index;
    return child;
}

bool IsInSubtree(HTREEITEM item, HTREEITEM root)
{
    for (HTREEITEM i = item; i; i = i->parent())
        if (i == root)
            return true;
    return false;
}
}

CTreeCtrl::CTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRootIsDecorated(true);
    setFocusPolicy(Qt::StrongFocus);
}

CTreeCtrl::~CTreeCtrl()
{
    m_destroyed = true;
    OnDestroy();
}

void CTreeCtrl::ModifyStyle(uint32_t remove, uint32_t add)
{
    const uint32_t old = m_style;
    m_style = (m_style & ~remove) | add;
    setRootIsDecorated((m_style & TVS_LINESATROOT) != 0);
    viewport()->setMouseTracking((m_style & TVS_TRACKSELECT) != 0);
    if ((m_style & TVS_CHECKBOXES) && !(old & TVS_CHECKBOXES))
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            if (CItem* item = AsItem(*it); item && item->stateImage == 0)
            {
                item->stateImage = 1;
                item->Changed();
            }
    viewport()->update();
}

HTREEITEM CTreeCtrl::InsertItem(const std::wstring& text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after)
{
    QTreeWidgetItem* owner = (parent == nullptr || parent == TVI_ROOT) ? invisibleRootItem() : parent;
    if (IsPseudo(owner) || (owner != invisibleRootItem() && owner->treeWidget() != this))
        return nullptr;
    int position = owner->childCount();
    if (after == TVI_FIRST)
        position = 0;
    else if (after != TVI_LAST && after != nullptr)
    {
        const int index = PositionIn(owner, after);
        if (index < 0)
            return nullptr;
        position = index + 1;
    }
    auto* item = new CItem;
    item->setText(0, ToQString(text));
    item->image = image;
    item->selectedImage = selectedImage;
    item->stateImage = (m_style & TVS_CHECKBOXES) ? 1 : 0;
    owner->insertChild(position, item);
    item->positionHint = position;
    return item;
}

void CTreeCtrl::AnnounceDeletion(HTREEITEM item)
{
    // Children before their parent, in order; the branch waits on a stack
    // of its own (item, next child to announce), so no depth costs the call
    // stack.
    std::vector<std::pair<HTREEITEM, int>> open{{item, 0}};
    while (!open.empty())
    {
        const HTREEITEM at = open.back().first;
        const int next = open.back().second;
        if (next < at->childCount())
        {
            open.back().second = next + 1;
            open.emplace_back(at->child(next), 0);
            continue;
        }
        open.pop_back();
        NMTREEVIEW note;
        note.hdr.code = TVN_DELETEITEMW;
        FillItem(note.itemOld, at, TVIF_HANDLE | TVIF_PARAM);
        SendNotify(note.hdr);
    }
}

bool CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (!AsItem(item) || item->treeWidget() != this)
        return false;
    // The caret leaves a branch that goes: to the next sibling, else the one
    // before, else the parent.
    if (HTREEITEM caret = currentItem(); caret && IsInSubtree(caret, item))
    {
        HTREEITEM next = GetNextSiblingItem(item);
        if (!next)
            next = GetPrevSiblingItem(item);
        if (!next)
            next = item->parent();
        if (!Select(next, TVGN_CARET) && IsInSubtree(currentItem(), item))
            setCurrentItem(nullptr);
    }
    if (m_dropHighlight && IsInSubtree(m_dropHighlight, item))
        m_dropHighlight = nullptr;
    AnnounceDeletion(item);
    delete item;
    return true;
}

bool CTreeCtrl::DeleteAllItems()
{
    if (currentItem())
        Select(nullptr, TVGN_CARET);
    m_dropHighlight = nullptr;
    while (topLevelItemCount() > 0)
    {
        HTREEITEM item = topLevelItem(topLevelItemCount() - 1);
        AnnounceDeletion(item);
        delete item;
    }
    return true;
}

bool CTreeCtrl::IsItemVisible(HTREEITEM item) const
{
    if (!AsItem(item))
        return false;
    for (HTREEITEM p = item->parent(); p; p = p->parent())
        if (!p->isExpanded())
            return false;
    return true;
}

HTREEITEM CTreeCtrl::NextVisible(HTREEITEM item) const
{
    if (!IsItemVisible(item))
        return nullptr;
    if (item->isExpanded() && item->childCount() > 0)
        return item->child(0);
    for (HTREEITEM i = item; i; i = i->parent())
        if (HTREEITEM next = GetNextSiblingItem(i))
            return next;
    return nullptr;
}

HTREEITEM CTreeCtrl::PrevVisible(HTREEITEM item) const
{
    if (!IsItemVisible(item))
        return nullptr;
    HTREEITEM prev = GetPrevSiblingItem(item);
    if (!prev)
        return item->parent();
    while (prev->isExpanded() && prev->childCount() > 0)
        prev = prev->child(prev->childCount() - 1);
    return prev;
}

HTREEITEM CTreeCtrl::LastVisible() const
{
    if (topLevelItemCount() == 0)
        return nullptr;
    HTREEITEM last = topLevelItem(topLevelItemCount() - 1);
    while (last->isExpanded() && last->childCount() > 0)
        last = last->child(last->childCount() - 1);
    return last;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, uint32_t code) const
{
    switch (code)
    {
    case TVGN_ROOT: return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
    case TVGN_CARET: return currentItem();
    case TVGN_DROPHILITE: return m_dropHighlight;
    case TVGN_LASTVISIBLE: return LastVisible();
    case TVGN_FIRSTVISIBLE:
    {
        const_cast<CTreeCtrl*>(this)->executeDelayedItemsLayout();
        for (HTREEITEM i = GetRootItem(); i; i = NextVisible(i))
            if (visualItemRect(i).bottom() >= 0)
                return i;
        return nullptr;
    }
    default: break;
    }
    if (!AsItem(item))
        return nullptr;
    switch (code)
    {
    case TVGN_NEXT:
    {
        const QTreeWidgetItem* owner = item->parent() ? item->parent() : invisibleRootItem();
        const int index = PositionIn(owner, item);
        return index < 0 ? nullptr : ChildAt(owner, index + 1);
    }
    case TVGN_PREVIOUS:
    {
        const QTreeWidgetItem* owner = item->parent() ? item->parent() : invisibleRootItem();
        const int index = PositionIn(owner, item);
        return index <= 0 ? nullptr : ChildAt(owner, index - 1);
    }
    case TVGN_PARENT: return item->parent();
    case TVGN_CHILD: return item->childCount() > 0 ? item->child(0) : nullptr;
    case TVGN_NEXTVISIBLE: return NextVisible(item);
    case TVGN_PREVIOUSVISIBLE: return PrevVisible(item);
    default: return nullptr;
    }
}

bool CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    const CItem* i = AsItem(item);
    return i && (i->childCount() > 0 || i->childrenFlag);
}

void CTreeCtrl::SetItemHasChildren(HTREEITEM item, bool children)
{
    if (CItem* i = AsItem(item))
    {
        i->childrenFlag = children;
        i->setChildIndicatorPolicy(children ? QTreeWidgetItem::ShowIndicator
                                            : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
}

std::wstring CTreeCtrl::GetItemText(HTREEITEM item) const
{
    return AsItem(item) ? FromQString(item->text(0)) : std::wstring();
}

bool CTreeCtrl::SetItemText(HTREEITEM item, const std::wstring& text)
{
    if (!AsItem(item))
        return false;
    item->setText(0, ToQString(text));
    return true;
}

intptr_t CTreeCtrl::GetItemData(HTREEITEM item) const
{
    const CItem* i = AsItem(item);
    return i ? i->itemData : 0;
}

bool CTreeCtrl::SetItemData(HTREEITEM item, intptr_t data)
{
    CItem* i = AsItem(item);
    if (!i)
        return false;
    i->itemData = data;
    return true;
}

bool CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    const CItem* i = AsItem(item);
    if (!i)
        return false;
    image = i->image;
    selectedImage = i->selectedImage;
    return true;
}

bool CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    CItem* i = AsItem(item);
    if (!i)
        return false;
    i->image = image;
    i->selectedImage = selectedImage;
    i->Changed();
    return true;
}

bool CTreeCtrl::IsSelectedState(HTREEITEM item) const
{
    return selectionModel() && selectionModel()->isSelected(indexFromItem(item));
}

void CTreeCtrl::SetSelectedState(HTREEITEM item, bool selected)
{
    if (!AsItem(item) || IsSelectedState(item) == selected)
        return;
    selectionModel()->select(indexFromItem(item), selected ? QItemSelectionModel::Select
                                                            : QItemSelectionModel::Deselect);
}

uint32_t CTreeCtrl::GetItemState(HTREEITEM item, uint32_t mask) const
{
    const CItem* i = AsItem(item);
    if (!i)
        return 0;
    uint32_t state = INDEXTOSTATEIMAGEMASK(i->stateImage);
    if (IsSelectedState(item))
        state |= TVIS_SELECTED;
    if (item == m_dropHighlight)
        state |= TVIS_DROPHILITED;
    if (i->bold)
        state |= TVIS_BOLD;
    if (i->isExpanded())
        state |= TVIS_EXPANDED;
    return state & mask;
}

bool CTreeCtrl::SetItemState(HTREEITEM item, uint32_t state, uint32_t mask)
{
    CItem* i = AsItem(item);
    if (!i || i->treeWidget() != this)
        return false;
    if (mask & TVIS_SELECTED)
        SetSelectedState(item, (state & TVIS_SELECTED) != 0);
    if (mask & TVIS_EXPANDED)
        i->setExpanded((state & TVIS_EXPANDED) != 0);
    if (mask & TVIS_DROPHILITED)
    {
        if (state & TVIS_DROPHILITED)
            m_dropHighlight = item;
        else if (m_dropHighlight == item)
            m_dropHighlight = nullptr;
    }
    bool changed = false;
    if (mask & TVIS_BOLD)
    {
        changed = i->bold != ((state & TVIS_BOLD) != 0);
        i->bold = (state & TVIS_BOLD) != 0;
    }
    if (mask & TVIS_STATEIMAGEMASK)
    {
        const uint32_t image = (state & mask & TVIS_STATEIMAGEMASK) >> 12;
        changed = changed || i->stateImage != image;
        i->stateImage = image;
    }
    if (changed)
        i->Changed();
    return true;
}

bool CTreeCtrl::GetCheck(HTREEITEM item) const
{
    return GetItemState(item, TVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

bool CTreeCtrl::SetCheck(HTREEITEM item, bool check)
{
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), TVIS_STATEIMAGEMASK);
}

void CTreeCtrl::FillItem(TVITEM& out, HTREEITEM item, uint32_t mask) const
{
    out.mask = mask;
    out.hItem = item;
    out.state = item ? GetItemState(item, 0xFFFFFFFFu) : 0;
    out.stateMask = 0xFFFFFFFFu;
    out.lParam = item ? GetItemData(item) : 0;
}

bool CTreeCtrl::Expand(HTREEITEM item, uint32_t code)
{
    CItem* i = AsItem(item);
    if (!i || i->treeWidget() != this)
        return false;
    if ((code & TVE_TOGGLE) == TVE_TOGGLE)
        code = i->isExpanded() ? TVE_COLLAPSE : TVE_EXPAND;
    if (code != TVE_COLLAPSE && code != TVE_EXPAND)
        return false;
    if (!ItemHasChildren(item))
        return false;
    const bool expand = code == TVE_EXPAND;
    if (i->isExpanded() == expand)
        return true;
    NMTREEVIEW note;
    note.hdr.code = TVN_ITEMEXPANDINGW;
    note.action = code;
    FillItem(note.itemNew, item, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    if (SendNotify(note.hdr) != 0)
        return false;
    i->setExpanded(expand);
    // A caret inside a collapsed branch moves to the branch's item.
    if (!expand)
        if (HTREEITEM caret = currentItem(); caret && caret != item && IsInSubtree(caret, item))
            Select(item, TVGN_CARET);
    NMTREEVIEW done;
    done.hdr.code = TVN_ITEMEXPANDEDW;
    done.action = code;
    FillItem(done.itemNew, item, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    SendNotify(done.hdr);
    return true;
}

bool CTreeCtrl::Select(HTREEITEM item, uint32_t code, uint32_t action)
{
    if (item && (!AsItem(item) || item->treeWidget() != this))
        return false;
    if (code == TVGN_DROPHILITE)
    {
        m_dropHighlight = item;
        viewport()->update();
        return true;
    }
    if (code == TVGN_FIRSTVISIBLE)
    {
        if (item)
            scrollToItem(item, QAbstractItemView::PositionAtTop);
        return item != nullptr;
    }
    if (code != TVGN_CARET)
        return false;
    HTREEITEM old = currentItem();
    if (item == old)
    {
        if (item)
            SetSelectedState(item, true);
        return true;
    }
    NMTREEVIEW changing;
    changing.hdr.code = TVN_SELCHANGINGW;
    changing.action = action;
    FillItem(changing.itemOld, old, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    FillItem(changing.itemNew, item, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    if (SendNotify(changing.hdr) != 0)
        return false;
    if (old)
        SetSelectedState(old, false);
    setCurrentItem(item);
    if (item)
    {
        SetSelectedState(item, true);
        EnsureVisible(item);
    }
    NMTREEVIEW changed;
    changed.hdr.code = TVN_SELCHANGEDW;
    changed.action = action;
    FillItem(changed.itemOld, old, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    FillItem(changed.itemNew, item, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    SendNotify(changed.hdr);
    return true;
}

bool CTreeCtrl::EnsureVisible(HTREEITEM item)
{
    if (!AsItem(item) || item->treeWidget() != this)
        return false;
    std::vector<HTREEITEM> ancestors;
    for (HTREEITEM p = item->parent(); p; p = p->parent())
        ancestors.push_back(p);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        if (!(*it)->isExpanded())
            Expand(*it, TVE_EXPAND);
    scrollToItem(item);
    return true;
}

QStyleOptionViewItem CTreeCtrl::ItemOption(HTREEITEM item) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualItemRect(item);
    OptionHelper().initStyleOption(&option, indexFromItem(item));
    if (IsSelectedState(item))
        option.state |= QStyle::State_Selected;
    return option;
}

void CTreeCtrl::ItemParts(HTREEITEM item, QRect& row, QRect& check, QRect& icon, QRect& label) const
{
    const_cast<CTreeCtrl*>(this)->executeDelayedItemsLayout();
    QStyleOptionViewItem option = ItemOption(item);
    row = option.rect;
    QStyle* s = style();
    check = (option.features & QStyleOptionViewItem::HasCheckIndicator)
                ? s->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this)
                : QRect();
    icon = (option.features & QStyleOptionViewItem::HasDecoration)
               ? s->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this)
               : QRect();
    const QRect text = s->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QFontMetrics metrics(option.font);
    const int width = metrics.horizontalAdvance(option.text) + 2 * margin;
    label = QRect(text.left(), row.top(), std::min(width, std::max(text.width(), 0)), row.height());
}

bool CTreeCtrl::GetItemRect(HTREEITEM item, RECT& rect, bool textOnly) const
{
    if (!IsItemVisible(item) || item->treeWidget() != this)
        return false;
    QRect row, check, icon, label;
    ItemParts(item, row, check, icon, label);
    if (!row.isValid())
        return false;
    const QRect r = textOnly ? label : QRect(0, row.top(), viewport()->width(), row.height());
    rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return true;
}

HTREEITEM CTreeCtrl::HitTest(POINT point, uint32_t* flags) const
{
    uint32_t hit = 0;
    HTREEITEM found = nullptr;
    const QRect client = viewport()->rect();
    if (point.x < 0)
        hit |= TVHT_TOLEFT;
    else if (point.x >= client.width())
        hit |= TVHT_TORIGHT;
    if (point.y < 0)
        hit |= TVHT_ABOVE;
    else if (point.y >= client.height())
        hit |= TVHT_BELOW;
    if (hit == 0)
    {
        const_cast<CTreeCtrl*>(this)->executeDelayedItemsLayout();
        HTREEITEM item = itemAt(QPoint(point.x, point.y));
        if (!AsItem(item))
            hit = TVHT_NOWHERE;
        else
        {
            found = item;
            QRect row, check, icon, label;
            ItemParts(item, row, check, icon, label);
            const QPoint p(point.x, point.y);
            if (p.x() < row.left())
            {
                const bool button = ItemHasChildren(item) && (item->parent() || rootIsDecorated()) &&
                                    p.x() >= row.left() - indentation();
                hit = button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
            }
            else if (check.contains(p))
                hit = TVHT_ONITEMSTATEICON;
            else if (icon.contains(p))
                hit = TVHT_ONITEMICON;
            else if (label.contains(p))
                hit = TVHT_ONITEMLABEL;
            else
                hit = TVHT_ONITEMRIGHT;
        }
    }
    if (flags)
        *flags = hit;
    return found;
}

unsigned CTreeCtrl::GetCount() const
{
    unsigned count = 0;
    for (QTreeWidgetItemIterator it(const_cast<CTreeCtrl*>(this)); *it; ++it)
        ++count;
    return count;
}

unsigned CTreeCtrl::GetVisibleCount() const
{
    int rowHeight = topLevelItemCount() > 0 ? sizeHintForRow(0) : 0;
    if (rowHeight <= 0)
        rowHeight = fontMetrics().height() + 2;
    return static_cast<unsigned>(std::max(viewport()->height() / rowHeight, 0));
}

bool CTreeCtrl::SortChildrenCB(HTREEITEM parent, const CompareFunc& compare)
{
    QTreeWidgetItem* owner = (parent == nullptr || parent == TVI_ROOT) ? invisibleRootItem() : parent;
    if (IsPseudo(owner) || (owner != invisibleRootItem() && owner->treeWidget() != this) || !compare)
        return false;
    const int count = owner->childCount();
    std::vector<CItem*> order;
    order.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        CItem* child = AsItem(owner->child(i));
        if (!child)
            return false;
        order.push_back(child);
    }
    // Insertion by the comparison, stepping back only while it orders the
    // pair the other way; it stays within bounds whatever the comparison says.
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && compare(order[j - 1]->itemData, order[j]->itemData) > 0; --j)
            std::swap(order[j - 1], order[j]);
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->sortKey = static_cast<int>(i);
    // The model reorders the rows in place, so expansion, selection and the
    // caret stay with their items.
    owner->sortChildren(0, Qt::AscendingOrder);
    return true;
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int which)
{
    CImageList*& slot = which == TVSIL_STATE ? m_stateImages : m_normalImages;
    CImageList* old = slot;
    slot = list;
    if (which == TVSIL_NORMAL)
        setIconSize(list ? QSize(list->GetImageSize().cx, list->GetImageSize().cy) : QSize());
    viewport()->update();
    return old;
}

CImageList* CTreeCtrl::GetImageList(int which) const
{
    return which == TVSIL_STATE ? m_stateImages : m_normalImages;
}

int CTreeCtrl::GetDlgCtrlId() const { return GetDlgCtrlID(this); }

bool CTreeCtrl::IsKeyDown(int virtualKey) const
{
    return platform::GetKeyState(static_cast<uint32_t>(virtualKey)) < 0;
}

intptr_t CTreeCtrl::SendNotify(NMHDR& header)
{
    header.hwndFrom = this;
    header.idFrom = GetDlgCtrlId();
    intptr_t result = 0;
    if (OnReflectNotify(header, result))
        return result;
    if (parentWidget() && !m_destroyed)
        emit Notify(&header);
    return result;
}

bool CTreeCtrl::OnReflectNotify(NMHDR&, intptr_t&) { return false; }

void CTreeCtrl::OnLButtonDown(uint32_t, POINT point)
{
    uint32_t hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    setFocus(Qt::MouseFocusReason);
    if (item && (hit & TVHT_ONITEMBUTTON))
        Expand(item, TVE_TOGGLE);
    else if (item && (hit & TVHT_ONITEMSTATEICON) && (m_style & TVS_CHECKBOXES))
        SetCheck(item, !GetCheck(item));
    else if (item && ((hit & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) ||
                      ((m_style & TVS_FULLROWSELECT) && (hit & (TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)))))
        Select(item, TVGN_CARET, TVC_BYMOUSE);
    NMHDR click;
    click.code = NM_CLICK;
    SendNotify(click);
}

void CTreeCtrl::OnLButtonDblClk(uint32_t, POINT point)
{
    uint32_t hit = 0;
    HTREEITEM item = HitTest(point, &hit);
    NMHDR click;
    click.code = NM_DBLCLK;
    if (SendNotify(click) != 0)
        return;
    if (item && (hit & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)))
        Expand(item, TVE_TOGGLE);
}

void CTreeCtrl::OnRButtonDown(uint32_t, POINT)
{
    NMHDR click;
    click.code = NM_RCLICK;
    SendNotify(click);
}

void CTreeCtrl::OnMouseMove(uint32_t, POINT) {}

void CTreeCtrl::OnMouseLeave() {}

void CTreeCtrl::OnKeyDown(int virtualKey)
{
    HTREEITEM caret = currentItem();
    HTREEITEM target = nullptr;
    const int page = std::max(static_cast<int>(GetVisibleCount()) - 1, 1);
    switch (virtualKey)
    {
    case platform::VK_UP: target = caret ? PrevVisible(caret) : GetRootItem(); break;
    case platform::VK_DOWN: target = caret ? NextVisible(caret) : GetRootItem(); break;
    case platform::VK_HOME: target = GetRootItem(); break;
    case platform::VK_END: target = LastVisible(); break;
    case platform::VK_PRIOR:
    case platform::VK_NEXT:
        target = caret ? caret : GetRootItem();
        for (int i = 0; i < page && target; ++i)
        {
            HTREEITEM next = virtualKey == platform::VK_PRIOR ? PrevVisible(target) : NextVisible(target);
            if (!next)
                break;
            target = next;
        }
        break;
    case platform::VK_LEFT:
        if (caret && caret->isExpanded() && ItemHasChildren(caret))
            Expand(caret, TVE_COLLAPSE);
        else if (caret)
            target = caret->parent();
        break;
    case platform::VK_RIGHT:
        if (caret && ItemHasChildren(caret))
        {
            if (!caret->isExpanded())
                Expand(caret, TVE_EXPAND);
            else
                target = GetChildItem(caret);
        }
        break;
    case platform::VK_SPACE:
        if (caret && (m_style & TVS_CHECKBOXES))
            SetCheck(caret, !GetCheck(caret));
        break;
    default: break;
    }
    if (target && target != caret)
        Select(target, TVGN_CARET, TVC_BYKEYBOARD);
}

void CTreeCtrl::OnChar(wchar_t character)
{
    // Incremental search: the next visible item whose text starts with the
    // character, after the caret and round to the top.
    if (character <= L' ' || topLevelItemCount() == 0)
        return;
    const QChar wanted = QChar(static_cast<char16_t>(character)).toUpper();
    HTREEITEM caret = currentItem();
    HTREEITEM start = caret ? NextVisible(caret) : GetRootItem();
    for (int round = 0; round < 2; ++round)
    {
        for (HTREEITEM i = start; i; i = NextVisible(i))
        {
            if (i == caret && round == 1)
                return;
            const QString text = i->text(0);
            if (!text.isEmpty() && text.at(0).toUpper() == wanted)
            {
                Select(i, TVGN_CARET, TVC_BYKEYBOARD);
                return;
            }
        }
        start = GetRootItem();
    }
}

void CTreeCtrl::OnPaint(QPaintEvent* event) { QTreeWidget::paintEvent(event); }

namespace
{
// The modifier keys of a mouse event are the key state while it is handled.
void SetKeyStateFrom(const QMouseEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    platform::SetModifierKeyState(modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier),
                                  modifiers.testFlag(Qt::AltModifier));
}

POINT PointOf(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return POINT{p.x(), p.y()};
}
}

void CTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    SetKeyStateFrom(event);
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(MouseKeysOf(event), PointOf(event));
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(MouseKeysOf(event), PointOf(event));
    event->accept();
}

void CTreeCtrl::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void CTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    SetKeyStateFrom(event);
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(MouseKeysOf(event), PointOf(event));
    event->accept();
}

void CTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    SetKeyStateFrom(event);
    OnMouseMove(MouseKeysOf(event), PointOf(event));
    event->accept();
}

void CTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape belong to the dialog the tree sits in, as they do
    // for a tree in a dialog under the dialog manager.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
    {
        event->ignore();
        return;
    }
    gui::SetKeyStateFrom(*event);
    const int virtualKey = static_cast<int>(VirtualKeyFromQtKey(event->key(), event->modifiers()));
    const QString text = event->text();
    bool handled = false;
    if (virtualKey != 0)
    {
        OnKeyDown(virtualKey);
        handled = true;
    }
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
        {
            OnChar(static_cast<wchar_t>(c.unicode()));
            handled = true;
        }
    if (handled)
        event->accept();
    else
        event->ignore();
}

void CTreeCtrl::paintEvent(QPaintEvent* event) { OnPaint(event); }

bool CTreeCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        OnMouseLeave();
    return QTreeWidget::viewportEvent(event);
}

void CTreeCtrl::focusInEvent(QFocusEvent* event)
{
    // Not the item view's own focus handling: that would move the caret.
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    NMHDR note;
    note.code = NM_SETFOCUS;
    SendNotify(note);
}

void CTreeCtrl::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
    NMHDR note;
    note.code = NM_KILLFOCUS;
    SendNotify(note);
}
}
