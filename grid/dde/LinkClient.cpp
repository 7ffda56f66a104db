#include "grid/dde/LinkClient.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "platform/dbus/DdeItems.h"
#include "grid/dde/LinkClipboard.h"
#include "grid/views/TradingGridWindow.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXStyle.h"
#include "ui/dialogs/ZQWaitDlg.h"

namespace
{
using gridmodel::CGXRange;
using gridmodel::ROWCOL;

constexpr uint32_t kInsertLinksName = 2000001;
constexpr uint32_t kDeleteLinksName = 2000002;

// A command name, loaded once and kept.
std::wstring LinkCommandName(uint32_t id)
{
    static std::map<uint32_t, std::wstring> names;
    auto found = names.find(id);
    if (found == names.end())
    {
        std::wstring text = LoadStringResource(id);
        found = names.emplace(id, text.empty() ? L" " : text).first;
    }
    return found->second;
}

// Runs the entries of a link command: insert or remove each, dropping the
// ones that fail; then hands a command of the same kind with what remains to
// the grid's recording.
template <typename Command>
void RunLinkEntries(std::weak_ptr<CLinkClient*> handle, CLinkEntryList& entries, gridmodel::CGXGridCore& grid,
                    gridmodel::GXCmdType type, bool insert)
{
    std::shared_ptr<CLinkClient*> live = handle.lock();
    if (!live || !*live)
        return;
    CLinkClient& client = **live;
    CLinkClient::CBusyScope busy(client);
    CLinkEntryList kept;
    for (const CLinkEntry& entry : entries)
    {
        const bool done = insert ? client.InsertLinkAt(entry.first, entry.second, type)
                                 : client.RemoveLinkAt(entry.first, entry.second);
        if (done)
            kept.push_back(entry);
    }
    entries.clear();
    if (type != gridmodel::cmdRollback && !kept.empty())
        grid.AddCommand(std::make_unique<Command>(client, kept), type);
}

// The cells of a range of cells, rows or columns, below and right of the
// headers and within the counts given.
CGXRange LinkCellsOf(const CGXRange& range, ROWCOL rows, ROWCOL cols)
{
    if (range.IsCells())
        return range;
    CGXRange cells(std::max<ROWCOL>(range.FirstRow(), 1), std::max<ROWCOL>(range.FirstCol(), 1),
                   std::min(range.LastRow(), rows), std::min(range.LastCol(), cols));
    if (cells.bottom < cells.top || cells.right < cells.left)
        cells.valid = false;
    return cells;
}
}

// Swallows the user's input to one window (keys, shortcuts, mouse, wheel,
// context menus and drops) while it is installed. The window stays enabled:
// disabling it would move the keyboard focus away and end an edit in
// progress.
class CLinkClient::CInputBlock : public QObject
{
public:
    explicit CInputBlock(QWidget& window) : m_window(&window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~CInputBlock() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        switch (event->type())
        {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        {
            auto* widget = qobject_cast<QWidget*>(object);
            if (!widget || !m_window || (widget != m_window && !m_window->isAncestorOf(widget)))
                return false;
            // An accepted shortcut check keeps the window's shortcuts from
            // firing; the key itself is then swallowed.
            event->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> m_window;
};

CLinkClient::CLinkClient(CDDEServer& server, gridmodel::CGXGridCore* grid, std::unique_ptr<ILinkContainer> links)
    : m_ddeServer(server), m_grid(grid), m_self(std::make_shared<CLinkClient*>(this))
{
    if (auto* container = dynamic_cast<CLinkContainer*>(links.get()))
    {
        links.release();
        m_links.reset(container);
    }
    else
        m_links = std::make_unique<CLinkContainer>();
}

CLinkClient::~CLinkClient()
{
    *m_self = nullptr;
    m_inputBlock.reset();
}

CLinkClient::CBusyScope::CBusyScope(CLinkClient& client) : m_client(client)
{
    if (m_client.m_busy++ == 0)
        m_client.BlockGridInput(true);
}

CLinkClient::CBusyScope::~CBusyScope()
{
    if (--m_client.m_busy == 0)
        m_client.BlockGridInput(false);
}

void CLinkClient::BlockGridInput(bool block)
{
    // While links are being made, the calls to other programs run loops:
    // the sheet's window takes no input meanwhile.
    m_inputBlock.reset();
    if (!block || !QCoreApplication::instance())
        return;
    if (auto* widget = dynamic_cast<QWidget*>(m_grid))
        if (QWidget* window = widget->window())
            m_inputBlock = std::make_unique<CInputBlock>(*window);
}

bool CLinkClient::Register(const std::wstring& topic)
{
    CBusyScope busy(*this);
    return CDDEServer::CClient::Register(m_ddeServer, topic);
}

std::unique_ptr<ILinkContainer> CLinkClient::ReleaseLinks()
{
    std::unique_ptr<ILinkContainer> links = std::move(m_links);
    m_links = std::make_unique<CLinkContainer>();
    return links;
}

void CLinkClient::GetLinks(std::vector<std::wstring>& formulas)
{
    // A formula once for each cell it links: each cell holds its own advise
    // loop, which its removal ends.
    for (const auto& [formula, ranges] : m_links->GetFormulas())
        formulas.insert(formulas.end(), ranges.size(), formula);
}

bool CLinkClient::OnLinkStarted(const std::wstring& formula, const std::wstring& text)
{
    const CLinkContainer::RangeSet* ranges = m_links->FindRanges(formula);
    if (!ranges)
        return false;
    // A cell being linked takes the value alone: the formula's other cells
    // show it already, and writing them all again for each cell linked would
    // cost the square of the cells (a move of many cells of one formula).
    if (m_linking)
        return ranges->count(*m_linking) != 0 && SetLinkData(*m_linking, text);
    bool result = false;
    for (const CGXRange& range : CLinkContainer::RangeSet(*ranges))
        if (!(result = SetLinkData(range, text)))
            break;
    return result;
}

bool CLinkClient::OnLinkData(const std::wstring& formula, const std::wstring& text)
{
    if (!m_grid)
        return false;
    // Values that arrive by themselves are not undoable.
    gridmodel::CGXGridParam& param = *m_grid->GetParam();
    const bool undo = param.IsEnableUndo();
    param.EnableUndo(false);
    // A value that arrives while a cell is being linked is another link's
    // (or the same link's) news: every cell of its formula takes it.
    const CGXRange* linking = std::exchange(m_linking, nullptr);
    const bool result = OnLinkStarted(formula, text);
    m_linking = linking;
    param.EnableUndo(undo);
    return result;
}

bool CLinkClient::SetLinkData(const CGXRange& range, const std::wstring& text)
{
    if (!m_grid || !range.IsValid())
        return false;
    CBusyScope busy(*this);
    const CGXRange cells = LinkCellsOf(range, m_grid->GetRowCount(), m_grid->GetColCount());
    if (!cells.IsValid())
        return false;
    std::vector<std::wstring> values;
    if (!ParseDdeRangeText(text, cells.GetHeight(), cells.GetWidth(), values))
        return false;
    auto* window = dynamic_cast<ITradingGridWindow*>(m_grid);
    bool written = true;
    if (window && window->EntersLinkedValues())
        // Entered as pasted text is: each cell's control takes its value.
        written = m_grid->SetControlTextRange(cells, values, gridmodel::kUpdateNow, m_commandType);
    else
    {
        const bool several = values.size() > 1;
        if (several)
            m_grid->BeginTrans(L" ");
        size_t index = 0;
        for (ROWCOL row = cells.top; row <= cells.bottom && written; ++row)
            for (ROWCOL col = cells.left; col <= cells.right && written; ++col)
            {
                gridmodel::CGXStyle style;
                style.SetValue(values[index++]).SetValueType(gridmodel::GXValueType::string);
                written = m_grid->SetStyleRange(CGXRange(row, col), &style, gridmodel::modifyOverride, 0,
                                                gridmodel::kUpdateNow, m_commandType);
            }
        if (several)
            written ? m_grid->CommitTrans() : m_grid->Rollback();
    }
    // The window recalculates its formulas once for all the values that
    // arrive before it gets to it.
    if (written)
    {
        if (window)
            window->PostRecalcSheet(false);
        else if (m_grid->GetData().IsFormulaSheet())
            m_grid->Recalc();
    }
    return written;
}

bool CLinkClient::InsertLinkAt(const std::wstring& formula, const CGXRange& range, gridmodel::GXCmdType type)
{
    CBusyScope busy(*this);
    if (!m_links->Insert(formula, range))
        return false;
    const gridmodel::CGXRange cell = range;
    struct CLinking
    {
        const CGXRange*& linking;
        const CGXRange* before;
        ~CLinking() { linking = before; }
    } linking{m_linking, std::exchange(m_linking, &cell)};
    if (type != gridmodel::cmdDo)
    {
        // An undo or redo keeps the link even when its source cannot be
        // reached now; its first value is recorded with that undo or redo.
        m_commandType = type;
        AddLink(formula);
        m_commandType = gridmodel::cmdDo;
        return true;
    }
    if (AddLink(formula))
        return true;
    m_links->Remove(range);
    return false;
}

bool CLinkClient::RemoveLinkAt(const std::wstring& formula, const CGXRange& range)
{
    CBusyScope busy(*this);
    RemoveLink(formula);
    return m_links->Remove(range);
}

bool CLinkClient::GetPasteRanges(const std::wstring& item, CGXRange& source, CGXRange& target) const
{
    source = CGXRange();
    target = CGXRange();
    ROWCOL row = 0, col = 0;
    uint32_t top = 0, left = 0, bottom = 0, right = 0;
    if (!m_grid || !m_grid->GetCurrentCell(row, col) || !ParseDdeRangeItem(item, top, left, bottom, right))
        return false;
    row = std::max<ROWCOL>(row, 1);
    col = std::max<ROWCOL>(col, 1);
    const ROWCOL rows = m_grid->GetRowCount();
    const ROWCOL cols = m_grid->GetColCount();
    if (row > rows || col > cols)
        return false;
    // What would pass the grid's last row or column is left out.
    if (uint64_t{row} + (bottom - top) > rows)
        bottom = top + (rows - row);
    if (uint64_t{col} + (right - left) > cols)
        right = left + (cols - col);
    source = CGXRange(top, left, bottom, right);
    target = CGXRange(row, col, row + (bottom - top), col + (right - left));
    return true;
}

bool CLinkClient::CanPasteLinkAt(CGXRange& target) const
{
    target = CGXRange();
    if (!m_grid || m_grid->GetParam()->IsCutPending() || !CanPasteLink())
        return false;
    std::wstring item;
    if (!ReadLinkClipboardItem(item))
        return false;
    CGXRange source;
    if (!GetPasteRanges(item, source, target))
        return false;
    std::string bytes;
    if (ReadLinkClipboardBytes(bytes) && IsSelfLink(bytes) && target.Intersects(source))
        return false;
    return true;
}

bool CLinkClient::ExecuteCommands(CLinkEntryList deletions, CLinkEntryList insertions, const GridChange* change)
{
    CBusyScope busy(*this);
    bool deleted = true;
    if (!deletions.empty())
    {
        CDeleteLinkCommand command(*this, deletions);
        deleted = command.Execute(*m_grid, gridmodel::cmdDo);
    }
    if (!deleted || (change && *change && !(*change)()))
        return false;
    if (insertions.empty())
        return true;
    CInsertLinkCommand command(*this, insertions);
    return command.Execute(*m_grid, gridmodel::cmdDo);
}

bool CLinkClient::PasteLink()
{
    if (!m_grid)
        return false;
    CBusyScope busy(*this);
    std::wstring formula, item;
    if (!GetLinkFormulaFromClipboard(formula) || !GetLinkFormulaItem(formula, item))
        return false;
    CGXRange source, target;
    wchar_t rowLetter = 0, colLetter = 0;
    if (!GetPasteRanges(item, source, target) || !GetDdeItemLetters(item, rowLetter, colLetter))
        return false;
    const size_t at = formula.rfind(item + L"}");
    if (at == std::wstring::npos)
        return false;
    const std::wstring prefix = formula.substr(0, at);
    CLinkEntryList deletions, insertions;
    for (ROWCOL r = 0; r <= source.bottom - source.top; ++r)
        for (ROWCOL c = 0; c <= source.right - source.left; ++c)
        {
            std::wstring cellItem;
            if (!FormatDdeCellItem(rowLetter, source.top + r, colLetter, source.left + c, cellItem))
                return false;
            const CGXRange cell(target.top + r, target.left + c);
            if (const std::wstring* old = m_links->FindFormulaAt(cell))
                deletions.emplace_back(*old, cell);
            insertions.emplace_back(prefix + cellItem + L"}", cell);
        }
    if (insertions.empty() || !ExecuteCommands(std::move(deletions), std::move(insertions), nullptr))
        return false;
    gridmodel::CGXGridParam& param = *m_grid->GetParam();
    if (param.IsCutPending())
    {
        // The cut cells were pasted as links: they are cleared now.
        const gridmodel::CGXRangeList cut = param.GetCutRanges();
        param.ClearCut();
        return m_grid->ClearCells(cut);
    }
    return true;
}

bool CLinkClient::MoveLinks(const CGXRange& source, const CGXRange& destination, const GridChange* change)
{
    if (!m_grid)
        return false;
    CBusyScope busy(*this);
    CLinkEntryList deletions;
    m_links->Collect(source, deletions);
    const CGXRange from = LinkCellsOf(source, m_grid->GetRowCount(), m_grid->GetColCount());
    const CGXRange to = LinkCellsOf(destination, m_grid->GetRowCount(), m_grid->GetColCount());
    CLinkEntryList insertions;
    if (from.IsValid() && to.IsValid())
    {
        // Source and destination are walked in step, cell by cell and row by
        // row: the k-th cell of one goes to the k-th cell of the other.
        const uint64_t fromWidth = from.GetWidth();
        const uint64_t toWidth = to.GetWidth();
        const uint64_t toCount = toWidth * to.GetHeight();
        for (const CLinkEntry& entry : deletions)
        {
            if (!from.IsCellInRange(entry.second.top, entry.second.left))
                continue;
            const uint64_t k = uint64_t{entry.second.top - from.top} * fromWidth + (entry.second.left - from.left);
            if (k >= toCount)
                continue;
            insertions.emplace_back(entry.first, CGXRange(static_cast<ROWCOL>(to.top + k / toWidth),
                                                          static_cast<ROWCOL>(to.left + k % toWidth)));
        }
    }
    if (!source.Intersects(destination) && m_links->AnyLinkIn(destination))
    {
        CLinkEntryList replaced;
        m_links->Collect(destination, replaced);
        replaced.insert(replaced.end(), deletions.begin(), deletions.end());
        deletions = std::move(replaced);
    }
    return ExecuteCommands(std::move(deletions), std::move(insertions), change ? change : nullptr);
}

bool CLinkClient::ShiftLinks(const CGXRange& block, bool removing, const GridChange& change)
{
    if (!m_grid)
        return change && change();
    CBusyScope busy(*this);
    const ROWCOL rows = m_grid->GetRowCount();
    const ROWCOL cols = m_grid->GetColCount();
    const bool byRows = block.IsRows() && block.top >= 1 && block.top <= rows;
    const bool byCols = block.IsCols() && block.left >= 1 && block.left <= cols;
    if (!byRows && !byCols)
        return change && change();
    const ROWCOL first = byRows ? block.top : block.left;
    const ROWCOL last = byRows ? block.bottom : block.right;
    const ROWCOL count = last - first + 1;
    const ROWCOL end = byRows ? rows : cols;
    if (removing && last >= end)
    {
        const bool deleted = DeleteLinksIn(block);
        return change() && deleted;
    }
    if (removing && !DeleteLinksIn(block))
        return change();
    CGXRange moving, shifted;
    if (removing)
    {
        moving = byRows ? CGXRange(last + 1, 1, rows, cols) : CGXRange(1, last + 1, rows, cols);
        shifted = byRows ? CGXRange(first, 1, rows - count, cols) : CGXRange(1, first, rows, cols - count);
    }
    else
    {
        // The moving part goes below (right of) the inserted lines, bounded
        // by the counts after the insertion, so that links in the last rows
        // or columns move too.
        moving = byRows ? CGXRange(first, 1, rows, cols) : CGXRange(1, first, rows, cols);
        shifted = byRows ? CGXRange(first + count, 1, rows + count, cols) : CGXRange(1, first + count, rows, cols + count);
    }
    if (cols == 0 || rows == 0)
        return change();
    return MoveLinks(moving, shifted, &change);
}

bool CLinkClient::DeleteLinksIn(const CGXRange& range)
{
    gridmodel::CGXRangeList ranges;
    ranges.push_back(range);
    return DeleteLinks(ranges);
}

bool CLinkClient::DeleteLinks(const gridmodel::CGXRangeList& ranges)
{
    // A delete that a delete in progress causes is refused.
    if (m_deleteGuard != 0)
        return false;
    m_deleteGuard = 1;
    struct CReset
    {
        int32_t& guard;
        ~CReset() { guard = 0; }
    } reset{m_deleteGuard};
    CBusyScope busy(*this);
    CLinkEntryList deletions;
    m_links->Collect(ranges, deletions);
    if (!deletions.empty())
    {
        CDeleteLinkCommand command(*this, deletions);
        command.Execute(*m_grid, gridmodel::cmdDo);
    }
    return true;
}

bool CLinkClient::CInsertLinkCommand::Execute(gridmodel::CGXGridCore& grid, gridmodel::GXCmdType type)
{
    const bool insert = type == gridmodel::cmdDo || type == gridmodel::cmdRedo;
    RunLinkEntries<CInsertLinkCommand>(m_client, m_links, grid, type, insert);
    return true;
}

std::wstring CLinkClient::CInsertLinkCommand::GetName() const { return LinkCommandName(kInsertLinksName); }

bool CLinkClient::CDeleteLinkCommand::Execute(gridmodel::CGXGridCore& grid, gridmodel::GXCmdType type)
{
    const bool insert = !(type == gridmodel::cmdDo || type == gridmodel::cmdRedo);
    RunLinkEntries<CDeleteLinkCommand>(m_client, m_links, grid, type, insert);
    return true;
}

std::wstring CLinkClient::CDeleteLinkCommand::GetName() const { return LinkCommandName(kDeleteLinksName); }
