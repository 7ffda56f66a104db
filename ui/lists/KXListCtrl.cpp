#include "ui/lists/KXListCtrl.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QWindow>

#include "platform/gui/Dialog.h"
#include "platform/gui/OwnerWindow.h"
#include "platform/gui/WinApp.h"
#include "ui/controls/KXMemDC.h"
#include "ui/lists/KxCustomListItem.h"

namespace
{
// The heading buffer of the text copy holds 255 characters and a terminator.
constexpr size_t kHeadingBuffer = 256;
}

CKXListCtrl::CKXListCtrl(QWidget* parent) : gui::CListCtrl(parent)
{
    // Qt paints every widget through its own back buffer; the double-buffer
    // style is kept so that callers asking for it see it set.
    if (GetComCtl32Level() >= 7)
        SetExtendedStyle(GetExtendedStyle() | gui::LVS_EX_DOUBLEBUFFER);
}

CKXListCtrl::~CKXListCtrl() = default;

int CKXListCtrl::InsertColumn(const gui::LVCOLUMN& column)
{
    if (!(column.mask & gui::LVCF_TEXT))
        return -1;
    // A key that is already a column is not given a second list column.
    if (m_columns.FindColumn(column.text) >= 0)
        return -1;
    const int index = m_columns.AddColumn(column.text);
    if (index < 0)
        return -1;
    const int inserted = gui::CListCtrl::InsertColumn(index, column);
    if (inserted < 0)
    {
        m_columns.RemoveColumn(index);
        return -1;
    }
    if (column.cx == gui::LVSCW_AUTOSIZE || column.cx == gui::LVSCW_AUTOSIZE_USEHEADER)
        SetColumnWidth(inserted, column.cx);
    return inserted;
}

void CKXListCtrl::MakeColumn(gui::LVCOLUMN& out, const std::wstring& heading, int format, int width, int subItem)
{
    int order = -1;
    FindRememberedColumn(heading, order, width);
    out.mask = gui::LVCF_FMT | gui::LVCF_TEXT;
    if (width >= 0)
        out.mask |= gui::LVCF_WIDTH;
    if (subItem >= 0)
        out.mask |= gui::LVCF_SUBITEM;
    if (order >= 0)
        out.mask |= gui::LVCF_ORDER;
    out.fmt = format;
    out.cx = width;
    out.text = heading;
    out.iSubItem = subItem;
    out.iOrder = order;
}

int CKXListCtrl::AddColumn(const std::wstring& heading, int format, int width, int subItem)
{
    gui::LVCOLUMN column;
    MakeColumn(column, heading, format, width, subItem);
    return InsertColumn(column);
}

bool CKXListCtrl::DeleteColumn(int index)
{
    // The column's last place and width are what it returns with.
    RememberColumnLayout();
    if (!m_columns.RemoveColumn(index))
        return false;
    return gui::CListCtrl::DeleteColumn(index);
}

void CKXListCtrl::DeleteAllColumns()
{
    RememberColumnLayout();
    for (int i = GetHeaderItemCount(); i > 0; --i)
        if (m_columns.RemoveColumn(0))
            gui::CListCtrl::DeleteColumn(0);
    m_columns.Clear();
}

bool CKXListCtrl::GetColumnLayout(ColumnLayout& out) const
{
    out.clear();
    const int count = m_columns.GetCount();
    if (count < 1)
        return true;
    std::vector<int> order;
    if (!GetColumnOrderArray(order, count))
        return false;
    for (int index : order)
    {
        const std::wstring* key = m_columns.GetColumnKey(index);
        if (!key)
        {
            out.clear();
            return false;
        }
        out.emplace_back(*key, GetColumnWidth(index));
    }
    return true;
}

void CKXListCtrl::ClearRememberedLayout()
{
    m_remembered.clear();
    m_rememberedKeys.clear();
    m_wentAt.clear();
}

bool CKXListCtrl::RememberColumnLayout()
{
    ColumnLayout present;
    if (!GetColumnLayout(present))
        return false;
    std::set<std::wstring> presentKeys;
    for (const auto& [key, width] : present)
    {
        presentKeys.insert(key);
        if (m_rememberedKeys.insert(key).second)
            m_remembered.emplace_back(key, width);
    }
    // The present columns take the slots of present keys in their display
    // order; absent columns keep their slots and widths between them.
    auto next = present.begin();
    for (auto& entry : m_remembered)
        if (presentKeys.count(entry.first) && next != present.end())
            entry = *next++;
    // Each column that went is stamped when it is first seen gone; the
    // columns that went longest ago are forgotten first.
    size_t absent = 0;
    for (const auto& entry : m_remembered)
        if (presentKeys.count(entry.first))
            m_wentAt.erase(entry.first);
        else
        {
            if (!m_wentAt.count(entry.first))
                m_wentAt.emplace(entry.first, ++m_departures);
            ++absent;
        }
    for (; absent > kMostRememberedAbsent && !m_wentAt.empty(); --absent)
    {
        const auto oldest = std::min_element(m_wentAt.begin(), m_wentAt.end(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; });
        const std::wstring key = oldest->first;
        m_wentAt.erase(oldest);
        m_rememberedKeys.erase(key);
        m_remembered.remove_if([&key](const auto& entry) { return entry.first == key; });
    }
    return true;
}

bool CKXListCtrl::FindRememberedColumn(const std::wstring& key, int& order, int& width)
{
    RememberColumnLayout();
    if (m_columns.FindColumn(key) >= 0)
        return false;
    int presentBefore = 0;
    for (const auto& entry : m_remembered)
    {
        if (entry.first == key)
        {
            order = presentBefore;
            width = entry.second;
            return true;
        }
        if (m_columns.FindColumn(entry.first) >= 0)
            ++presentBefore;
    }
    return false;
}

int CKXListCtrl::InsertItem(uint32_t mask, int row, const std::wstring& text, uint32_t state, uint32_t stateMask,
                            int image, intptr_t lParam, const std::wstring& heading, int format, int width, int subItem)
{
    if (GetHeaderItemCount() == 0)
    {
        gui::LVCOLUMN column;
        MakeColumn(column, heading, format, width, subItem);
        if (InsertColumn(column) != 0)
            return -1;
    }
    return gui::CListCtrl::InsertItem(mask, row, text, state, stateMask, image, lParam);
}

bool CKXListCtrl::SetItemInColumn(int row, uint32_t mask, const std::wstring& text, int image, uint32_t state,
                                  uint32_t stateMask, intptr_t lParam, const std::wstring& key, int format, int width,
                                  int subItem)
{
    int index = FindColumn(key);
    if (index < 0)
    {
        gui::LVCOLUMN column;
        MakeColumn(column, key, format, width, subItem);
        index = InsertColumn(column);
        if (index < 0)
            return false;
    }
    return SetItem(row, index, mask, text, image, state, stateMask, lParam);
}

bool CKXListCtrl::AutoSize(int how)
{
    SetRedraw(false);
    bool all = true;
    for (int c = 0; c < m_columns.GetCount(); ++c)
        if (!SetColumnWidth(c, how))
        {
            all = false;
            break;
        }
    SetRedraw(true);
    return all;
}

bool CKXListCtrl::GetListText(std::wstring& out, bool selectedOnly) const
{
    const int columns = GetHeaderItemCount();
    if (GetSelectedCount() < 1 || columns < 1)
        return false;
    std::wstring text = GetCopiedHeadingLine(*this);
    bool first = true;
    for (int row = selectedOnly ? GetNextItem(-1, gui::LVNI_SELECTED) : (GetItemCount() > 0 ? 0 : -1); row >= 0;
         row = selectedOnly ? GetNextItem(row, gui::LVNI_SELECTED) : (row + 1 < GetItemCount() ? row + 1 : -1))
    {
        if (!first)
            text += L"\r\n";
        first = false;
        for (int c = 0; c < columns; ++c)
        {
            if (c > 0)
                text += L'\t';
            text += GetItemText(row, c);
        }
    }
    out = std::move(text);
    return true;
}

bool CKXListCtrl::CopyToClipboard(bool selectedOnly)
{
    std::wstring text;
    return GetListText(text, selectedOnly) && CopyTextToClipboard(text);
}

bool CKXListCtrl::CopyTextToClipboard(const std::wstring& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(QString::fromStdWString(text));
    return true;
}

void CKXListCtrl::SetCustomDraw(bool on)
{
    m_customDraw = on;
    if (!on)
    {
        SetCustomDrawHook(nullptr);
        return;
    }
    SetCustomDrawHook([this](gui::NMLVCUSTOMDRAW& draw) {
        if (draw.itemData != 0)
            draw.result = reinterpret_cast<CKxCustomListItem*>(draw.itemData)->OnCustomDraw(*this, draw);
    });
}

std::wstring GetCopiedHeading(const gui::CListCtrl& list, int index)
{
    gui::LVCOLUMN column;
    list.GetColumn(index, column);
    if (column.text.size() >= kHeadingBuffer)
        column.text.resize(kHeadingBuffer - 1);
    return column.text;
}

std::wstring GetCopiedHeadingLine(const gui::CListCtrl& list)
{
    std::wstring text;
    for (int c = 0; c < list.GetHeaderItemCount(); ++c)
    {
        if (c > 0)
            text += L'\t';
        text += GetCopiedHeading(list, c);
    }
    return text + L"\r\n";
}

bool GetDlgItemPtr(QWidget* parent, int id, QWidget*& out)
{
    out = gui::FindDlgItem(parent, id);
    return out != nullptr;
}

bool EnableDlgItem(QWidget* parent, int id, bool enable)
{
    QWidget* child = gui::FindDlgItem(parent, id);
    if (!child)
        return false;
    child->setEnabled(enable);
    return true;
}

bool ShowDlgItem(QWidget* parent, int id, bool show)
{
    QWidget* child = gui::FindDlgItem(parent, id);
    if (!child)
        return false;
    child->setVisible(show);
    return true;
}

bool SetDlgItemTextChecked(QWidget* parent, int id, const std::wstring& text)
{
    QWidget* child = gui::FindDlgItem(parent, id);
    if (!child)
        return false;
    gui::SetWindowTextOf(child, text);
    return true;
}

bool FocusDlgItem(QWidget* parent, int id)
{
    QWidget* child = gui::FindDlgItem(parent, id);
    if (!child)
        return false;
    child->setFocus();
    return true;
}

bool GetDlgItemRect(QWidget* parent, int id, gui::RECT& out)
{
    QWidget* child = gui::FindDlgItem(parent, id);
    if (!child)
        return false;
    const QRect g = child->geometry();
    out = gui::RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return true;
}

namespace
{
// A shown window of the program that stays on top, other than the window:
// the active one, else the main one, else the first.
QWidget* AlwaysOnTopWindowOver(const QWidget& window)
{
    const auto onTop = [&window](QWidget* candidate) {
        return candidate && candidate != &window && candidate->isWindow() && candidate->isVisible() &&
               (candidate->windowType() == Qt::Window || candidate->windowType() == Qt::Dialog) &&
               candidate->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    gui::CWinApp* app = gui::CWinApp::Get();
    for (QWidget* candidate : {QApplication::activeWindow(), app ? app->GetMainWnd() : nullptr})
        if (onTop(candidate))
            return candidate;
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (onTop(candidate))
            return candidate;
    return nullptr;
}
}

int ForceForegroundWindow(QWidget* window)
{
    if (window)
    {
        // A window of its own brought forward over an always-on-top window
        // of the program would stay hidden under it: it belongs to that
        // window from then on, which keeps it above.
        if (window->isWindow() && !window->parentWidget())
            if (QWidget* owner = AlwaysOnTopWindowOver(*window);
                owner && (!window->windowHandle() || window->windowHandle()->transientParent() != owner->windowHandle()))
            {
                // The window manager reads whose window it is when it is
                // shown: one shown already is shown again.
                const bool shown = window->isVisible();
                if (shown)
                    window->hide();
                gui::MakeTransientFor(*window, *owner);
                if (shown)
                    window->show();
            }
        window->raise();
        window->activateWindow();
    }
    return 1;
}

void EscapeAmpersands(std::wstring& text)
{
    for (size_t at = text.find(L'&'); at != std::wstring::npos; at = text.find(L'&', at + 2))
        text.insert(at, 1, L'&');
}
