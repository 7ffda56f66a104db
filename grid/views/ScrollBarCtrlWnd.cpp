#include "grid/views/ScrollBarCtrlWnd.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include "grid/interests/BaseScrollInterest.h"
#include "grid/interests/ScrollInterestRegistry.h"
#include "platform/gui/Drawing.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/KeyTable.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/Keyboard.h"

namespace
{
using gridmodel::ROWCOL;

// The host window: hands its paints, sizes, keys and clicks to its owner.
class CScrollHostWidget : public QWidget
{
public:
    CScrollHostWidget(CScrollBarCtrlWnd& owner, QWidget* parent) : QWidget(parent), m_owner(owner)
    {
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override { m_owner.OnPaint(*this, event->rect()); }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_owner.OnSize(width(), height());
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        m_owner.OnKeyDown(gui::VirtualKeyFromQtKey(event->key(), event->modifiers()));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_owner.OnLButtonDown();
    }

private:
    CScrollBarCtrlWnd& m_owner;
};

// The bar: a standard scroll bar whose actions become the scroll
// notifications of its host.
class CScrollBarCtrl : public QScrollBar
{
public:
    CScrollBarCtrl(CScrollBarCtrlWnd& host, Qt::Orientation orientation, QWidget* parent)
        : QScrollBar(orientation, parent), m_host(host)
    {
        setFocusPolicy(Qt::NoFocus);
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(action); });
    }
    CBaseScrollInterest* GetInterest() const { return m_host.GetInterest(); }

private:
    void OnAction(int action)
    {
        switch (action)
        {
        case SliderSingleStepAdd: m_host.OnScroll(SB_LINEDOWN, 0); break;
        case SliderSingleStepSub: m_host.OnScroll(SB_LINEUP, 0); break;
        case SliderPageStepAdd: m_host.OnScroll(SB_PAGEDOWN, 0); break;
        case SliderPageStepSub: m_host.OnScroll(SB_PAGEUP, 0); break;
        case SliderToMinimum: m_host.OnScroll(SB_TOP, 0); break;
        case SliderToMaximum: m_host.OnScroll(SB_BOTTOM, 0); break;
        case SliderMove: m_host.OnScroll(SB_THUMBTRACK, sliderPosition()); break;
        default: break;
        }
    }

    CScrollBarCtrlWnd& m_host;
};

// Makes the cell current, scrolls it into view and clears the selection.
void MakeCurrentInView(gui::CGXGridView& grid, ROWCOL row, ROWCOL col)
{
    grid.SetCurrentCell(row, col);
    grid.scrollTo(grid.GetTableModel().index(static_cast<int>(row) - 1, static_cast<int>(col) - 1));
    grid.clearSelection();
}

QRect StripUnion(gui::CGXGridView& grid, const std::vector<std::pair<ROWCOL, ROWCOL>>& cells)
{
    QRect all;
    for (const auto& [row, col] : cells)
        all = all.united(grid.CalcRectFromRowCol(row, col));
    return all;
}
}

struct CScrollBarCtrlWnd::Windows
{
    QPointer<gui::CGXGridView> grid;
    QPointer<QWidget> host;
    QPointer<QScrollBar> bar;
};

CScrollBarCtrlWnd::CScrollBarCtrlWnd(CBaseScrollInterest* interest)
    : m_interest(interest), m_windows(std::make_unique<Windows>())
{
    if (m_interest)
        m_handle = GetScrollInterestRegistry().RegisterHost(this);
}

CScrollBarCtrlWnd::~CScrollBarCtrlWnd()
{
    if (m_handle)
        GetScrollInterestRegistry().UnregisterHost(m_handle);
    m_savedStyles.clear();
    delete m_windows->bar.data();
    delete m_windows->host.data();
}

gui::CGXGridView* CScrollBarCtrlWnd::GetGridWindow() const { return m_windows->grid.data(); }

QWidget* CScrollBarCtrlWnd::GetWindow() const { return m_windows->host.data(); }

QScrollBar* CScrollBarCtrlWnd::GetBar() const { return m_windows->bar.data(); }

bool CScrollBarCtrlWnd::HasWindow() const { return GetWindow() != nullptr; }

bool CScrollBarCtrlWnd::Create(gui::CGXGridView& grid, bool vertical)
{
    if (HasWindow())
        return true;
    m_vertical = vertical;
    m_windows->grid = &grid;
    auto* host = new CScrollHostWidget(*this, grid.viewport());
    host->setWindowTitle(gui::ToQString(kWindowText));
    host->hide();
    host->setGeometry(QRect());
    m_windows->host = host;
    auto* bar = new CScrollBarCtrl(*this, vertical ? Qt::Vertical : Qt::Horizontal, host);
    m_windows->bar = bar;
    bar->setGeometry(GetBarRect(kBarThickness, kBarThickness));
    m_info = CScrollInfo{0, 0, 1, 0, 0};
    ApplyToBar();
    bar->show();
    EnableBar(false);
    return true;
}

void CScrollBarCtrlWnd::Show(bool show)
{
    if (QWidget* host = GetWindow())
        host->setVisible(show);
}

bool CScrollBarCtrlWnd::IsShown() const { return GetWindow() && !GetWindow()->isHidden(); }

void CScrollBarCtrlWnd::ApplyToBar()
{
    QScrollBar* bar = GetBar();
    if (!bar)
        return;
    const uint32_t page = std::max<uint32_t>(m_info.page, 1);
    const int64_t last = std::max<int64_t>(int64_t{m_info.max} - page + 1, m_info.min);
    bar->setRange(m_info.min, static_cast<int>(last));
    bar->setPageStep(static_cast<int>(page));
    bar->setSingleStep(1);
    bar->setValue(m_info.pos);
}

void CScrollBarCtrlWnd::EnableBar(bool enable)
{
    if (QScrollBar* bar = GetBar())
        bar->setEnabled(enable);
}

void CScrollBarCtrlWnd::SetRange(uint32_t count, uint32_t page)
{
    CScrollInfo info;
    if (!GetScrollInfo(info))
        return;
    if (count != 0)
    {
        info.max = static_cast<int32_t>(std::min<int64_t>(int64_t{count} + page - 1, INT32_MAX));
        info.page = page;
        SetScrollInfo(info);
        EnableBar(true);
        return;
    }
    if (info.max == 0 && info.page == 1)
        return;
    info.max = 0;
    info.page = 1;
    SetScrollInfo(info);
    EnableBar(false);
}

int32_t CScrollBarCtrlWnd::GetPos() const { return GetBar() ? GetBar()->value() : 0; }

void CScrollBarCtrlWnd::SetPos(int32_t position, bool redraw)
{
    QScrollBar* bar = GetBar();
    if (!bar)
        return;
    bar->setValue(position);
    m_info.pos = bar->value();
    if (redraw)
        bar->update();
}

void CScrollBarCtrlWnd::SetPosAndNotify(int32_t position)
{
    if (!GetBar())
        return;
    const int32_t before = GetPos();
    SetPos(position, true);
    if (GetPos() != before && m_interest)
        m_interest->ScrollTo(m_interest->ClampScrollPosition(GetPos(), m_info.max));
}

bool CScrollBarCtrlWnd::GetScrollInfo(CScrollInfo& info) const
{
    const QScrollBar* bar = GetBar();
    if (!bar)
        return false;
    info = m_info;
    info.pos = bar->value();
    info.trackPos = bar->sliderPosition();
    return true;
}

void CScrollBarCtrlWnd::SetScrollInfo(const CScrollInfo& info)
{
    if (!GetBar())
        return;
    m_info = info;
    ApplyToBar();
    m_info.pos = GetBar()->value();
}

int CScrollBarCtrlWnd::GetStripLength() const
{
    gui::CGXGridView* grid = GetGridWindow();
    if (!grid || !m_interest)
        return 0;
    int64_t length = 0;
    for (const auto& [row, col] : m_interest->GetStripCells())
        length += grid->Zoomed(m_vertical ? grid->GetRowHeight(row) : grid->GetColWidth(col));
    return static_cast<int>(std::min<int64_t>(length, INT32_MAX));
}

bool CScrollBarCtrlWnd::IsAnchored() const
{
    gui::CGXGridView* grid = GetGridWindow();
    if (!grid || !m_interest)
        return false;
    ROWCOL row = 0;
    ROWCOL col = 0;
    m_interest->GetScrollBarAnchor(row, col);
    return m_vertical ? row >= 1 && row <= grid->GetFrozenRows() : col >= 1 && col <= grid->GetFrozenCols();
}

QRect CScrollBarCtrlWnd::GetStripRect(bool clipped) const
{
    gui::CGXGridView* grid = GetGridWindow();
    if (!grid || !m_interest)
        return QRect();
    const QRect strip = StripUnion(*grid, m_interest->GetStripCells());
    return clipped ? strip.intersected(grid->viewport()->rect()) : strip;
}

QRect CScrollBarCtrlWnd::GetHostTargetRect() const
{
    QRect target = GetStripRect(true);
    gui::CGXGridView* grid = GetGridWindow();
    if (target.isEmpty() || !grid || !grid->showGrid())
        return target;
    // Keep the grid lines under the strip's last pixel row and column.
    if (target.height() > 1)
        target.setHeight(target.height() - 1);
    if (target.width() > 1)
        target.setWidth(target.width() - 1);
    return target;
}

QRect CScrollBarCtrlWnd::GetBarRect(int width, int height) const
{
    const QPoint origin = GetWindow() ? GetWindow()->geometry().topLeft() : QPoint();
    const QRect strip = GetStripRect(false).translated(-origin);
    const int length = GetStripLength();
    const bool anchored = IsAnchored();
    if (m_vertical)
    {
        const int bottom = strip.y() + strip.height();
        const int top = anchored ? 0 : bottom - length;
        return QRect(0, top, std::min(width, kBarThickness), bottom - top);
    }
    const int right = strip.x() + strip.width();
    const int left = anchored ? 0 : right - length;
    return QRect(left, 0, right - left, std::min(height, kBarThickness));
}

void CScrollBarCtrlWnd::Reposition()
{
    QWidget* host = GetWindow();
    if (!host)
        return;
    const QRect target = GetHostTargetRect();
    if (target == host->geometry())
        return;
    host->setGeometry(target);
    host->update();
}

void CScrollBarCtrlWnd::OnPaint(QWidget& window, const QRect& area)
{
    const QRect target = GetHostTargetRect();
    if (target != window.geometry())
    {
        window.setGeometry(target);
        window.update();
        return;
    }
    QScrollBar* bar = GetBar();
    if (bar)
    {
        const QRect wanted = GetBarRect(window.width(), window.height());
        if (bar->geometry() != wanted)
        {
            bar->setGeometry(wanted);
            bar->update();
            return;
        }
    }
    QColor fill(255, 255, 255);
    if (gui::CGXGridView* grid = GetGridWindow(); grid && m_interest)
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        m_interest->GetScrollBarAnchor(row, col);
        gridmodel::CGXStyle style;
        grid->ComposeStyleRowCol(row, col, style);
        if (style.GetIncludeInterior())
            fill = gui::ToQColor(style.GetInterior().GetColour());
    }
    QRect beyond = area;
    if (m_vertical)
        beyond.setLeft(std::max(area.left(), kBarThickness));
    else
        beyond.setTop(std::max(area.top(), kBarThickness));
    if (beyond.isEmpty())
        return;
    QPainter painter(&window);
    painter.fillRect(beyond, fill);
}

void CScrollBarCtrlWnd::OnSize(int width, int height)
{
    if (QScrollBar* bar = GetBar())
        bar->setGeometry(GetBarRect(width, height));
}

void CScrollBarCtrlWnd::OnScroll(int code, int32_t thumbPosition)
{
    CScrollInfo info;
    if (!GetScrollInfo(info))
        return;
    const int32_t p = info.pos;
    const int32_t max = info.max;
    const auto page = static_cast<int32_t>(std::min<uint32_t>(info.page, INT32_MAX));
    int32_t next = p;
    switch (code)
    {
    case SB_LINEUP:
        if (p > 0)
            next = p - 1;
        break;
    case SB_LINEDOWN:
        if (p < max)
            next = p + 1;
        break;
    case SB_PAGEUP:
        if (p > 0)
            next = std::max(p - page, 0);
        break;
    case SB_PAGEDOWN:
        if (p < max)
            next = static_cast<int32_t>(std::min<int64_t>(int64_t{p} + page, max));
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = thumbPosition; break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = max; break;
    default: break;
    }
    // The object is never asked for a position beyond its last full page.
    if (m_interest)
        next = m_interest->ClampScrollPosition(next, max);
    SetPos(next, true);
    if (GetBar())
        GetBar()->setSliderPosition(GetPos());
    if (next != p && m_interest)
        m_interest->ScrollTo(next);
}

void CScrollBarCtrlWnd::OnKeyDown(uint32_t virtualKey)
{
    gui::CGXGridView* grid = GetGridWindow();
    if (!grid || !m_interest)
        return;
    ROWCOL anchorRow = 0;
    ROWCOL anchorCol = 0;
    m_interest->GetScrollBarAnchor(anchorRow, anchorCol);
    int64_t row = anchorRow;
    int64_t col = anchorCol;
    switch (virtualKey)
    {
    case platform::VK_LEFT: --col; break;
    case platform::VK_UP: --row; break;
    case platform::VK_RIGHT: ++col; break;
    case platform::VK_DOWN: row += m_interest->GetRowCount(); break;
    default: break;
    }
    const auto clampTo = [](int64_t value, int64_t low, int64_t high) {
        return static_cast<ROWCOL>(std::max(low, std::min(value, std::max(low, high))));
    };
    const ROWCOL newRow = clampTo(row, int64_t{grid->GetHeaderRows()} + 1, grid->GetRowCount());
    const ROWCOL newCol = clampTo(col, int64_t{grid->GetHeaderCols()} + 1, grid->GetColCount());
    MakeCurrentInView(*grid, newRow, newCol);
    grid->setFocus(Qt::OtherFocusReason);
}

void CScrollBarCtrlWnd::OnLButtonDown()
{
    gui::CGXGridView* grid = GetGridWindow();
    if (!grid || !m_interest)
        return;
    ROWCOL anchorRow = 0;
    ROWCOL anchorCol = 0;
    m_interest->GetScrollBarAnchor(anchorRow, anchorCol);
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (grid->GetCurrentCell(row, col) && row == anchorRow && col == anchorCol)
        return;
    MakeCurrentInView(*grid, anchorRow, anchorCol);
    grid->RedrawRowCol(gridmodel::CGXRange(anchorRow, anchorCol), gridmodel::kUpdateNow);
}
