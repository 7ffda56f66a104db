#include "grid/views/ZentrySplitterView.h"

#include <algorithm>

#include <QScrollBar>
#include <QSplitter>

#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SplitterSheet.h"
#include "platform/gui/GXTabWnd.h"
#include "settings/PersistableDetails.h"

using gridmodel::ROWCOL;

namespace
{
// Turns every pane's notices off, and on again when it goes (also on a
// throw).
class CPaneNoticesOff
{
public:
    explicit CPaneNoticesOff(const std::vector<CZentryGridPaneView*>& panes) : m_panes(panes)
    {
        for (CZentryGridPaneView* pane : m_panes)
            pane->SetNotifyParent(false);
    }
    ~CPaneNoticesOff()
    {
        for (CZentryGridPaneView* pane : m_panes)
            pane->SetNotifyParent(true);
    }
    CPaneNoticesOff(const CPaneNoticesOff&) = delete;
    CPaneNoticesOff& operator=(const CPaneNoticesOff&) = delete;

private:
    const std::vector<CZentryGridPaneView*>& m_panes;
};

gui::CGXTabWnd* EnclosingTabWnd(const QWidget* widget)
{
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* tabs = dynamic_cast<gui::CGXTabWnd*>(parent))
            return tabs;
    return nullptr;
}

// The splitter's redraw mode for the changes it copies between panes.
constexpr unsigned kPaneRedraw = gridmodel::kUpdateNow;
}

CZentrySplitterView::CZentrySplitterView(QWidget* parent) : gui::CView(parent)
{
    OnUpdateCommandUI(kFileSaveCommand,
                      [this](gui::CCmdUI& ui)
                      {
                          const gui::CDocument* document = GetDocument();
                          ui.Enable(document && document->IsModified());
                      });
}

CZentrySplitterView::~CZentrySplitterView() { QObject::disconnect(m_sharedBar); }

void CZentrySplitterView::CreatePanes(gui::CDocument* document, platform::IWindowThreadLoop* loop)
{
    if (m_splitter)
        return;
    std::vector<CGridSheet*> children;
    if (m_sheet)
        m_sheet->GetPanes(children);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(true);
    m_splitter->setFrameShape(QFrame::NoFrame);
    m_splitter->setGeometry(rect());
    for (size_t i = 0; i < children.size(); ++i)
    {
        auto* pane = new CZentryGridPaneView(m_splitter, loop);
        pane->resize(kInitialPaneSize, kInitialPaneSize);
        pane->OnCreate(0);
        pane->SetDocument(document);
        m_splitter->addWidget(pane);
        m_panes.push_back(pane);
        // The shared bar of the tab window stands in for the pane's own.
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_splitter->show();
}

template <typename Apply> void CZentrySplitterView::Broadcast(const CZentryGridPaneView* sender, Apply apply)
{
    CPaneNoticesOff off(m_panes);
    // A change the sender keeps out of its undo list (a live object fitting
    // its columns) stays out of the others' too.
    const bool undo = !sender || !sender->GetParam() || sender->GetParam()->IsEnableUndo();
    for (CZentryGridPaneView* pane : m_panes)
    {
        if (pane == sender)
            continue;
        gridmodel::CGXGridParam* param = pane->GetParam();
        const bool paneUndo = param && param->IsEnableUndo();
        if (param && !undo)
            param->EnableUndo(false);
        apply(*pane);
        if (param && !undo)
            param->EnableUndo(paneUndo);
    }
}

intptr_t CZentrySplitterView::OnPaneMessage(uint32_t message, CZentryGridPaneView& sender)
{
    switch (message)
    {
    case kExpandAll:
    {
        const bool collapse = m_expanded;
        m_expanded = !m_expanded;
        for (CZentryGridPaneView* pane : m_panes)
            pane->ExpandAll(collapse);
        break;
    }
    case CZentryGridPaneView::kLeftColChanged:
        Broadcast(&sender,
                  [left = sender.GetLeftCol(), shown = sender.horizontalScrollBar()->value()](CZentryGridPaneView& pane)
                  {
                      // The kit's redraw lays the grid out afresh; the
                      // panes' columns are in step, so the sender's scroll
                      // position then shows the same left column.
                      pane.SetLeftCol(left, kPaneRedraw);
                      pane.horizontalScrollBar()->setValue(shown);
                  });
        break;
    case CZentryGridPaneView::kColWidthsChanged:
        SynchroniseColumns(sender);
        break;
    case CZentryGridPaneView::kZoomChanged:
        Broadcast(&sender,
                  [zoom = sender.GetZoom()](CZentryGridPaneView& pane) { pane.SetZoom(zoom, true, kPaneRedraw); });
        break;
    case CZentryGridPaneView::kAllColWidthsChanged:
        Broadcast(&sender, [hidden = sender.IsColHidden(0)](CZentryGridPaneView& pane)
                  { pane.HideCols(0, 0, hidden, kPaneRedraw, gridmodel::cmdDo); });
        break;
    case CZentryGridPaneView::kHeaderHeightChanged:
        Broadcast(&sender, [hidden = sender.IsRowHidden(0)](CZentryGridPaneView& pane)
                  { pane.HideRows(0, 0, hidden, kPaneRedraw, gridmodel::cmdDo); });
        break;
    case CZentryGridPaneView::kFrozenColsChanged:
        Broadcast(&sender, [frozen = sender.GetFrozenCols()](CZentryGridPaneView& pane)
                  { pane.SetFrozenCols(frozen, 0, kPaneRedraw, gridmodel::cmdDo); });
        break;
    default:
        return 0;
    }
    return 1;
}

void CZentrySplitterView::SynchroniseColumns(CZentryGridPaneView& sender)
{
    const auto [first, last] = sender.GetLastChangedCols();
    if (last < first)
        return;
    // Only the columns the sender has; a range beyond them is a stale notice.
    const ROWCOL end = std::min(last, sender.GetColCount());
    struct Column
    {
        ROWCOL col;
        bool hidden;
        int32_t width;
    };
    std::vector<Column> columns;
    for (ROWCOL col = first; col <= end && col >= first; ++col)
        columns.push_back({col, sender.IsColHidden(col), sender.GetColWidth(col)});
    Broadcast(&sender,
              [&columns](CZentryGridPaneView& pane)
              {
                  for (const Column& column : columns)
                  {
                      // Columns the pane already has as the sender are left alone.
                      if (pane.IsColHidden(column.col) != column.hidden)
                          pane.HideCols(column.col, column.col, column.hidden, kPaneRedraw, gridmodel::cmdDo);
                      // A hidden column reads as width 0: its width is not copied.
                      if (column.width != 0 && pane.GetColWidth(column.col) != column.width)
                          pane.SetColWidth(column.col, column.col, column.width, kPaneRedraw, gridmodel::cmdDo);
                  }
              });
}

bool CZentrySplitterView::ScrollPanes(EScrollDirection direction, ROWCOL cells)
{
    // Every pane scrolls by itself: none may copy its new position to the
    // others, or they would move twice.
    CPaneNoticesOff off(m_panes);
    const bool vertical = direction == EScrollDirection::Up || direction == EScrollDirection::Down;
    const bool back = direction == EScrollDirection::Up || direction == EScrollDirection::Left;
    const int64_t by = std::min<int64_t>(cells, INT32_MAX);
    for (CZentryGridPaneView* pane : m_panes)
    {
        // The grid scrolls by whole cells: one bar step is one row or column.
        QScrollBar* bar = vertical ? pane->verticalScrollBar() : pane->horizontalScrollBar();
        const int64_t target = int64_t{bar->value()} + (back ? -by : by);
        bar->setValue(static_cast<int>(std::clamp<int64_t>(target, bar->minimum(), bar->maximum())));
    }
    return true;
}

bool CZentrySplitterView::CanEditTabLabel() const { return IsSheetViewInDesignMode(*this); }

QScrollBar* CZentrySplitterView::GetScrollBarCtrl(Qt::Orientation orientation) const
{
    const gui::CGXTabWnd* tabs = EnclosingTabWnd(this);
    if (!tabs)
        return nullptr;
    return orientation == Qt::Horizontal ? tabs->GetHorizontalBar() : tabs->GetVerticalBar();
}

void CZentrySplitterView::OnActivateView(bool activate)
{
    QObject::disconnect(m_sharedBar);
    QScrollBar* horizontal = GetScrollBarCtrl(Qt::Horizontal);
    QScrollBar* vertical = GetScrollBarCtrl(Qt::Vertical);
    if (!horizontal || !vertical)
        return;
    vertical->setVisible(!activate);
    if (!activate)
        return;
    horizontal->setVisible(true);
    if (m_panes.empty())
        return;
    const QScrollBar* own = m_panes.front()->horizontalScrollBar();
    horizontal->setEnabled(true);
    horizontal->setRange(own->minimum(), own->maximum());
    horizontal->setPageStep(own->pageStep());
    horizontal->setSingleStep(own->singleStep());
    horizontal->setValue(own->value());
    m_sharedBar = QObject::connect(horizontal, &QScrollBar::valueChanged, this, [this](int value) { OnHScroll(value); });
}

void CZentrySplitterView::OnHScroll(int value)
{
    if (m_panes.empty())
        return;
    CZentryGridPaneView& first = *m_panes.front();
    first.horizontalScrollBar()->setValue(value);
    // Scrolling by the bar moves the first pane's left column without its
    // notice: the others follow it here.
    OnPaneMessage(CZentryGridPaneView::kLeftColChanged, first);
}

void CZentrySplitterView::resizeEvent(QResizeEvent* event)
{
    gui::CView::resizeEvent(event);
    if (!m_splitter || m_panes.empty())
        return;
    m_splitter->setGeometry(0, 0, width(), height());
    m_splitter->update();
}

std::wstring CZentrySplitterView::GetPersistName() const { return m_sheet ? m_sheet->GetName() : std::wstring(); }

void CZentrySplitterView::Save(CPersistableDetails& details)
{
    const QList<int> heights = m_splitter ? m_splitter->sizes() : QList<int>();
    for (size_t i = 0; i < m_panes.size(); ++i)
    {
        CZentryGridPaneView& pane = *m_panes[i];
        auto record = std::make_unique<CPersistableDetails>(pane.GetPersistName());
        if (i < static_cast<size_t>(heights.size()) && heights[static_cast<qsizetype>(i)] > 0)
            record->SetInt32(kHeightKey, heights[static_cast<qsizetype>(i)]);
        auto state = std::make_unique<CPersistableDetails>(kPaneStateKey);
        pane.Save(*state);
        record->AddChild(std::move(state));
        details.AddChild(std::move(record));
    }
    CZentryDetachableView::Save(details);
}

void CZentrySplitterView::Load(const CPersistableDetails& details)
{
    CPaneNoticesOff off(m_panes);
    if (m_splitter)
    {
        const QList<int> current = m_splitter->sizes();
        QList<int> heights = current;
        bool changed = false;
        for (size_t i = 0; i < m_panes.size() && i < static_cast<size_t>(heights.size()); ++i)
        {
            const CPersistableDetails* record = details.FindChild(m_panes[i]->GetPersistName());
            const CPersistableValue* height = record ? record->FindValue(kHeightKey) : nullptr;
            int32_t pixels = 0;
            if (!height || height->GetBytes().size() != 4 || !record->GetInt32(kHeightKey, pixels) || pixels < 0)
                continue;
            m_panes[i]->setMinimumHeight(0);
            // A stored height is untrusted: no larger than a widget can be.
            heights[static_cast<qsizetype>(i)] = std::min<int32_t>(pixels, QWIDGETSIZE_MAX);
            changed = true;
        }
        if (changed)
        {
            // The rows above take their heights; the last row takes the rest.
            int64_t total = 0;
            int64_t above = 0;
            for (qsizetype i = 0; i < heights.size(); ++i)
            {
                total += current[i];
                if (i + 1 < heights.size())
                    above += heights[i];
            }
            heights.back() = static_cast<int>(std::max<int64_t>(0, total - above));
            m_splitter->setSizes(heights);
        }
    }
    for (CZentryGridPaneView* pane : m_panes)
    {
        const CPersistableDetails* record = details.FindChild(pane->GetPersistName());
        if (const CPersistableDetails* state = record ? record->FindChild(kPaneStateKey) : nullptr)
            pane->Load(*state);
    }
    CZentryDetachableView::Load(details);
}
